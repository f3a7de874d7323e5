#include "tools/fractais-tool/input.h"

#include <cerrno>

#include "host/messages.h"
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
    fail_errno("cannot read %s", path);
  }
  if (why.stands == dos::Standing::other)
    throw failure(host::trf("cannot read %s: not a regular file", path.c_str()));
  errno = why.error;
  fail_errno("cannot read %s", path);
}

}  // namespace tool
