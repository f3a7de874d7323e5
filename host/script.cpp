/*
 * Parses a mouse script into timed events. parse_script cuts the text into lines and feeds them to
 * one Parser, which carries the virtual clock, the line number and the growing script from line to
 * line. Only a wait advances the clock, so commands between two waits share one time and the
 * events come out in time order. The first bad line ends the parsing, and finish hands over the
 * result with that line's message.
 */
#include "host/script.h"

#include <algorithm>
#include <charconv>

#include "host/escape.h"
#include "host/host.h"

namespace host {

namespace {

// The words are views into `line`, valid only as long as its text. Runs of blanks never yield an
// empty word.
std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A plain decimal number 0..max: digits only, no sign.
bool read_number(std::string_view word, uint64_t max, uint64_t* out) {
  // Twelve digits cannot overflow 64 bits, so the conversion below needs no overflow check.
  // Leading zeros count towards the twelve.
  if (word.empty() || word.size() > 12) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  uint64_t v = 0;
  std::from_chars(word.data(), word.data() + word.size(), v);
  if (v > max) return false;
  *out = v;
  return true;
}

class Parser {
 public:
  explicit Parser(std::string_view name) : name_(name) {}

  bool line(int number, std::string_view text) {
    line_ = number;
    std::vector<std::string_view> w = split_words(text);
    // Blank lines and comments are not counted as commands, so they may precede "nomouse". A # is
    // special only at the start of the first word; later it is an ordinary argument.
    if (w.empty() || w[0][0] == '#') return true;
    std::string_view cmd = w[0];
    first_command_ = commands_++ == 0;
    if (cmd == "nomouse") return nomouse(w);
    if (cmd == "log") return log(w);
    if (cmd == "wait") return wait(w);
    if (cmd == "move") return move(w);
    if (cmd == "down" || cmd == "up") return button(w);
    if (cmd == "shot" || cmd == "dump") return file_event(w);
    if (cmd == "close") return close(w);
    return fail("unknown command " + quoted(cmd));
  }

  ScriptParse finish() {
    ScriptParse p;
    p.ok = error_.empty();
    p.error = error_;
    // Taken from the clock rather than the last event, so a trailing wait counts.
    script_.end_us = now_us_;
    p.script = std::move(script_);
    return p;
  }

 private:
  bool fail(const std::string& what) {
    error_ = std::string(name_) + ":" + std::to_string(line_) + ": " + what;
    return false;
  }

  // Checks the count of arguments after the command word.
  bool arity(const std::vector<std::string_view>& w, size_t n) {
    if (w.size() - 1 < n) return fail("missing argument to " + quoted(w[0]));
    if (w.size() - 1 > n) return fail("too many arguments to " + quoted(w[0]));
    return true;
  }

  bool nomouse(const std::vector<std::string_view>& w) {
    if (!arity(w, 0)) return false;
    if (!first_command_) return fail("\"nomouse\" must be the first command");
    script_.nomouse = true;
    return true;
  }

  bool log(const std::vector<std::string_view>& w) {
    if (!arity(w, 1)) return false;
    // An empty name can stand for "no log yet" because split_words gives no empty words.
    if (!script_.log_file.empty()) return fail("a second \"log\"");
    script_.log_file = std::string(w[1]);
    return true;
  }

  bool wait(const std::vector<std::string_view>& w) {
    if (!arity(w, 1)) return false;
    uint64_t ms = 0;
    if (!read_number(w[1], kMaxWaitMs, &ms))
      return fail("bad number " + quoted(w[1]) + " (milliseconds 0.." + std::to_string(kMaxWaitMs) +
                  ")");
    // Milliseconds become microseconds: after "wait 250" and "wait 40", the next event is at
    // 290000.
    now_us_ += ms * 1000;
    return true;
  }

  bool move(const std::vector<std::string_view>& w) {
    if (!arity(w, 2)) return false;
    uint64_t x = 0, y = 0;
    if (!read_number(w[1], kScreenWidth - 1, &x))
      return fail("bad x " + quoted(w[1]) + " (0.." + std::to_string(kScreenWidth - 1) + ")");
    if (!read_number(w[2], kScreenHeight - 1, &y))
      return fail("bad y " + quoted(w[2]) + " (0.." + std::to_string(kScreenHeight - 1) + ")");
    // Added only once both coordinates are known to be good, so a bad line leaves no event.
    ScriptEvent& e = add(ScriptAction::move);
    e.x = int(x);
    e.y = int(y);
    return true;
  }

  bool button(const std::vector<std::string_view>& w) {
    if (!arity(w, 1)) return false;
    int b = w[1] == "left" ? 0 : w[1] == "right" ? 1 : -1;
    if (b < 0) return fail("bad button " + quoted(w[1]) + " (left or right)");
    add(w[0] == "down" ? ScriptAction::down : ScriptAction::up).button = b;
    return true;
  }

  bool file_event(const std::vector<std::string_view>& w) {
    if (!arity(w, 1)) return false;
    add(w[0] == "shot" ? ScriptAction::shot : ScriptAction::dump).file = std::string(w[1]);
    return true;
  }

  bool close(const std::vector<std::string_view>& w) {
    if (!arity(w, 0)) return false;
    add(ScriptAction::close);
    return true;
  }

  // Stamps the event with the current time and line. The reference holds only until the next add,
  // which may move the vector's storage.
  ScriptEvent& add(ScriptAction a) {
    ScriptEvent& e = script_.events.emplace_back();
    e.at_us = now_us_;
    e.action = a;
    e.line = line_;
    return e;
  }

  std::string_view name_;
  Script script_;
  std::string error_;
  uint64_t now_us_ = 0;
  int line_ = 0;
  int commands_ = 0;
  bool first_command_ = false;
};

}  // namespace

ScriptParse parse_script(std::string_view text, std::string_view name) {
  Parser parser(name);
  int number = 0;
  size_t pos = 0;
  // With <=, text ending in a newline yields one last empty line, which the parser ignores; pos
  // then becomes size + 1 and ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(pos, end - pos);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (!parser.line(++number, l)) break;
    pos = end + 1;
  }
  return parser.finish();
}

}  // namespace host
