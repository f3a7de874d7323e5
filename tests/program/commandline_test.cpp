// The program's command line: --help and --version answered without opening a window or
// running a script, anything else refused with exit code 64; and the credit lines on a
// terminal, whose last line is ended there (a file gets the bytes as they are: Startup.*).
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/credits.h"
#include "tests/support/program.h"

namespace {

// "fractais 1.X.Y" and a line end, X and Y decimal numbers.
bool is_version_line(const std::string& out) {
  const std::string start = "fractais 1.";
  if (out.compare(0, start.size(), start) != 0 || out.empty() || out.back() != '\n') return false;
  const std::string rest = out.substr(start.size(), out.size() - start.size() - 1);
  const size_t dot = rest.find('.');
  auto digits = [](const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  };
  return dot != std::string::npos && digits(rest.substr(0, dot)) && digits(rest.substr(dot + 1));
}

using testsupport::scratch_dir;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct outcome {
  int code = -1;
  std::string out, err;
};

// Runs the program in `dir` with `args` and no display; with `script`, FRACTAIS_SCRIPT
// names a script that would start a log the moment its host opened. `locale` and
// `language` as testsupport::in_locale takes them.
outcome run_with_args(const std::string& dir, const std::vector<std::string>& args, bool script,
                      const char* locale = nullptr, const char* language = nullptr) {
  const std::string script_path = dir + "/script.txt";
  if (script) std::ofstream(script_path) << "log events.log\nwait 3000\nclose\n";
  const std::string out_path = dir + "/stdout.txt", err_path = dir + "/stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
    testsupport::in_locale(locale, language);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (script)
      setenv("FRACTAIS_SCRIPT", script_path.c_str(), 1);
    else
      unsetenv("FRACTAIS_SCRIPT");
    if (chdir(dir.c_str()) != 0 || !freopen(out_path.c_str(), "w", stdout) ||
        !freopen(err_path.c_str(), "w", stderr))
      _exit(127);
    std::vector<char*> argv{const_cast<char*>(FRACTAIS_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(FRACTAIS_EXE, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), slurp(out_path),
          slurp(err_path)};
}

TEST(CommandLine, HelpVersionAndBadArgumentsOpenNothing) {
  const std::string usage_start = "Usage: fractais [--help | --version]\n";
  const struct {
    std::vector<std::string> args;
    int code;
    const char* error;  // the first line on standard error; nullptr: none
  } cases[] = {
      {{"--help"}, 0, nullptr},
      {{"-h"}, 0, nullptr},
      {{"--version"}, 0, nullptr},
      {{"--bogus"}, 64, "fractais: unknown argument \"--bogus\""},
      {{"mand.2"}, 64, "fractais: unknown argument \"mand.2\""},
      {{""}, 64, "fractais: unknown argument \"\""},
      {{"--help", "extra"}, 64, "fractais: unexpected argument \"extra\""},
      {{"--version", "--help"}, 64, "fractais: unexpected argument \"--help\""},
      {{"\x1b[31m"}, 64, "fractais: unknown argument \"\\x1B[31m\""},
  };
  for (const auto& c : cases)
    for (bool script : {false, true}) {
      SCOPED_TRACE(testing::Message() << (c.args[0].empty() ? "(empty)" : c.args[0])
                                      << (script ? " with a script" : " without a display"));
      const std::string dir = scratch_dir("commandline");
      const outcome r = run_with_args(dir, c.args, script);
      EXPECT_EQ(r.code, c.code) << r.err;
      // Neither a host nor the program ran: no log, no credit lines, no files.
      EXPECT_FALSE(std::filesystem::exists(dir + "/events.log"));
      int files = 0;
      for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.exists();
      EXPECT_EQ(files, script ? 3 : 2);
      if (c.error) {
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.error);
        EXPECT_EQ(r.err.substr(r.err.find('\n') + 1, usage_start.size()), usage_start);
      } else if (c.args[0] == "--version") {
        EXPECT_TRUE(is_version_line(r.out)) << r.out;
        EXPECT_EQ(r.err, "");
      } else {
        EXPECT_EQ(r.out.substr(0, usage_start.size()), usage_start);
        for (const char* key : {"F11", "Alt+Enter", "F12", "FRACTAIS_SCRIPT", "mand.N"})
          EXPECT_NE(r.out.find(key), std::string::npos) << key;
        EXPECT_EQ(r.err, "");
      }
    }
}

// --help and the refusal of an argument in the user's language; under C as they are.
TEST(CommandLine, HelpAndRefusalsInTheUsersLanguage) {
  const struct {
    const char* locale;
    const char* language;
    const char* usage;    // the first line of --help
    const char* refusal;  // the first line for --bogus
  } cases[] = {
      {nullptr, nullptr, "Usage: fractais [--help | --version]",
       "fractais: unknown argument \"--bogus\""},
      {nullptr, "pt", "Usage: fractais [--help | --version]",
       "fractais: unknown argument \"--bogus\""},
      {"C.UTF-8", "en", "Usage: fractais [--help | --version]",
       "fractais: unknown argument \"--bogus\""},
      {"C.UTF-8", "pt", "Uso: fractais [--help | --version]",
       "fractais: argumento desconhecido \"--bogus\""},
      {"C.UTF-8", "pt_PT", "Uso: fractais [--help | --version]",
       "fractais: argumento desconhecido \"--bogus\""},
  };
  const auto first_line = [](const std::string& text) { return text.substr(0, text.find('\n')); };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.locale ? c.locale : "C")
                                    << " LANGUAGE=" << (c.language ? c.language : "(none)"));
    const std::string dir = scratch_dir("commandline_language");
    const outcome help = run_with_args(dir, {"--help"}, false, c.locale, c.language);
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(first_line(help.out), c.usage);
    const outcome bad = run_with_args(dir, {"--bogus"}, false, c.locale, c.language);
    EXPECT_EQ(bad.code, 64);
    EXPECT_EQ(first_line(bad.err), c.refusal);
    EXPECT_EQ(bad.err.substr(bad.err.find('\n') + 1), help.out);
  }
}

// On a terminal the credit lines come in colour, and the last one is ended so that the
// shell's prompt starts on a line of its own.
TEST(CommandLine, OnATerminalTheCreditLinesEndWithALineEnd) {
  const std::string dir = scratch_dir("commandline_terminal");
  const std::string script = dir + "/script.txt";
  std::ofstream(script) << "wait 2100\nmove 7 5\nwait 20\ndown left\nwait 50\nup left\n";
  termios raw{};
  cfmakeraw(&raw);  // the bytes as the program writes them, no line-end translation
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, &raw, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("FRACTAIS_SCRIPT", script.c_str(), 1);
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(FRACTAIS_EXE, FRACTAIS_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(out,
            "\x1b[32m" + std::string(credit_authors) + "\r\n" + credit_organisation + "\x1b[0m\n");
}

}  // namespace
