/*
 * Runs a program in a child process and reads back what it left: text, bytes, 16-bit words or PNG
 * pixels. The shorter run_program overloads lead to the last one, which writes the script, forks,
 * prepares the child and waits for its end. Script and captured output stay in the given
 * directory, so another run there overwrites them. The readers answer an unreadable file with an
 * empty result, not an error.
 */
#include "tests/support/program.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <png.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace testsupport {

namespace fs = std::filesystem;

std::string scratch_dir(const std::string& name) {
  fs::path p = fs::path(FRACTAIS_BUILD_DIR) / "test-scratch" / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

void in_locale(const char* locale, const char* language) {
  // LANGUAGE goes too, since gettext prefers it to LC_ALL when choosing translations.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG"}) unsetenv(name);
  setenv("LC_ALL", locale ? locale : "C", 1);
  if (language) setenv("LANGUAGE", language, 1);
}

void without_permission_override() {
  if (geteuid() == 0) {
    // Root regains capabilities from the bounding set at exec, so clearing only the current sets
    // below would not last into the program started.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) == 0) {
      const uint32_t mask = ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      data[0].effective &= mask;
      data[0].permitted &= mask;
      data[0].inheritable &= mask;
      syscall(SYS_capset, &header, data);
    }
  }
  // The mode binds only later opens, so the second open is the real test: if it succeeds,
  // permissions are still being overridden and the process exits with 77.
  const int probe = open("probe", O_WRONLY | O_CREAT, 0444);
  if (probe >= 0) close(probe);
  const int again = open("probe", O_WRONLY);
  unlink("probe");
  if (again >= 0) _exit(77);
}

static std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

run_result run_program(const std::string& dir, const std::string& script) {
  return run_program(dir, script, [] {});
}

run_result run_program(const std::string& dir, const std::string& script,
                       const std::function<void()>& in_child) {
  return run_program(FRACTAIS_EXE, dir, script, in_child);
}

run_result run_program(const std::string& exe, const std::string& dir, const std::string& script,
                       const std::function<void()>& in_child) {
  std::string script_path = dir + "/script.txt";
  {
    // The inner block closes the stream, so the script is fully on disk before the fork.
    std::ofstream out(script_path);
    out << script;
  }
  std::string out_path = dir + "/stdout.txt", err_path = dir + "/stderr.txt";
  run_result r;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("FRACTAIS_SCRIPT", script_path.c_str(), 1);
    in_locale();
    if (!freopen(out_path.c_str(), "w", stdout)) _exit(127);
    if (!freopen(err_path.c_str(), "w", stderr)) _exit(127);
    // Runs after the locale and redirections are set, so it can change them, and what it prints
    // lands in the captured files.
    in_child();
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal is reported as 128 plus its number: signal 9 gives 137.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = slurp(out_path);
  r.err = slurp(err_path);
  return r;
}

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::string s = slurp(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

std::vector<uint8_t> read_dump(const std::string& path) {
  std::vector<uint8_t> d = read_bytes(path);
  if (d.size() != 640u * 480u) d.clear();
  return d;
}

std::vector<int16_t> read_words(const std::string& path) {
  std::vector<uint8_t> d = read_bytes(path);
  std::vector<int16_t> w(d.size() / 2);
  // Low byte first: 0x38 0xFF is 0xFF38, or -200. An odd last byte is dropped.
  for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<int16_t>(d[2 * i] | (d[2 * i + 1] << 8));
  return w;
}

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

rgb_picture read_png(const std::string& path) {
  rgb_picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
    p.rgb.clear();
    return p;
  }
  p.width = image.width;
  p.height = image.height;
  return p;
}

std::string build_file(const std::string& name) {
  return (fs::path(FRACTAIS_BUILD_DIR) / name).string();
}

}  // namespace testsupport
