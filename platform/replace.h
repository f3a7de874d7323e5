// The DOS runtime's open for writing ("w+b") of a file that may stand already, made safe
// for the files the program keeps: the words go to a new file beside it, which takes
// the name only when every write and the close succeeded, so a failed save keeps the
// file that was there. The rule for what such a file may replace is here too, for the
// companions that write files of their own.
#pragma once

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

// Opens `name` for writing, binary, empty, where may_replace allows it (nullptr
// otherwise); a file that is replaced keeps its permissions. The file is made under
// a temporary name ".<file>.<pid>-<n>" in the same folder; where the folder takes no new
// file but the regular file at `name` may be written, that file itself is emptied and
// written, as DOS did. nullptr leaves the reason in errno. `existed` tells whether a
// file (or link) stood at the name.
//
// While such a file is open, SIGTERM, SIGINT and SIGHUP remove its temporary file and
// then end the program as the signal does by default (a signal the program ignored
// stays ignored). A file still open when the program exits is closed as by
// closereplacing.
FILE* openreplacing(const char* name, bool* existed);

// Closes `f`. A file of openreplacing takes its name (or, written in place, stays) when
// every write, the close and the rename succeeded: true; otherwise its temporary file is
// removed and errno says why: false. Any other stream is just closed: true when fclose
// gave 0.
bool closereplacing(FILE* f);

// Closes every file of openreplacing still open, as closereplacing does: what the
// program's exit does (a program ended during a rendering keeps what was written so far
// under the file's name, as an aborted rendering does), and what a caller that ends a run
// of the program without ending the process does.
void closeallreplacing();

}  // namespace dos
