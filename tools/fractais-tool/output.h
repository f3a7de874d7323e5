// An output file that appears whole or not at all: written under a temporary name in the
// folder of its final name and renamed over it only when everything has been written.
// Dropped without commit(), it leaves nothing behind.
#pragma once

#include <cstdio>
#include <string>

namespace tool {

class output_file {
 public:
  explicit output_file(std::string path);  // throws failure when the folder refuses it
  ~output_file();
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  FILE* stream() { return f_; }
  // Flushes, closes and renames into place; throws failure when any of it fails.
  void commit();
  // Throws the failure of a write that went wrong on the way.
  [[noreturn]] void write_failed();

 private:
  std::string path_, temp_;
  FILE* f_ = nullptr;
};

// A private empty folder beside `path` for a program that writes under names of its own;
// removed with whatever it still holds when dropped.
class scratch_folder {
 public:
  explicit scratch_folder(const std::string& path);  // throws failure
  ~scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  const std::string& path() const { return dir_; }
  // Renames `name` of the folder to `path`; throws failure when that fails.
  void move_out(const std::string& name, const std::string& path);

 private:
  std::string dir_;
};

}  // namespace tool
