// Parses arbitrary text as a mouse script. Whatever it accepts must be a script the host
// can play: events in time order, none after the end, buttons and files that exist.
#include <string_view>

#include "host/script.h"
#include "tests/fuzz/scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::ScriptParse parsed = host::parse_script(text, "fuzz");
  if (!parsed.ok) {
    fuzzsupport::require(!parsed.error.empty(), "refused without a message");
    return 0;
  }
  uint64_t previous_us = 0;
  for (const host::ScriptEvent& e : parsed.script.events) {
    fuzzsupport::require(e.at_us >= previous_us, "events out of time order");
    fuzzsupport::require(e.at_us <= parsed.script.end_us, "event after the script's end");
    if (e.action == host::ScriptAction::down || e.action == host::ScriptAction::up)
      fuzzsupport::require(e.button == 0 || e.button == 1, "no such button");
    if (e.action == host::ScriptAction::shot || e.action == host::ScriptAction::dump)
      fuzzsupport::require(!e.file.empty(), "picture without a file name");
    previous_us = e.at_us;
  }
  return 0;
}
