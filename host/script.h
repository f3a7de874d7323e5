// The mouse script of the headless host: what a test or a tool wants the "user" to do,
// on a virtual clock. docs/headless-script.md describes the language for test writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/quoted.h"

namespace host {

enum class ScriptAction { move, down, up, shot, dump, close };

// One timed command. Buttons: 0 left, 1 right.
struct ScriptEvent {
  uint64_t at_us = 0;  // virtual time at which it takes effect
  ScriptAction action = ScriptAction::move;
  int x = 0, y = 0;  // move
  int button = 0;    // down, up
  std::string file;  // shot, dump
  int line = 0;      // line of the script, for messages
};

struct Script {
  bool nomouse = false;
  std::string log_file;             // empty: no log
  std::vector<ScriptEvent> events;  // in time order
  uint64_t end_us = 0;              // time of the last command (waits included)
};

struct ScriptParse {
  bool ok = false;
  Script script;
  std::string error;  // "<name>:<line>: <what is wrong>" when !ok
};

// Longest single `wait`: one virtual hour.
constexpr uint64_t kMaxWaitMs = 3'600'000;
// Longest script: far beyond any real one, so that a wrong file (a device that never
// ends) is refused instead of read to the end of memory.
constexpr size_t kMaxScriptBytes = size_t(16) << 20;
// Reads the script text; `name` is used in error messages (usually the file's path).
ScriptParse parse_script(std::string_view text, std::string_view name);

}  // namespace host
