// The tool's harnesses run its commands on files of their scratch folder. One input is
// held in one file there that every name the tool tells a kind by links to, so it is
// written once however many ways it is read. The tool's own messages about the files it
// refuses are kept off the fuzzer's log, which the sanitizers' reports still reach.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "tests/fuzz/scratch.h"

namespace fuzzsupport {

inline constexpr const char* kToolInput = "input";
inline constexpr const char* kMandName = "mand.2";
inline constexpr const char* kJuliaName = "julia.2";
inline constexpr const char* kMapName = "julia.dem";
inline constexpr const char* kPictureName = "picture.pcx";

// In the current (scratch) folder: the input file and its names.
inline void link_tool_names() {
  const uint8_t nothing = 0;
  write_input(kToolInput, &nothing, 0);
  for (const char* name : {kMandName, kJuliaName, kMapName, kPictureName})
    if (link(kToolInput, name) != 0) {
      std::perror("fractais fuzz: linking the input's names");
      std::exit(70);
    }
}

// The tool's messages on standard error (its C stream) go nowhere while this lives. The
// sanitizers and libFuzzer write to the descriptor itself.
class tool_messages_off {
 public:
  tool_messages_off() : saved_(stderr) {
    static FILE* const nowhere = std::fopen("/dev/null", "w");
    stderr = nowhere;
  }
  ~tool_messages_off() { stderr = saved_; }
  tool_messages_off(const tool_messages_off&) = delete;
  tool_messages_off& operator=(const tool_messages_off&) = delete;

 private:
  FILE* saved_;
};

}  // namespace fuzzsupport
