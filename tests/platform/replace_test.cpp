// Files written in place of another and the signals that end a process while one is
// open, each case in a child process of its own: whatever the way a save ends, the file
// that stood at the name is either the old one, byte for byte, or the whole new one, and
// no temporary is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/replace.h"
#include "tests/support/program.h"

namespace {

namespace fs = std::filesystem;
using testsupport::read_bytes;
using testsupport::scratch_dir;

// Every signal that must clean up before it ends a process.
const int kEnding[] = {SIGTERM,   SIGINT,  SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM,
                       SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};

std::vector<uint8_t> bytes_of(size_t n, uint8_t seed) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7 + i / 251);
  return b;
}

void write_file(const std::string& path, const std::vector<uint8_t>& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
  ASSERT_EQ(std::fclose(f), 0);
}

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Runs `body` in a child in `dir`, with every ending signal at its default action and no
// core files; `ready` is written to (one byte) when the child waits for a signal. Gives
// the wait status.
int in_child(const std::string& dir, const std::function<void(int ready)>& body,
             const std::function<void(pid_t)>& when_ready = {}) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    for (int sig : kEnding) std::signal(sig, SIG_DFL);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (chdir(dir.c_str()) != 0) _exit(126);
    body(pipe_fds[1]);
    _exit(0);
  }
  close(pipe_fds[1]);
  char c;
  if (read(pipe_fds[0], &c, 1) == 1 && when_ready) when_ready(pid);
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Writes `n` bytes of `b` to the stream and hands them to the system.
bool put(FILE* f, const std::vector<uint8_t>& b, size_t n) {
  return std::fwrite(b.data(), 1, n, f) == n && std::fflush(f) == 0;
}

void wait_for_the_signal(int ready) {
  const char c = 1;
  if (write(ready, &c, 1) != 1) _exit(125);
  for (;;) pause();
}

const fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;

// Each ending signal, sent while a save is half written: beside its name (a temporary) or
// in place (a folder that takes no new file), and while a companion's temporary file or
// scratch folder exists.
TEST(Endings, EverySignalCleansUpAndEndsTheProcessAsItWould) {
  const std::vector<uint8_t> old_bytes = bytes_of(180010, 3), new_bytes = bytes_of(200000, 90);
  enum class what { beside, in_place, leftover_file, leftover_folder };
  const struct {
    const char* name;
    what kind;
  } cases[] = {
      {"a temporary beside the file", what::beside},
      {"written in place", what::in_place},
      {"a companion's temporary file", what::leftover_file},
      {"a companion's scratch folder, left from elsewhere", what::leftover_folder},
  };
  for (const auto& c : cases) {
    for (int sig : kEnding) {
      SCOPED_TRACE(std::string(c.name) + ", " + strsignal(sig));
      const std::string dir = scratch_dir("replace_endings");
      write_file(dir + "/mand.2", old_bytes);
      if (c.kind == what::in_place) fs::permissions(dir, kReadOnlyFolder);
      const int status = in_child(
          dir,
          [&](int ready) {
            if (c.kind == what::in_place) testsupport::without_permission_override();
            if (c.kind == what::beside || c.kind == what::in_place) {
              bool existed = false;
              FILE* f = dos::openreplacing("mand.2", &existed);
              if (f == nullptr || !existed || !put(f, new_bytes, 150000)) _exit(124);
            } else {
              const dos::EndingsHeld held;
              const bool folder = c.kind == what::leftover_folder;
              if (folder ? mkdir(".scratch", 0700) != 0
                         : close(open(".out.tmp", O_CREAT | O_WRONLY, 0600)) != 0)
                _exit(124);
              for (const char* name : {".scratch/a", ".scratch/b"})
                if (folder) write_file(name, new_bytes);
              if (dos::guard_leftover(folder ? ".scratch" : ".out.tmp",
                                      folder ? dos::Leftover::folder : dos::Leftover::file) < 0)
                _exit(124);
              if (chdir("/") != 0) _exit(124);
            }
            wait_for_the_signal(ready);
          },
          [sig](pid_t pid) { kill(pid, sig); });
      fs::permissions(dir, fs::perms::owner_all);
      if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "permissions cannot be made to hold here";
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
      EXPECT_EQ(names_in(dir), std::set<std::string>{"mand.2"});
      EXPECT_TRUE(read_bytes(dir + "/mand.2") == old_bytes);
    }
  }
}

