// Opening what the tool reads with the program's own open of its data files
// (openforread): read-only, never waiting on a FIFO, regular files only.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace tool {

struct file_closer {
  void operator()(FILE* f) const { std::fclose(f); }
};
using input_file = std::unique_ptr<FILE, file_closer>;

// Throws failure with the reason: "Is a directory" or "not a regular file" for what
// stands there, else the system's ("No such file or directory", "Permission denied").
input_file openinput(const std::string& path);

}  // namespace tool
