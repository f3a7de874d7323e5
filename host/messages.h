// The user's language for the project's own texts: the notices, the console and
// standard-error lines, the programs' --help and the tool's messages. The emulated screen
// is never translated. A message's id is its text in today's language (Portuguese for the
// program's notices, English for the tool), so that under the C or POSIX locale, or
// without a catalogue, every text stays as it is.
#pragma once

#include <string>

namespace host {

// Reads the user's language from the environment and opens its catalogue, once; a
// program calls it first thing, before it starts a thread (tr does it otherwise at its
// first call).
void start_messages();

// `msgid` in the user's language, or `msgid` itself.
__attribute__((format_arg(1))) const char* tr(const char* msgid);

// tr(msgid) filled in as printf fills its format.
__attribute__((format(printf, 1, 2))) std::string trf(const char* msgid, ...);

}  // namespace host
