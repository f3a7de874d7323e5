// An output file that appears whole or not at all: written under a temporary name in the
// folder of its final name and renamed over it only when everything has been written.
// Dropped without commit(), or ended by a signal (any of dos::kEndingSignals), it leaves
// nothing behind.
//
// What stands at the name is replaced by the rule the program's data files follow
// (dos::may_replace): nothing (a new name), a regular file the user may write, whose
// permission bits the new file keeps, or a symbolic link, which is replaced rather than
// followed. Anything else (a folder, a FIFO, a device, a file the user may not write) is
// refused before anything is made, and so is a name that ends in a slash. The temporary
// names are the tool's own (".<name>.XXXXXX", shortened to fit a file name), as is the
// scratch folder.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace tool {

// The name of standard output, as -o takes it.
inline constexpr const char* kStandardOutput = "-";

class output_file {
 public:
  // "-" is standard output (refused when it is a terminal). Throws failure when the name
  // or its folder refuses the file.
  explicit output_file(std::string path);
  ~output_file();
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  FILE* stream() { return f_; }
  // Flushes, closes and renames into place; throws failure when any of it fails.
  void commit();
  // Throws the failure of a write that went wrong on the way: errno's reason, else `why`.
  [[noreturn]] void write_failed(const std::string& why = "");

 private:
  void drop_temporary();

  std::string path_, temp_;
  FILE* f_ = nullptr;
  mode_t mode_ = 0;
  int guarded_ = -1;  // the temporary's place among what the ending signals remove
};

// A private empty folder beside `path`, for a program that writes under names of its
// own; removed with whatever it still holds when dropped or ended by a signal. `path`
// is checked as output_file checks its name; for standard output ("-") the folder is
// made in the temporary folder ($TMPDIR, else /tmp).
class scratch_folder {
 public:
  explicit scratch_folder(const std::string& path);  // throws failure
  ~scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  const std::string& path() const { return dir_; }
  // Renames `name` of the folder to `path`, with the permission bits a file there had;
  // throws failure when that fails.
  void move_out(const std::string& name, const std::string& path);

 private:
  std::string dir_;
  mode_t mode_ = 0;
  int guarded_ = -1;
};

}  // namespace tool
