// Plays arbitrary text as a mouse script: the whole program, from its intro picture on,
// runs over it on the headless host's virtual clock, as under FRACTAIS_SCRIPT, in a
// scratch folder emptied for every input (the pictures are found beside the harness).
// One input stays within milliseconds: the script keeps its first 64 commands within its
// first 40 virtual seconds, at most two shots or dumps (under names of the harness's
// own) and no log, and the run is stopped 5 virtual seconds after the script's end if the
// program has not ended by then. What must hold besides "no sanitizer report": the program
// ends only with its own codes (0, or 2 without a mouse driver); once the files it had
// open are closed as its exit closes them, no temporary file is left; every data file it
// wrote has a step of 1 to 99 and at most one word for each point of its header and scan.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/datafile.h"
#include "host/headless_host.h"
#include "host/quiet_host.h"
#include "host/script.h"
#include "platform/dos.h"
#include "shell/fractais.h"
#include "tests/fuzz/scratch.h"

namespace {

constexpr size_t kMaxEvents = 64;
constexpr size_t kMaxPictures = 2;
constexpr uint64_t kMaxScriptUs = 40'000'000;
constexpr uint64_t kGraceUs = 5'000'000;
constexpr int kStopped = -1;  // the run was stopped at its time limit

// How a run of the program ends: its exit, or the harness stopping it.
struct run_ended {
  int code;
};

// The headless host, with the run ending where the process would end (shutdown) or where
// its time runs out.
class bounded_host final : public host::Host {
 public:
  bounded_host(std::unique_ptr<host::HeadlessHost> inner, uint64_t limit_us)
      : inner_(std::move(inner)), limit_us_(limit_us) {}

  void attach(host::FrameSource* source) override { inner_->attach(source); }
  void set_close_handler(void (*handler)()) override { inner_->set_close_handler(handler); }
  bool mouse_installed() const override { return inner_->mouse_installed(); }
  uint64_t now_us() override { return inner_->now_us(); }
  void sleep_ms(uint32_t ms) override {
    inner_->sleep_ms(ms);
    stop_when_due();
  }
  void service() override {
    inner_->service();
    stop_when_due();
  }
  const host::Pointer& pointer() const override { return inner_->pointer(); }
  void warp_pointer(int x, int y) override { inner_->warp_pointer(x, y); }
  void tone_on(uint32_t freq_hz) override { inner_->tone_on(freq_hz); }
  void tone_off() override { inner_->tone_off(); }
  void sync_files() override { inner_->sync_files(); }
  void file_access() override { inner_->file_access(); }
  void shutdown(int code) override {
    inner_->shutdown(code);
    throw run_ended{code};
  }

 private:
  void stop_when_due() {
    if (inner_->now_us() >= limit_us_) throw run_ended{kStopped};
  }
  std::unique_ptr<host::HeadlessHost> inner_;
  uint64_t limit_us_;
};

host::QuietHost between_runs(true);

// The open streams, from the C library's own list of them: the streams a stopped run
// leaves open are closed through it, as the process's exit would close them.
std::vector<FILE*> open_streams() {
  static FILE* const* const list = static_cast<FILE**>(dlsym(RTLD_DEFAULT, "_IO_list_all"));
  fuzzsupport::require(list != nullptr, "the C library's list of streams not found");
  std::vector<FILE*> streams;
  for (FILE* f = *list; f != nullptr; f = f->_chain) streams.push_back(f);
  return streams;
}

void close_streams_opened_since(const std::vector<FILE*>& before) {
  for (FILE* f : open_streams())
    if (std::find(before.begin(), before.end(), f) == before.end()) std::fclose(f);
}

// The script as the harness plays it (see the top of the file).
host::Script bounded(host::Script script) {
  std::vector<host::ScriptEvent> kept;
  size_t pictures = 0;
  for (host::ScriptEvent& e : script.events) {
    if (kept.size() == kMaxEvents || e.at_us > kMaxScriptUs) break;
    if (e.action == host::ScriptAction::shot || e.action == host::ScriptAction::dump) {
      if (pictures == kMaxPictures) continue;
      e.file = "picture-" + std::to_string(pictures++);
    }
    kept.push_back(std::move(e));
  }
  script.events = std::move(kept);
  script.end_us = std::min(script.end_us, kMaxScriptUs);
  script.log_file.clear();
  return script;
}

// A data file the program wrote: step 1 to 99, the header whole, no more words than
// points.
void check_data_file(const char* name, datakind kind) {
  FILE* f = openforread(name);
  fuzzsupport::require(f != nullptr, "a data file it wrote cannot be read");
  struct stat st;
  fstat(fileno(f), &st);
  const juliaheader h =
      kind == datakind::julia ? readjuliaheader(f) : juliaheader{0, 0, 0, 0, readviewheader(f)};
  std::fclose(f);
  const off_t header = kind == datakind::julia ? 18 : 10;
  fuzzsupport::require(st.st_size >= header && readablestep(h.view.rr),
                       "a data file's header is damaged");
  const off_t points = pointsperaxis(h.view.rr);
  fuzzsupport::require(st.st_size <= header + 2 * points * points, "a data file is too long");
}

// Checks what the run left in the folder, and empties it.
void check_and_empty_folder() {
  DIR* dir = opendir(".");
  std::vector<std::string> names;
  while (const dirent* e = readdir(dir))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.push_back(e->d_name);
  closedir(dir);
  for (const std::string& name : names) {
    fuzzsupport::require(name[0] != '.', "a temporary file was left");
    const datakind kind = kindofname(name.c_str());
    if (kind == datakind::mandelbrot || kind == datakind::julia)
      check_data_file(name.c_str(), kind);
    std::remove(name.c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::enter_scratch_folder("fuzz-play");
  platform::boot(between_runs);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::ScriptParse parsed = host::parse_script(text, "fuzz");
  if (!parsed.ok) return 0;
  host::Script script = bounded(std::move(parsed.script));
  const uint64_t limit_us = script.end_us + kGraceUs;
  host::HeadlessOptions options;
  options.timeouts = false;
  std::string error;
  std::unique_ptr<host::HeadlessHost> inner =
      host::HeadlessHost::open(std::move(script), options, &error);
  fuzzsupport::require(inner != nullptr, "the host does not start without a log");

  // The program's credits and messages on standard output go nowhere.
  std::fflush(stdout);
  // Both are read after the run, which ends by an exception: the analyzer does not
  // follow it past the [[noreturn]] fractais().
  const int saved_stdout = dup(STDOUT_FILENO);  // NOLINT(clang-analyzer-deadcode.DeadStores)
  fuzzsupport::silence(STDOUT_FILENO);
  const std::vector<FILE*> streams_before =  // NOLINT(clang-analyzer-deadcode.DeadStores)
      open_streams();
  int code = kStopped;
  {
    bounded_host h(std::move(inner), limit_us);
    platform::boot(h);
    h.set_close_handler(exitsequence);
    try {
      fractais();
    } catch (const run_ended& e) {
      code = e.code;
    }
    platform::boot(between_runs);
  }
  giveupopendatafiles();
  close_streams_opened_since(streams_before);
  std::fflush(stdout);
  dup2(saved_stdout, STDOUT_FILENO);
  close(saved_stdout);

  fuzzsupport::require(code == 0 || code == 2 || code == kStopped,
                       "the program ended with a code not its own");
  check_and_empty_folder();
  return 0;
}
