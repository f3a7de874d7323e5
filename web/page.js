// The page around the program: the canvas as large as the window lets it be, the speaker,
// the console lines after the program ends, the status line for the program's notices,
// the page's buttons, and the data files kept in the browser's store.
'use strict';
(function() {
  var byId = function(id) { return document.getElementById(id); };
  var canvas = byId('screen');
  var box = byId('screen-box');
  var pageBox = byId('page');
  var consoleText = byId('console');
  var links = byId('links');
  var picker = byId('import');
  var note = byId('note');
  var statusLine = byId('status');
  var rightButton = byId('right-button');
  var restartButton = byId('restart');
  var context = canvas.getContext('2d', { alpha: false });
  var image = context.createImageData(640, 480);
  context.fillStyle = '#000';
  context.fillRect(0, 0, 640, 480);

  // ---- the layout ---------------------------------------------------------------------

  // The panel beside the canvas (its width and the gaps), or the room kept under it.
  var kMargin = 8, kGap = 12, kPanelWidth = 300, kUnderRoom = 140;

  // Device pixels per program pixel in a room of w x h CSS pixels: a whole number when at
  // least 2 fits, otherwise as much as fits (drawn pixelated).
  function scaleIn(w, h) {
    var ratio = window.devicePixelRatio || 1;
    var fit = Math.min(w * ratio / 640, h * ratio / 480);
    return fit >= 2 ? Math.floor(fit) : Math.max(fit, 0.1);
  }

  // The layout depends on the window only, never on what the panel holds, so that
  // nothing the panel shows moves the canvas.
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var width = document.documentElement.clientWidth, height = window.innerHeight;
    var scale, stacked = false;
    if (document.fullscreenElement === box) {
      scale = scaleIn(width, height);
    } else {
      var beside = scaleIn(width - 2 * kMargin - kGap - kPanelWidth, height - 2 * kMargin);
      var under = scaleIn(width - 2 * kMargin, height - 2 * kMargin - kUnderRoom);
      stacked = under > beside;
      scale = stacked ? under : beside;
    }
    var cssWidth = 640 * scale / ratio, cssHeight = 480 * scale / ratio;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    consoleText.style.fontSize = (14 * cssWidth / 640) + 'px';
    pageBox.classList.toggle('stacked', stacked);
    // Centred, on whole CSS pixels: the browser gives the pointer's position on the
    // canvas in whole CSS pixels from its corner. Beside the panel, centred in the
    // window's height too.
    var used = stacked ? cssWidth : cssWidth + kGap + kPanelWidth;
    pageBox.style.paddingLeft = Math.max(kMargin, Math.floor((width - used) / 2)) + 'px';
    byId('panel').style.width = (stacked ? Math.floor(cssWidth) : kPanelWidth) + 'px';
    pageBox.style.paddingTop = stacked ? kMargin + 'px'
        : Math.max(kMargin, Math.floor((height - cssHeight) / 2)) + 'px';
  }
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
      var frame = c.createImageData(640, 480);
      frame.data.set(Module.HEAPU8.subarray(at, at + 640 * 480 * 4));
      c.putImageData(frame, 0, 0);
    } else {
      c.drawImage(canvas, 0, 0);
    }
    var n = (Number(localStorage.getItem('fractais.screenshots')) || 0) + 1;
    localStorage.setItem('fractais.screenshots', String(n));
    var name = 'fractais-' + String(n).padStart(3, '0') + '.png';
    picture.toBlob(function(blob) {
      download(blob, name);
      say(name + ' guardado');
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
  var urls = [];
  function storedFiles() {
    var FS = Module.fractaisFS();
    return FS.readdir('/dados').filter(function(name) {
      return dataName.test(name) && FS.isFile(FS.stat('/dados/' + name).mode);
    }).sort();
  }
  // Each a download link.
  function refreshLinks() {
    var FS = Module.fractaisFS();
    urls.forEach(URL.revokeObjectURL);
    urls = [];
    links.textContent = '';
    storedFiles().forEach(function(name) {
      var bytes = FS.readFile('/dados/' + name);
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

  // What the store holds of each file (its time stamp), to tell which ones a failed save
  // left out.
  var stored = {};
  function stamps() {
    var FS = Module.fractaisFS(), out = {};
    FS.readdir('/dados').forEach(function(name) {
      if (name === '.' || name === '..') return;
      out[name] = FS.stat('/dados/' + name).mtime.getTime();
    });
    return out;
  }
  function storeReady() {
    stored = stamps();
    refreshLinks();
  }

  // Files imported but not yet stored, with what they replaced (null for none): an
  // import the store cannot take is taken back.
  var imported = {};

  // Saves the folder into the store, one save at a time. A save that fails (the store
  // is full), or never ends (an aborted transaction is not answered), is reported on
  // the status line and the next save goes ahead.
  var kStoreTimeoutMs = 20000;
  var syncing = null, again = false;
  function syncFiles() {
    page.closedMs = performance.now();
    if (syncing) { again = true; return; }
    var now = stamps();
    var save = {
      stamps: now,
      pending: Object.keys(now).filter(function(n) { return stored[n] !== now[n]; }).sort(),
      over: false,
    };
    syncing = save;
    save.timer = setTimeout(function() { saved(save, 'timeout'); }, kStoreTimeoutMs);
    Module.fractaisFS().syncfs(false, function(err) { saved(save, err); });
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
      stored = save.stamps;
      save.pending.forEach(function(n) { delete imported[n]; });
      ++page.stores;
    }
    refreshLinks();
    if (again) { again = false; syncFiles(); }
  }
  function storeFailed(names, err) {
    var FS = Module.fractaisFS();
    var full = err && (err.name === 'QuotaExceededError' || /quota/i.test(String(err.message)));
    var why = full ? 'o armazenamento do navegador está cheio'
            : err === 'timeout' ? 'o armazenamento do navegador não respondeu'
            : 'o armazenamento do navegador falhou (' + (err.name || err) + ')';
    console.warn('fractais: the files could not be stored:', err);
    names.forEach(function(n) {
      if (!(n in imported)) return;
      if (imported[n]) FS.writeFile('/dados/' + n, imported[n]);
      else FS.unlink('/dados/' + n);
      delete imported[n];
    });
    var list = names.length ? names.join(', ') : 'Os ficheiros';
    say(list + (names.length > 1 ? ' não foram guardados: ' : ' não foi guardado: ') + why, 15000);
  }

  // ---- imports ------------------------------------------------------------------------

  // Copies chosen mand.N / julia.N files into the store, each on its own: a file the
  // page cannot take is named with the reason, and the others go in.
  var kLargestImport = 1024 * 1024;  // no file the program makes comes near it
  function importOne(f) {
    if (!dataName.test(f.name))
      return Promise.resolve(f.name + ': o nome não é mand.N nem julia.N (N de 0 a 999)');
    if (f.size > kLargestImport)
      return Promise.resolve(f.name + ': tem mais de 1 MiB (' + f.size + ' bytes)');
    return f.arrayBuffer().then(function(data) {
      var FS = Module.fractaisFS(), path = '/dados/' + f.name;
      if (!(f.name in imported)) imported[f.name] = FS.analyzePath(path).exists ? FS.readFile(path) : null;
      FS.writeFile(path, new Uint8Array(data));
      return null;
    }, function(err) {
      return f.name + ': não foi possível ler o ficheiro (' + (err && err.name || err) + ')';
    });
  }
  picker.addEventListener('change', function() {
    var files = Array.prototype.slice.call(picker.files);
    picker.value = '';
    Promise.all(files.map(importOne)).then(function(refused) {
      refused = refused.filter(Boolean);
      note.textContent = refused.length ? 'Não importados:\n' + refused.join('\n') : '';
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
    present: function(rgba) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
    },
    syncFiles: syncFiles,
    storeReady: storeReady,
    // A save that the store aborted (its transaction), which IDBFS never answers.
    storeAborted: function(err) { if (syncing) saved(syncing, err || 'abort'); },
    rightArmed: showArmed,
    shutdown: function() {
      ended = true;
      context.fillStyle = '#000';
      context.fillRect(0, 0, 640, 480);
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
