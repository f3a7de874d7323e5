// Opening what the tool reads as the program opens its data files: read-only, never
// waiting on a FIFO, regular files only.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace tool {

struct file_closer {
  void operator()(FILE* f) const { std::fclose(f); }
};
using input_file = std::unique_ptr<FILE, file_closer>;

// Throws failure with the reason: the system's ("No such file or directory",
// "Permission denied"), "Is a directory" or "not a regular file".
input_file openinput(const std::string& path);

}  // namespace tool
