// Every file the generator makes appears whole or not at all: it is written under a
// temporary name beside its own (".NAME.part") and renamed only when every write and the
// close succeeded, so that a full disk or a refused folder can never leave a truncated
// picture that a later build takes for a good one.
#pragma once

#include <functional>
#include <string>

namespace artwork {

// Makes `path` with write(temporary, detail): write makes the file under the name it is
// given and says whether every write succeeded (with what went wrong in `detail`, when it
// knows). On failure nothing of either name is left, and `error` names `path`.
bool writewhole(const std::string& path,
                const std::function<bool(const std::string& temporary, std::string* detail)>& write,
                std::string* error);

}  // namespace artwork
