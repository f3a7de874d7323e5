// Exit codes of the hosts' own failures, distinct from the program's 0 and 2.
#pragma once

namespace host {

constexpr int kExitNoDisplay = 1;     // the SDL window cannot be opened
constexpr int kExitBadScript = 64;    // the headless script cannot be read or is wrong
constexpr int kExitUsage = 64;        // an argument the program does not take
constexpr int kExitCannotWrite = 73;  // a `log`, `shot` or `dump` file cannot be written
constexpr int kExitTimeout = 124;     // the headless run did not end in time

}  // namespace host
