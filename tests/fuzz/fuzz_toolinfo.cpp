// Reads arbitrary bytes as the tool reads a data file: as a Mandelbrot file, a Julia file
// and the map, each through `info` as text and as JSON, and through the reader itself
// (the one `info`, `png` and `image --from` share). The two forms of `info` agree on
// whether the file is readable and on what it holds; a readable file has one count for
// every point of its scan, each the word the file holds there or -1 past its end.
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/fuzz/toolfiles.h"
#include "tools/fractais-tool/commands.h"
#include "tools/fractais-tool/datafiles.h"
#include "tools/fractais-tool/failure.h"

namespace {

// What `info` writes for `name` on standard output, and whether it read the file.
bool info(const char* name, bool json, std::string* out) {
  std::ostringstream captured;
  std::streambuf* saved = std::cout.rdbuf(captured.rdbuf());
  const bool read = tool::info({name}, datakind::none, json);
  std::cout.rdbuf(saved);
  *out = captured.str();
  return read;
}

int16_t word_at(const uint8_t* data, size_t size, size_t at) {
  if (at + 1 >= size) return -1;
  return int16_t(uint16_t(data[at] | data[at + 1] << 8));
}

void check_reader(const char* name, const uint8_t* data, size_t size, bool readable) {
  bool read = true;
  tool::datafile d;
  try {
    d = tool::readdatafile(name);
  } catch (const tool::failure&) {
    read = false;
  }
  fuzzsupport::require(read == readable, "the reader and info disagree on the file");
  if (!read) return;
  fuzzsupport::require(d.length == size, "length is not the file's");
  fuzzsupport::require(d.counts.size() == size_t(d.reading.whole), "not one count per point");
  const size_t header = 2 * size_t(headerwords(d.kind));
  for (size_t k = 0; k < d.counts.size(); ++k)
    fuzzsupport::require(d.counts[k] == word_at(data, size, header + 2 * k),
                         "a count is not the file's word there");
}

void check(const char* name, const uint8_t* data, size_t size) {
  std::string text, json;
  const bool text_read = info(name, false, &text);
  const bool json_read = info(name, true, &json);
  fuzzsupport::require(text_read == json_read, "text and JSON disagree on the file");
  check_reader(name, data, size, text_read);
  if (!text_read) {
    fuzzsupport::require(text.empty() && json.empty(), "output for a file not read");
    return;
  }
  fuzzsupport::require(text.rfind(std::string(name) + ": ", 0) == 0, "text without its name");
  fuzzsupport::require(!json.empty() && json.back() == '\n' && json.find('\n') == json.size() - 1,
                       "JSON is not one line");
  const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  fuzzsupport::require(!j.is_discarded(), "JSON does not parse");
  fuzzsupport::require(j.at("length") == size, "JSON length is not the file's");
  const int64_t expected = j.at("points_expected"), present = j.at("points_present");
  const int64_t perside = j.at("points_per_axis");
  fuzzsupport::require(expected == perside * perside, "expected points are not a square");
  fuzzsupport::require(j.at("complete") == (present >= expected), "complete does not add up");
  fuzzsupport::require(j.at("short_by") == (present >= expected ? 0 : expected - present),
                       "short_by does not add up");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::enter_scratch_folder("fuzz-toolinfo");
  fuzzsupport::link_tool_names();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::write_input(fuzzsupport::kToolInput, data, size);
  const fuzzsupport::tool_messages_off quiet;
  for (const char* name : {fuzzsupport::kMandName, fuzzsupport::kJuliaName, fuzzsupport::kMapName})
    check(name, data, size);
  return 0;
}
