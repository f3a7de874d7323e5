// Catching a process in the middle of its work: stopped (SIGSTOP) at a moment when what
// it is writing is there, so that a signal sent then is known to come in the middle,
// whatever the load of the machine.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Waits until `writing()` holds, lets `after_us` more pass, stops `pid` and asks again:
// true when it holds while the process is stopped. Otherwise the process goes on, and is
// caught at a later moment; when it ends first, it is reaped (its wait status in
// `*status`) and the answer is false.
bool stop_midway(pid_t pid, const std::function<bool()>& writing, unsigned after_us, int* status);

// For a stopped process: whether every thread of it holds `sig` back, so that the signal
// sent now may come after more of its work.
bool holds_back(pid_t pid, int sig);

// The paths of the files the process has open.
std::vector<std::string> open_files(pid_t pid);

// Whether a name in `dir` begins with a dot (a temporary file or folder).
bool has_dot_name(const std::string& dir);

}  // namespace testsupport
