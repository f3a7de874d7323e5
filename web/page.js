// The page around the program: the canvas as large as the window lets it be, drawn sharp,
// and its magnified view for fingers; the speaker, the console lines after the program
// ends, the status line for the program's notices, the page's buttons, and the data
// files kept in the browser's store.
'use strict';
(function() {
  var byId = function(id) { return document.getElementById(id); };
  var words = globalThis.fractaisWords;
  words.apply(document);
  var canvas = byId('screen');
  var box = byId('screen-box');
  var viewBox = byId('view');
  var pageBox = byId('page');
  var consoleText = byId('console');
  var links = byId('links');
  var picker = byId('import');
  var note = byId('note');
  var statusLine = byId('status');
  var rightButton = byId('right-button');
  var zoomButton = byId('zoom');
  var restartButton = byId('restart');

  // The program's screen as it shows it (640 x 480), and the canvas that shows it sharp:
  // enlarged by a whole number with nearest-pixel sampling into the canvas's own pixels,
  // which the browser then brings to the canvas's size with linear filtering. Where the
  // size is a whole multiple, the two are the same and every pixel is exact.
  var frame = document.createElement('canvas');
  frame.width = 640;
  frame.height = 480;
  var frameContext = frame.getContext('2d', { alpha: false });
  var image = frameContext.createImageData(640, 480);
  frameContext.fillStyle = '#000';
  frameContext.fillRect(0, 0, 640, 480);
  var context = canvas.getContext('2d', { alpha: false });
  var enlargement = 0;
  function draw() {
    context.drawImage(frame, 0, 0, canvas.width, canvas.height);
  }
  // The whole number: the one at or above the scale the canvas is seen at (the view's
  // magnification included), and no more than kLargestEnlargement.
  var kLargestEnlargement = 6;
  function enlarge(devicePixelsPerPixel) {
    var k = Math.min(kLargestEnlargement, Math.max(1, Math.ceil(devicePixelsPerPixel - 1e-6)));
    if (k === enlargement) return;
    enlargement = k;
    canvas.width = 640 * k;
    canvas.height = 480 * k;
    context.imageSmoothingEnabled = false;  // (a new size resets it)
    draw();
  }

  // ---- the layout ---------------------------------------------------------------------

  // The panel beside the canvas (its width and the gaps), or the room kept under it.
  var kMargin = 8, kGap = 12, kPanelWidth = 300, kUnderRoom = 140;

  // The largest 4:3 area in whole device pixels that fits a room of w x h CSS pixels:
  // its width in device pixels.
  function fitIn(w, h) {
    var ratio = window.devicePixelRatio || 1;
    var width = Math.min(Math.floor(w * ratio), Math.floor(h * ratio * 4 / 3));
    return Math.max(64, width - width % 4);
  }

  // The layout depends on the window only, never on what the panel holds, so that
  // nothing the panel shows moves the canvas.
  var base = { width: 640, height: 480 };  // the canvas's CSS size, unmagnified
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var width = document.documentElement.clientWidth, height = window.innerHeight;
    var device, stacked = false;
    if (document.fullscreenElement === box) {
      device = fitIn(width, height);
    } else {
      var beside = fitIn(width - 2 * kMargin - kGap - kPanelWidth, height - 2 * kMargin);
      var under = fitIn(width - 2 * kMargin, height - 2 * kMargin - kUnderRoom);
      stacked = under > beside;
      device = stacked ? under : beside;
    }
    base = { width: device / ratio, height: device * 3 / 4 / ratio };
    viewBox.style.width = canvas.style.width = base.width + 'px';
    viewBox.style.height = canvas.style.height = base.height + 'px';
    consoleText.style.fontSize = (14 * base.width / 640) + 'px';
    pageBox.classList.toggle('stacked', stacked);
    // Centred, on whole CSS pixels: the browser gives the pointer's position on the
    // canvas in whole CSS pixels from its corner. Beside the panel, centred in the
    // window's height too.
    var used = stacked ? base.width : base.width + kGap + kPanelWidth;
    pageBox.style.paddingLeft = Math.max(kMargin, Math.floor((width - used) / 2)) + 'px';
    byId('panel').style.width = (stacked ? Math.floor(base.width) : kPanelWidth) + 'px';
    pageBox.style.paddingTop = stacked ? kMargin + 'px'
        : Math.max(kMargin, Math.floor((height - base.height) / 2)) + 'px';
    showView(view.zoom, view.x, view.y);
    viewSettled();
  }

  // ---- the magnified view -------------------------------------------------------------

  // The canvas itself is magnified (a CSS transform inside the box that clips it), so
  // that its position on the page, the program's pointer and a tap all agree. The view:
  // the magnification, and the canvas's corner in CSS pixels from the box's (whole ones,
  // at or left of and above it). Two fingers pinch and pan it; "Ampliar" magnifies 3
  // times around the last press, and the whole screen again.
  var kMostZoom = 6, kButtonZoom = 3, kGestureCss = 10;
  var view = { zoom: 1, x: 0, y: 0 };
  function showView(zoom, x, y) {
    zoom = Math.min(kMostZoom, Math.max(1, zoom));
    view.zoom = zoom;
    view.x = Math.round(Math.min(0, Math.max(base.width * (1 - zoom), x)));
    view.y = Math.round(Math.min(0, Math.max(base.height * (1 - zoom), y)));
    canvas.style.transform = zoom === 1 ? ''
        : 'translate(' + view.x + 'px, ' + view.y + 'px) scale(' + zoom + ')';
    zoomButton.setAttribute('aria-pressed', zoom > 1 ? 'true' : 'false');
  }
  // The view settled: the canvas's pixels for the scale it is seen at.
  function viewSettled() {
    enlarge(base.width * (window.devicePixelRatio || 1) * view.zoom / 640);
  }

  // The last press on the canvas, in the canvas's CSS pixels unmagnified.
  var lastPress = null;
  function pressAt(clientX, clientY) {
    var r = canvas.getBoundingClientRect();
    lastPress = { x: (clientX - r.left) / view.zoom, y: (clientY - r.top) / view.zoom };
  }
  zoomButton.addEventListener('click', function() {
    if (view.zoom > 1) {
      showView(1, 0, 0);
    } else {
      var p = lastPress || { x: base.width / 2, y: base.height / 2 };
      showView(kButtonZoom, base.width / 2 - p.x * kButtonZoom, base.height / 2 - p.y * kButtonZoom);
    }
    viewSettled();
  });

  // The fingers on the canvas, by identifier, in CSS pixels from the box's corner; and
  // the gesture under way: the view and the fingers' middle and spread when it (or its
  // last change of fingers) began.
  var fingers = {}, gesture = null;
  function fingerList() { return Object.keys(fingers).map(function(id) { return fingers[id]; }); }
  function spread() {
    var f = fingerList(), mid = { x: 0, y: 0 };
    f.forEach(function(p) { mid.x += p.x / f.length; mid.y += p.y / f.length; });
    var d = f.length > 1 ? Math.hypot(f[0].x - f[1].x, f[0].y - f[1].y) : 0;
    return { mid: mid, d: d };
  }
  function beginGesture() {
    var s = spread();
    gesture = { zoom: view.zoom, x: view.x, y: view.y, mid: s.mid, d: s.d };
  }
  function touched(e) {
    var r = viewBox.getBoundingClientRect();
    for (var i = 0; i < e.changedTouches.length; ++i) {
      var t = e.changedTouches[i];
      if (e.type === 'touchstart') {
        fingers[t.identifier] = { x: t.clientX - r.left, y: t.clientY - r.top,
                                  x0: t.clientX - r.left, y0: t.clientY - r.top };
        pressAt(t.clientX, t.clientY);
      } else if (e.type === 'touchmove' && fingers[t.identifier]) {
        fingers[t.identifier].x = t.clientX - r.left;
        fingers[t.identifier].y = t.clientY - r.top;
      } else {
        delete fingers[t.identifier];
      }
    }
    var f = fingerList();
    if (!gesture && e.type === 'touchmove' && f.length >= 2 && f.some(function(p) {
      return Math.hypot(p.x - p.x0, p.y - p.y0) >= kGestureCss;
    })) {
      // The program hears first that these fingers are no buttons now; the view follows
      // them from where they are.
      if (Module.calledRun && !ended) Module._web_touch_gesture();
      beginGesture();
      return;
    }
    if (!gesture) return;
    if (e.type !== 'touchmove') {  // a finger more or less: the gesture goes on from here
      if (f.length === 0) {
        gesture = null;
        viewSettled();
      } else {
        beginGesture();
      }
      return;
    }
    var now = spread();
    var zoom = gesture.d > 0 && now.d > 0 ? gesture.zoom * now.d / gesture.d : gesture.zoom;
    zoom = Math.min(kMostZoom, Math.max(1, zoom));
    // The point of the screen that was under the fingers' middle stays under it.
    var cx = (gesture.mid.x - gesture.x) / gesture.zoom, cy = (gesture.mid.y - gesture.y) / gesture.zoom;
    showView(zoom, now.mid.x - cx * zoom, now.mid.y - cy * zoom);
  }
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function(type) {
    viewBox.addEventListener(type, touched, { capture: true, passive: true });
  });
  viewBox.addEventListener('mousedown', function(e) { pressAt(e.clientX, e.clientY); }, true);

  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  layout();

  // The right button belongs to the program; a double click selects nothing.
  box.addEventListener('contextmenu', function(e) { e.preventDefault(); });
  document.addEventListener('selectstart', function(e) { e.preventDefault(); });

  // ---- the status line ----------------------------------------------------------------

  // A notice stays a few seconds, or until the next one.
  var kNoticeMs = 6000, statusTimer = 0;
  function say(text, ms) {
    statusLine.textContent = text;
    clearTimeout(statusTimer);
    statusTimer = setTimeout(function() { statusLine.textContent = ''; }, ms || kNoticeMs);
  }
  // The program's notices ("mand.2 guardado: ..."), from its host.
  globalThis.fractaisNotice = function(text) { say(String(text)); };

  // ---- the speaker --------------------------------------------------------------------

  // A square wave the program's module fills, started by the first press (a browser lets
  // a page make sound only after a gesture).
  var audio = null;
  function startAudio() {
    if (audio || !Module.calledRun || ended) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    var frames = 1024;
    var buffer = Module._malloc(frames * 4);
    var node = audio.createScriptProcessor(frames, 0, 1);
    node.onaudioprocess = function(e) {
      var out = e.outputBuffer.getChannelData(0);
      if (ended) { out.fill(0); return; }
      Module._web_fill_audio(buffer, out.length);
      out.set(Module.HEAPF32.subarray(buffer >> 2, (buffer >> 2) + out.length));
      if (!page.toneHeard && out.some(function(v) { return v !== 0; })) page.toneHeard = true;
    };
    node.connect(audio.destination);
    Module._web_audio_started(audio.sampleRate);
    if (audio.state === 'suspended') audio.resume();
  }
  function pressed() {
    page.pressMs = performance.now();
    startAudio();
  }
  canvas.addEventListener('mousedown', pressed);
  canvas.addEventListener('touchstart', pressed, { passive: true });

  // ---- the console lines after the end ------------------------------------------------

  // The text, with the colour sequences of the program's console turned into colours.
  var ansiColours = ['#000', '#a00', '#0a0', '#a50', '#00a', '#a0a', '#0aa', '#aaa'];
  var brightColours = ['#555', '#f55', '#5f5', '#ff5', '#55f', '#f5f', '#5ff', '#fff'];
  var colour = null;
  function print(text) {
    // The program's colours come as ANSI escapes, ESC [ n m.
    // eslint-disable-next-line no-control-regex
    var parts = String(text).replace(/\r/g, '').split(/\x1b\[(\d+)m/);
    for (var i = 0; i < parts.length; ++i) {
      if (i % 2 === 1) {
        var code = Number(parts[i]);
        colour = code >= 30 && code <= 37 ? ansiColours[code - 30]
               : code >= 90 && code <= 97 ? brightColours[code - 90] : null;
        continue;
      }
      if (!parts[i]) continue;
      var span = document.createElement('span');
      span.textContent = parts[i];
      if (colour) span.style.color = colour;
      consoleText.appendChild(span);
    }
    consoleText.appendChild(document.createTextNode('\n'));
  }

  // ---- the buttons --------------------------------------------------------------------

  // The right button: the next press on the canvas (a click or a finger) is the right
  // button's. The host says when that press has used it.
  function showArmed(armed) { rightButton.setAttribute('aria-pressed', armed ? 'true' : 'false'); }
  rightButton.addEventListener('click', function() {
    var armed = rightButton.getAttribute('aria-pressed') !== 'true';
    if (!Module.calledRun || ended) armed = false;
    else Module._web_arm_right(armed ? 1 : 0);
    showArmed(armed);
  });

  // The canvas's box in full screen (Escape leaves it).
  byId('fullscreen').addEventListener('click', function() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (box.requestFullscreen) box.requestFullscreen();
  });

  // The screen as the program shows it, without the pointer, as fractais-NNN.png (the
  // number counted on in this browser).
  function download(blob, name) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(a.href); }, 60000);
  }
  byId('save-image').addEventListener('click', function() {
    var picture = document.createElement('canvas');
    picture.width = 640;
    picture.height = 480;
    var c = picture.getContext('2d');
    var at = Module.calledRun && !ended ? Module._web_screen_rgba() : 0;
    if (at) {
      var shown = c.createImageData(640, 480);
      shown.data.set(Module.HEAPU8.subarray(at, at + 640 * 480 * 4));
      c.putImageData(shown, 0, 0);
    } else {
      c.drawImage(frame, 0, 0);  // the page's own screen: black after the end
    }
    var n = (Number(localStorage.getItem('fractais.screenshots')) || 0) + 1;
    localStorage.setItem('fractais.screenshots', String(n));
    var name = 'fractais-' + String(n).padStart(3, '0') + '.png';
    picture.toBlob(function(blob) {
      download(blob, name);
      say(words.text('pictureSaved', name));
    }, 'image/png');
  });

  // Again from the intro, once the files are stored (they stay).
  restartButton.addEventListener('click', function() {
    restartButton.disabled = true;
    (function reload() {
      if (syncing) setTimeout(reload, 50);
      else location.reload();
    })();
  });

  // ---- the store ----------------------------------------------------------------------

  // The data files the program makes (and the only names it opens).
  var dataName = /^(mand|julia)\.(0|[1-9][0-9]{0,2})$/;
  // The program's folder, and each file's key in the store.
  var kFolder = '/dados/';
  var urls = [];
  function storedFiles() {
    var FS = Module.fractaisFS();
    return FS.readdir('/dados').filter(function(name) {
      return dataName.test(name) && FS.isFile(FS.stat(kFolder + name).mode);
    }).sort();
  }
  // Each a download link.
  function refreshLinks() {
    var FS = Module.fractaisFS();
    urls.forEach(URL.revokeObjectURL);
    urls = [];
    links.textContent = '';
    storedFiles().forEach(function(name) {
      var bytes = FS.readFile(kFolder + name);
      var url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      urls.push(url);
      var li = document.createElement('li');
      var a = document.createElement('a');
      a.href = url;
      a.download = name;
      a.textContent = name;
      li.appendChild(a);
      links.appendChild(li);
    });
  }

  // Every tab of the site (and the installed app's window) shares one store. A tab saves
  // only the files it wrote or deleted itself, file by file, never its whole folder over
  // the others' files; it then tells the other tabs, which take the new files into their
  // own folders (and so into their lists and their viewers).
  var tabs = typeof BroadcastChannel === 'function' ? new BroadcastChannel('fractais-store') : null;

  // The time stamp of each data file as this tab last knew it in the store: a file whose
  // stamp differs from it has been written here since.
  var stored = {}, storeRead = false;
  function stamps() {
    var FS = Module.fractaisFS(), out = {};
    storedFiles().forEach(function(name) {
      out[name] = FS.stat(kFolder + name).mtime.getTime();
    });
    return out;
  }
  function storeReady() {
    stored = stamps();
    storeRead = true;
    refreshLinks();
  }

  // Files imported but not yet stored, with what they replaced (null for none): an
  // import the store cannot take is taken back.
  var imported = {};

  // Saves what this tab changed, one save at a time, in one transaction: a file that
  // another tab has stored since in a newer version stays as it is, and a file is
  // removed only in the version this tab knew. A save that fails (the store is full),
  // or never ends, is reported on the status line and the next save goes ahead.
  var kStoreTimeoutMs = 20000;
  var syncing = null, again = false;
  function syncFiles() {
    page.closedMs = performance.now();
    if (syncing) { again = true; return; }
    var FS = Module.fractaisFS(), now = stamps();
    var save = {
      stamps: now,
      written: Object.keys(now).filter(function(n) { return stored[n] !== now[n]; }).sort(),
      removed: Object.keys(stored).filter(function(n) { return !(n in now); }).sort(),
      over: false,
    };
    save.pending = save.written.concat(save.removed);
    syncing = save;
    save.timer = setTimeout(function() { saved(save, 'timeout'); }, kStoreTimeoutMs);
    if (!save.pending.length) { saved(save, null); return; }
    // The bytes as they are now: the program may write again before the store answers.
    var entries = {};
    save.written.forEach(function(n) {
      var st = FS.stat(kFolder + n);
      entries[n] = { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(kFolder + n) };
    });
    var known = Object.assign({}, stored);
    Module.fractaisStore(function(err, db) {
      if (err) { saved(save, err); return; }
      var t;
      try {
        t = db.transaction([Module.fractaisStoreName()], 'readwrite');
      } catch (e) {
        saved(save, e);
        return;
      }
      t.oncomplete = function() { saved(save, null); };
      t.onabort = function() { saved(save, t.error || 'abort'); };
      var files = t.objectStore(Module.fractaisStoreName());
      save.written.forEach(function(n) {
        files.get(kFolder + n).onsuccess = function(e) {
          var there = e.target.result;
          if (!there || there.timestamp.getTime() <= now[n]) files.put(entries[n], kFolder + n);
        };
      });
      save.removed.forEach(function(n) {
        files.get(kFolder + n).onsuccess = function(e) {
          var there = e.target.result;
          if (there && there.timestamp.getTime() === known[n]) files.delete(kFolder + n);
        };
      });
    });
  }
  function saved(save, err) {
    if (save.over) return;
    save.over = true;
    clearTimeout(save.timer);
    syncing = null;
    if (err) {
      storeFailed(save.pending, err);
      ++page.storeFailures;
    } else {
      save.written.forEach(function(n) {
        stored[n] = save.stamps[n];
        delete imported[n];
      });
      save.removed.forEach(function(n) { delete stored[n]; });
      if (tabs && save.pending.length) tabs.postMessage({ names: save.pending });
      ++page.stores;
    }
    refreshLinks();
    if (again) { again = false; syncFiles(); }
  }
  function storeFailed(names, err) {
    var FS = Module.fractaisFS();
    var full = err && (err.name === 'QuotaExceededError' || /quota/i.test(String(err.message)));
    var why = full ? words.text('storeFull')
            : err === 'timeout' ? words.text('storeSilent')
            : words.text('storeFailed', err.name || err);
    console.warn('fractais: the files could not be stored:', err);
    names.forEach(function(n) {
      if (!(n in imported)) return;
      if (imported[n]) FS.writeFile(kFolder + n, imported[n]);
      else FS.unlink(kFolder + n);
      delete imported[n];
    });
    var list = names.length ? names.join(', ') : words.text('theFiles');
    say(words.text(names.length === 1 ? 'oneNotSaved' : 'manyNotSaved', list, why), 15000);
  }

  // What other tabs stored: the files named (or, with none named, every stored file)
  // are read from the store and taken where they are newer than this tab's own.
  function readStore(names) {
    if (!storeRead) return;
    Module.fractaisStore(function(err, db) {
      if (err) return;
      var t = db.transaction([Module.fractaisStoreName()], 'readonly');
      var files = t.objectStore(Module.fractaisStoreName()), found = {};
      if (names) {
        names.forEach(function(n) {
          files.get(kFolder + n).onsuccess = function(e) { found[n] = e.target.result || null; };
        });
      } else {
        Object.keys(stored).forEach(function(n) { found[n] = null; });
        files.openCursor().onsuccess = function(e) {
          var c = e.target.result;
          if (!c) return;
          var key = String(c.key);
          if (key.indexOf(kFolder) === 0) found[key.slice(kFolder.length)] = c.value;
          c.continue();
        };
      }
      t.oncomplete = function() { merge(found); };
    });
  }
  function merge(found) {
    var FS = Module.fractaisFS(), mine = stamps(), changed = false;
    Object.keys(found).forEach(function(n) {
      if (!dataName.test(n)) return;
      var entry = found[n], path = kFolder + n;
      if (entry && entry.contents) {
        var t = entry.timestamp.getTime();
        if (n in mine && mine[n] >= t) return;  // this tab's own is as new or newer
        FS.writeFile(path, entry.contents);
        FS.utime(path, t, t);
        stored[n] = t;
        delete imported[n];
      } else if (!entry && n in mine && mine[n] === stored[n]) {
        FS.unlink(path);  // deleted by another tab, and not written here since
        delete stored[n];
      } else {
        return;
      }
      changed = true;
    });
    if (changed) refreshLinks();
  }
  if (tabs) tabs.onmessage = function(e) { if (e.data && Array.isArray(e.data.names)) readStore(e.data.names); };
  // A page kept asleep in the browser's history heard nothing meanwhile.
  window.addEventListener('pageshow', function(e) { if (e.persisted) readStore(null); });

  // ---- imports ------------------------------------------------------------------------

  // Copies chosen mand.N / julia.N files into the store, each on its own: a file the
  // page cannot take is named with the reason, and the others go in.
  var kLargestImport = 1024 * 1024;  // no file the program makes comes near it
  function importOne(f) {
    if (!dataName.test(f.name))
      return Promise.resolve(words.text('badName', f.name));
    if (f.size > kLargestImport)
      return Promise.resolve(words.text('tooLarge', f.name, f.size));
    return f.arrayBuffer().then(function(data) {
      var FS = Module.fractaisFS(), path = kFolder + f.name;
      if (!(f.name in imported)) imported[f.name] = FS.analyzePath(path).exists ? FS.readFile(path) : null;
      FS.writeFile(path, new Uint8Array(data));
      return null;
    }, function(err) {
      return words.text('unreadable', f.name, err && err.name || err);
    });
  }
  picker.addEventListener('change', function() {
    var files = Array.prototype.slice.call(picker.files);
    picker.value = '';
    Promise.all(files.map(importOne)).then(function(refused) {
      refused = refused.filter(Boolean);
      note.textContent = refused.length ? words.text('notImported') + '\n' + refused.join('\n') : '';
      if (refused.length < files.length) syncFiles();
    });
  });
  byId('import-button').addEventListener('click', function() { picker.click(); });

  // ---- the program's side -------------------------------------------------------------

  var ended = false;
  var page = {
    firstFrameMs: null,  // performance.now() of the first frame shown
    stores: 0,           // saves of the store so far
    storeFailures: 0,    // and saves that failed
    pressMs: null,       // performance.now() of the last press on the canvas
    closedMs: null,      // and of the last file closed by the program
    toneHeard: false,    // whether the speaker has sounded
    frame: frame,        // the screen as the program shows it, 640 x 480
    present: function(rgba) {
      image.data.set(rgba);
      frameContext.putImageData(image, 0, 0);
      draw();
      if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
    },
    syncFiles: syncFiles,
    storeReady: storeReady,
    rightArmed: showArmed,
    shutdown: function() {
      ended = true;
      frameContext.fillStyle = '#000';
      frameContext.fillRect(0, 0, 640, 480);
      draw();
      showView(1, 0, 0);
      viewSettled();
      if (audio) audio.close();
      showArmed(false);
      restartButton.hidden = false;
    },
  };

  window.Module = {
    print: print,
    printErr: function(text) { console.warn(text); },
    fractaisPage: page,
    onExit: function(code) { page.exitCode = code; },
  };

  // Installable, and after one visit it starts with no network (sw.js keeps the site).
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
})();
