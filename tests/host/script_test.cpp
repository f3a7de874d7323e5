/*
 * Checks the parser that turns script text into a list of timed events, or into one error message.
 * Waits make no events: they add up to a running time, which is stamped on the events after them
 * and ends up as the script's end time. The first two tests read good scripts, and a parameterised
 * test compares the whole message for each bad one, with file name and line number.
 */
#include "host/script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using host::ScriptAction;

// The text mixes line endings, a leading tab, a double space and a last line with no newline, none
// of which may change what is read.
TEST(Script, ReadsCommandsWithTheirTimesAndLines) {
  host::ScriptParse p = host::parse_script(
      "nomouse\n"
      "# a comment\n"
      "\n"
      "log  events.log\r\n"
      "move 639 479\n"
      "wait 1500\n"
      "\tdown left\n"
      "wait 0\n"
      "up right\n"
      "wait 20\n"
      "shot a.png\n"
      "dump a.dump\n"
      "close",
      "s.txt");
  ASSERT_TRUE(p.ok) << p.error;
  const host::Script& s = p.script;
  EXPECT_TRUE(s.nomouse);
  EXPECT_EQ(s.log_file, "events.log");
  // The waits add up to 1500 + 0 + 20 = 1520 ms, kept in microseconds.
  EXPECT_EQ(s.end_us, 1'520'000u);
  // Only move, down, up, shot, dump and close make events; nomouse, log and wait set fields of the
  // script or advance its time. The checks below index the list, so a wrong size has to stop the
  // test here.
  ASSERT_EQ(s.events.size(), 6u);
  EXPECT_EQ(s.events[0].action, ScriptAction::move);
  EXPECT_EQ(s.events[0].x, 639);
  EXPECT_EQ(s.events[0].y, 479);
  EXPECT_EQ(s.events[0].at_us, 0u);
  EXPECT_EQ(s.events[0].line, 5);
  EXPECT_EQ(s.events[1].action, ScriptAction::down);
  EXPECT_EQ(s.events[1].button, 0);
  EXPECT_EQ(s.events[1].at_us, 1'500'000u);
  EXPECT_EQ(s.events[2].action, ScriptAction::up);
  EXPECT_EQ(s.events[2].button, 1);
  // A wait of 0 is allowed and leaves the time as it was, so up shares its time with down and only
  // their order in the list separates them.
  EXPECT_EQ(s.events[2].at_us, 1'500'000u);
  EXPECT_EQ(s.events[3].action, ScriptAction::shot);
  EXPECT_EQ(s.events[3].file, "a.png");
  EXPECT_EQ(s.events[4].action, ScriptAction::dump);
  EXPECT_EQ(s.events[4].at_us, 1'520'000u);
  EXPECT_EQ(s.events[4].line, 12);
  EXPECT_EQ(s.events[5].action, ScriptAction::close);
  EXPECT_EQ(s.events[5].at_us, 1'520'000u);
}

TEST(Script, EmptyScriptHasNoEvents) {
  host::ScriptParse p = host::parse_script("", "s");
  ASSERT_TRUE(p.ok);
  EXPECT_FALSE(p.script.nomouse);
  EXPECT_TRUE(p.script.events.empty());
  EXPECT_EQ(p.script.end_us, 0u);
}

// The name becomes part of a GoogleTest test name, so it must be unique among the cases and hold
// only letters, digits and underscores.
struct BadScript {
  const char* name;  // the case's name in the test list
  const char* text;
  const char* error;  // the whole message, line included
};
// How a failure report shows the case.
void PrintTo(const BadScript& s, std::ostream* os) { *os << s.name; }

class ScriptErrors : public testing::TestWithParam<BadScript> {};

// The name passed to parse_script() is the one the expected messages begin with.
TEST_P(ScriptErrors, NameTheLine) {
  host::ScriptParse p = host::parse_script(GetParam().text, "s.txt");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, GetParam().error);
}

// Numeric cases sit just past their limits: 3600001 for a wait, 640 for x, 480 for y. Twenty nines
// are too many for 64 bits and must be refused as out of range, not wrapped. In quoted text, bytes
// outside printable ASCII become \x and two capital hex digits, one byte at a time, and quotes and
// backslashes gain a backslash. In the long argument the final X gives way to three dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrors,
    testing::Values(
        BadScript{"UnknownCommand", "move 1 1\njump 3\n", "s.txt:2: unknown command \"jump\""},
        BadScript{"CommandsAreLowerCase", "Move 1 1", "s.txt:1: unknown command \"Move\""},
        BadScript{"NegativeWait", "# c\nwait -5",
                  "s.txt:2: bad number \"-5\" (milliseconds 0..3600000)"},
        BadScript{"WaitWithAUnit", "wait 10ms",
                  "s.txt:1: bad number \"10ms\" (milliseconds 0..3600000)"},
        BadScript{"WaitPastAnHour", "wait 3600001",
                  "s.txt:1: bad number \"3600001\" (milliseconds 0..3600000)"},
        BadScript{"WaitPastAnyInteger", "wait 99999999999999999999",
                  "s.txt:1: bad number \"99999999999999999999\" (milliseconds 0..3600000)"},
        BadScript{"XPastTheScreen", "move 640 0", "s.txt:1: bad x \"640\" (0..639)"},
        BadScript{"YPastTheScreen", "move 0 480", "s.txt:1: bad y \"480\" (0..479)"},
        BadScript{"XWithAPlusSign", "move +1 0", "s.txt:1: bad x \"+1\" (0..639)"},
        BadScript{"MissingArgument", "\n\nmove 10", "s.txt:3: missing argument to \"move\""},
        BadScript{"ShotWithoutAName", "shot", "s.txt:1: missing argument to \"shot\""},
        BadScript{"TooManyArguments", "up left now", "s.txt:1: too many arguments to \"up\""},
        BadScript{"MiddleButton", "down middle", "s.txt:1: bad button \"middle\" (left or right)"},
        BadScript{"NomouseNotFirst", "# first\nwait 0\nnomouse",
                  "s.txt:3: \"nomouse\" must be the first command"},
        BadScript{"SecondLog", "log a\nlog b", "s.txt:2: a second \"log\""},
        BadScript{"CloseWithAnArgument", "close now", "s.txt:1: too many arguments to \"close\""},
        // What is quoted from the script is escaped and cut.
        BadScript{"ControlBytesAreEscaped", "\x1b[2J\x7f\xc3\xa9\"\\",
                  "s.txt:1: unknown command \"\\x1B[2J\\x7F\\xC3\\xA9\\\"\\\\\""},
        BadScript{
            "LongArgumentsAreCut",
            "move 0 "
            "12345678901234567890123456789012345678901234567890123456789012345678901234567890X",
            "s.txt:1: bad y "
            "\"12345678901234567890123456789012345678901234567890123456789012345678901234567890..."
            "\" (0..479)"}),
    [](const testing::TestParamInfo<BadScript>& info) { return std::string(info.param.name); });

}  // namespace
