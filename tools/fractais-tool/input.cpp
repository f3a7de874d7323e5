#include "tools/fractais-tool/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/datafile.h"
#include "tools/fractais-tool/failure.h"

namespace tool {

input_file openinput(const std::string& path) {
  input_file f(openforread(path.c_str()));
  if (f) return f;
  // Why not, for the message.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) fail_errno("cannot read", path);
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    fail_errno("cannot read", path);
  }
  if (!S_ISREG(st.st_mode)) throw failure("cannot read " + path + ": not a regular file");
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fail_errno("cannot read", path);
  close(fd);
  errno = EIO;
  fail_errno("cannot read", path);
}

}  // namespace tool
