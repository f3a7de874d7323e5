// The DOS runtime's open for writing ("w+b") of a file that may stand already, made safe
// for the files the program keeps: the words go to a new file beside it, which takes
// the name only when every write and the close succeeded, so a failed save keeps the
// file that was there. The rule for what such a file may replace is here too, for the
// companions that write files of their own, and so are the signals that end a process
// and what they clean up first, for the program and the companions alike.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdio>

namespace dos {

// What stands at a name (`nothing` when there is no such name): `unknown` when the system
// could not tell.
enum class Standing { nothing, regular, link, folder, other, unknown };

// The kind a stat's st_mode tells (a link only where it was not followed).
Standing standing_of(mode_t st_mode);

// Whether a new file may be put at `name` in place of what stands there (a symbolic link
// is not followed): nothing, a regular file the user may write, or a link may be
// replaced; a folder or another kind of file may not, nor an empty name.
struct Replaceable {
  Standing stands;
  int error;    // 0: it may be replaced; otherwise errno's reason (EISDIR for a folder or
                // another kind of file, ENOENT for an empty name, the system's otherwise)
  mode_t mode;  // of a regular file: its permission bits, which the new file keeps
};
Replaceable may_replace(const char* name);

// The most a file written in place keeps of the one it overwrites (a data file is at most
// 180,018 bytes); a larger file at the name is not written in place.
inline constexpr size_t kKeptInPlace = size_t(1) << 20;

// Opens `name` for writing, binary, empty, where may_replace allows it (nullptr
// otherwise); a file that is replaced keeps its permissions. The file is made under
// a temporary name ".<file>.<pid>-<n>" in the same folder. Where the folder takes no new
// file but the regular file at `name` may be written, that file itself is written, as
// DOS did, over its old bytes, which are kept in memory first (EFBIG for a file larger
// than kKeptInPlace) and put back when the save does not complete; it takes the new
// length at the close. nullptr leaves the reason in errno. `existed` tells whether a
// file (or link) stood at the name.
//
// While such a file is open, every signal of kEndingSignals that would end the program
// first removes its temporary file (or puts the old bytes back). A file still open when
// the program exits is given up, as by giveupreplacing.
FILE* openreplacing(const char* name, bool* existed);

// Closes `f`. A file of openreplacing takes its name (or, written in place, keeps its new
// bytes) when every write, the close and the rename succeeded: true. Otherwise its
// temporary file is removed, or the old bytes are put back, and errno says why: false;
// `lost`, when given, then tells whether the file that stood at the name could not be
// put back as it was (a file written in place whose old bytes would not go back). Any
// other stream is just closed: true when fclose gave 0.
bool closereplacing(FILE* f, bool* lost = nullptr);

// Gives up a file of openreplacing that is not to be saved (the program ends before it
// is whole): closed, its temporary file removed or its old bytes put back. True when
// what stood at the name stands as it was.
bool giveupreplacing(FILE* f);

// Gives up every file of openreplacing still open: what the program's exit does, and
// what a caller that ends a run of the program without ending the process does.
void giveupallreplacing();

// The signals that end a process from outside (a user, a shell, a supervisor) or from a
// limit it reached (CPU time, file size), and that must not leave a temporary behind:
// from the first guard to the last, each removes what is guarded (here, and by
// guard_leftover) and then ends the process as it would have by default. A signal
// ignored then is left ignored (nohup). The first kAskingToEnd ask the process to end
// and are taken over also from a handler of other code (a window's toolkit turns them
// into a close); the others, which other code may use for its own ends (a profiler's
// timer, a fuzzer's), are taken over only at their default action.
inline constexpr int kEndingSignals[] = {SIGTERM,   SIGINT,  SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM,
                                         SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};
inline constexpr size_t kAskingToEnd = 4;

// The file-size limit (ulimit -f) sends SIGXFSZ to the process that writes past it: that
// one is passed over, so that the write fails with EFBIG and is reported as any failed
// write (with its temporary removed); one sent from outside ends the process as the
// other ending signals do. Taken once, at the start, by the program and the tool (a
// SIGXFSZ ignored then stays ignored).
void take_file_size_signal();

// Holds the ending signals back in this thread while it lives, so that none comes
// between making a temporary and guarding it, or between a rename and forgetting its
// temporary; one that came meanwhile is taken when it is dropped.
class EndingsHeld {
 public:
  EndingsHeld();
  ~EndingsHeld();
  EndingsHeld(const EndingsHeld&) = delete;
  EndingsHeld& operator=(const EndingsHeld&) = delete;

 private:
  sigset_t before_;
};

// A companion's temporary that an ending signal removes first: a file, or a folder with
// the files in it.
enum class Leftover { file, folder };

// Guards `path` (relative to the current folder now, which may change afterwards); call
// it with the endings held, right after making it. Gives the place for forget_leftover:
// -1 when every place is taken or the path is longer than any the system opens.
int guard_leftover(const char* path, Leftover kind);
// Forgets a place of guard_leftover (-1 is none); call it with the endings held when
// the leftover is removed or renamed.
void forget_leftover(int place);

}  // namespace dos
