// The catalogues in the browser: the page holds them (web/words.js) and answers in the
// language it chose from the browser's, since the libc of the browser build has no
// working gettext.
#include "host/messages.h"

extern "C" {
// The text of `msgid` in the page's language, kept for the whole run; `msgid` itself
// where the page has none.
const char* web_translate(const char* msgid);
}

namespace host {

void start_messages() {}

const char* tr(const char* msgid) { return web_translate(msgid); }

}  // namespace host
