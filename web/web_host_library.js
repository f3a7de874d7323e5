// The JavaScript half of the web host (host/web_host.cpp): what the host asks of the page.
// The page itself (web/page.js) answers through Module.fractaisPage.
mergeInto(LibraryManager.library, {
  $webHost: {
    wake: null,      // ends the current web_wait early; set while one is running
    channel: null,   // a message round trip: a task boundary without a timer's delay
  },

  web_present__deps: ['$webHost'],
  web_present: function(rgba) {
    Module.fractaisPage.present(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4));
  },

  // The program resumes from a callback of the browser's; its end (exit) is handled there
  // as Emscripten handles it in its own callbacks.
  web_wait__deps: ['$webHost', '$Asyncify', '$callUserCallback'],
  web_wait: function(timeoutMs) {
    Asyncify.handleSleep(function(wakeUp) {
      var timer = 0;
      webHost.wake = function() {
        webHost.wake = null;
        if (timer) clearTimeout(timer);
        callUserCallback(wakeUp);
      };
      if (timeoutMs >= 0) timer = setTimeout(webHost.wake, timeoutMs);
    });
  },

  // An input event came in (called by the host's event handlers, inside the program's
  // module): the waiting program resumes once the handler has returned.
  web_input__deps: ['$webHost'],
  web_input: function() {
    if (webHost.wake) setTimeout(function() { if (webHost.wake) webHost.wake(); }, 0);
  },

  web_yield__deps: ['$webHost', '$Asyncify', '$callUserCallback'],
  web_yield: function() {
    Asyncify.handleSleep(function(wakeUp) {
      if (!webHost.channel) webHost.channel = new MessageChannel();
      webHost.channel.port1.onmessage = function() { callUserCallback(wakeUp); };
      webHost.channel.port2.postMessage(0);
    });
  },

  web_sync_files: function() { Module.fractaisPage.syncFiles(); },

  // What became of a data file, for the page's status line: globalThis.fractaisNotice,
  // when the page defines it, gets the text.
  web_notice: function(utf8) {
    var show = globalThis.fractaisNotice;
    if (typeof show === 'function') show(UTF8ToString(utf8));
  },

  // A message of the program in the page's language (host/web_messages.cpp): the text the
  // page's catalogues give (web/words.js), made once and kept for the whole run, as tr()
  // promises; the id's own bytes where they give none.
  $webTexts: {},
  web_translate__deps: ['$webTexts', '$stringToNewUTF8'],
  web_translate: function(msgid) {
    var id = UTF8ToString(msgid);
    if (!Object.prototype.hasOwnProperty.call(webTexts, id)) {
      var words = globalThis.fractaisWords;
      var text = words ? words.message(id) : id;
      webTexts[id] = text === id ? msgid : stringToNewUTF8(text);
    }
    return webTexts[id];
  },

  web_shutdown: function(code) { Module.fractaisPage.shutdown(code); },

  web_right_armed: function(armed) { Module.fractaisPage.rightArmed(armed !== 0); },
});
