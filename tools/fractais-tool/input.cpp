#include "tools/fractais-tool/input.h"

#include <cerrno>

#include "files/datafile.h"
#include "platform/replace.h"
#include "tools/fractais-tool/failure.h"

namespace tool {

input_file openinput(const std::string& path) {
  unreadable why{};
  input_file f(openforread(path.c_str(), &why));
  if (f) return f;
  // What stands there comes first in the message, then the system's reason.
  if (why.stands == dos::Standing::folder) {
    errno = EISDIR;
    fail_errno("cannot read", path);
  }
  if (why.stands == dos::Standing::other)
    throw failure("cannot read " + path + ": not a regular file");
  errno = why.error;
  fail_errno("cannot read", path);
}

}  // namespace tool