// A signal ignored when the save began is left as it is, and so is one that other code
// handles for its own ends: the save goes on to its end. One that asks the process to
// end is taken over from another handler (as from a window's toolkit): the save is given
// up and the process ends by the signal.
TEST(Endings, ASignalIgnoredOrHandledElsewhere) {
  static volatile sig_atomic_t handled = 0;
  const std::vector<uint8_t> old_bytes = bytes_of(300, 1), new_bytes = bytes_of(5000, 11);
  const struct {
    const char* name;
    int sig;
    void (*set)(int);
    bool ends;  // by the signal, the old file kept; else the save completes
  } cases[] = {
      {"ignored", SIGHUP, [](int sig) { std::signal(sig, SIG_IGN); }, false},
      {"handled for other ends", SIGUSR1,
       [](int sig) { std::signal(sig, [](int) { handled = 1; }); }, false},
      {"asking to end, handled", SIGTERM,
       [](int sig) { std::signal(sig, [](int) { handled = 1; }); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = scratch_dir("replace_left_alone");
    write_file(dir + "/mand.2", old_bytes);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const int status = in_child(
        dir,
        [&](int ready) {
          c.set(c.sig);
          bool existed = false;
          FILE* f = dos::openreplacing("mand.2", &existed);
          if (f == nullptr || !put(f, new_bytes, 2000)) _exit(124);
          const char r = 1;
          char g;
          if (write(ready, &r, 1) != 1 || read(go[0], &g, 1) != 1) _exit(125);
          if (!put(f, std::vector<uint8_t>(new_bytes.begin() + 2000, new_bytes.end()), 3000) ||
              !dos::closereplacing(f) || (c.sig == SIGUSR1 && handled == 0))
            _exit(124);
        },
        [&](pid_t pid) {
          kill(pid, c.sig);
          const char g = 1;
          EXPECT_EQ(write(go[1], &g, 1), 1);
        });
    close(go[0]);
    close(go[1]);
    if (c.ends) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(names_in(dir), std::set<std::string>{"mand.2"});
    EXPECT_TRUE(read_bytes(dir + "/mand.2") == (c.ends ? old_bytes : new_bytes));
  }
}

// Written in place: the old bytes are put back, at the old length, whenever the save does
// not complete (a file-size limit below the old file's size included, whose signal is
// passed over so that the write fails); a save that completes leaves the new bytes alone.
TEST(InPlace, TheOldFileStaysUnlessTheNewOneIsWhole) {
  const std::vector<uint8_t> old_bytes = bytes_of(180010, 5);
  enum class ending { close, give_up };
  const struct {
    const char* name;
    size_t written;  // bytes written
    rlim_t limit;    // on the size of files, 0 for none
    ending end;
    bool saved;  // else the old bytes are back
  } cases[] = {
      {"a shorter file, saved", 45010, 0, ending::close, true},
      {"a longer file, saved", 200000, 0, ending::close, true},
      {"the limit below the old size", 180010, 40960, ending::close, false},
      {"the limit past the old size", 200000, 190000, ending::close, false},
      {"given up half way", 90000, 0, ending::give_up, false},
      {"given up at the start", 0, 0, ending::give_up, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> new_bytes = bytes_of(c.written, 77);
    const std::string dir = scratch_dir("replace_in_place");
    write_file(dir + "/mand.2", old_bytes);
    chmod((dir + "/mand.2").c_str(), 0640);
    fs::permissions(dir, kReadOnlyFolder);
    const int status = in_child(dir, [&](int) {
      testsupport::without_permission_override();
      dos::take_file_size_signal();
      if (c.limit != 0) {
        const rlimit limit{c.limit, c.limit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      bool existed = false;
      FILE* f = dos::openreplacing("mand.2", &existed);
      if (f == nullptr || !existed) _exit(124);
      if (!new_bytes.empty()) std::fwrite(new_bytes.data(), 1, new_bytes.size(), f);
      if (c.end == ending::give_up) _exit(dos::giveupreplacing(f) ? 0 : 121);
      bool lost = true;
      if (dos::closereplacing(f, &lost) != c.saved) _exit(122);
      if (lost) _exit(123);
    });
    fs::permissions(dir, fs::perms::owner_all);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
      GTEST_SKIP() << "permissions cannot be made to hold here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(names_in(dir), std::set<std::string>{"mand.2"});
    EXPECT_TRUE(read_bytes(dir + "/mand.2") == (c.saved ? new_bytes : old_bytes));
    EXPECT_EQ(fs::status(dir + "/mand.2").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
}

// A file at the name too large to keep in memory is not written over.
TEST(InPlace, AFileTooLargeToKeepIsNotWrittenOver) {
  const std::vector<uint8_t> old_bytes = bytes_of(dos::kKeptInPlace + 1, 9);
  const std::string dir = scratch_dir("replace_in_place_large");
  write_file(dir + "/mand.2", old_bytes);
  fs::permissions(dir, kReadOnlyFolder);
  const int status = in_child(dir, [](int) {
    testsupport::without_permission_override();
    bool existed = false;
    errno = 0;
    if (dos::openreplacing("mand.2", &existed) != nullptr || errno != EFBIG || !existed) _exit(124);
  });
  fs::permissions(dir, fs::perms::owner_all);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "permissions cannot be made to hold here";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(read_bytes(dir + "/mand.2") == old_bytes);
}

}  // namespace
