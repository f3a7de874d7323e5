// What every command throws when it cannot do its job: a one-line message for the user.
// The tool prints it on standard error and ends with exit code 2.
#pragma once

#include <stdexcept>
#include <string>

namespace tool {

constexpr int kFailed = 2;

struct failure : std::runtime_error {
  explicit failure(const std::string& what) : std::runtime_error(what) {}
};

// The message of the last failed system call on `path`: "cannot write x.png: No space left".
// `action` is the message's id, with %s where the path goes ("cannot write %s").
[[noreturn]] void fail_errno(const char* action, const std::string& path);

// `what` as the tool's one line on standard error, "fractais-tool: " before it and the
// bytes of any name in it that a terminal would act on escaped.
void report(const std::string& what);

// The tool's last act: flushes standard output, closes a copy of its descriptor and checks
// that everything written to it arrived, as a failed or short write may only show at
// the flush or the close. Gives
// `code`; when that is 0 and the output failed, kFailed after the line that says why.
int closestdout(int code);

}  // namespace tool
