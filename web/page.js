// The page around the program: the canvas at a whole-number scale, the speaker, the
// console lines after the program ends, and the line of stored data files.
'use strict';
(function() {
  var canvas = document.getElementById('screen');
  var box = document.getElementById('screen-box');
  var consoleText = document.getElementById('console');
  var links = document.getElementById('links');
  var picker = document.getElementById('import');
  var context = canvas.getContext('2d', { alpha: false });
  var image = context.createImageData(640, 480);
  context.fillStyle = '#000';
  context.fillRect(0, 0, 640, 480);

  // The largest whole number of device pixels per program pixel that fits the window
  // above the files line.
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var room = document.getElementById('files').offsetHeight + 12;
    var scale = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / 640,
                                                (window.innerHeight - room) * ratio / 480)));
    canvas.style.width = (640 * scale / ratio) + 'px';
    canvas.style.height = (480 * scale / ratio) + 'px';
    consoleText.style.fontSize = (14 * scale / ratio) + 'px';
  }
  window.addEventListener('resize', layout);
  layout();

  // The right button belongs to the program; a double click selects nothing.
  box.addEventListener('contextmenu', function(e) { e.preventDefault(); });
  document.addEventListener('selectstart', function(e) { e.preventDefault(); });

  // The speaker: a square wave the program's module fills, started by the first click
  // (a browser lets a page make sound only after a gesture).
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
  canvas.addEventListener('mousedown', function() {
    page.pressMs = performance.now();
    startAudio();
  });

  // Console output after the program ends: the text, with the colour sequences of the
  // program's console turned into coloured text.
  var ansiColours = ['#000', '#a00', '#0a0', '#a50', '#00a', '#a0a', '#0aa', '#aaa'];
  var brightColours = ['#555', '#f55', '#5f5', '#ff5', '#55f', '#f5f', '#5ff', '#fff'];
  var colour = null;
  function print(text) {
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

  // The data files in the browser's store, each a download link.
  var dataName = /^(mand|julia)\.[-0-9]{1,3}$/;
  var urls = [];
  function storedFiles() {
    var FS = Module.fractaisFS();
    return FS.readdir('/dados').filter(function(name) {
      return dataName.test(name) && FS.isFile(FS.stat('/dados/' + name).mode);
    }).sort();
  }
  function refreshLinks() {
    var FS = Module.fractaisFS();
    urls.forEach(URL.revokeObjectURL);
    urls = [];
    links.textContent = '';
    storedFiles().forEach(function(name) {
      var bytes = FS.readFile('/dados/' + name);
      var url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      urls.push(url);
      var a = document.createElement('a');
      a.href = url;
      a.download = name;
      a.textContent = name;
      links.appendChild(a);
    });
  }

  // Saves the folder into the store, one save at a time.
  var syncing = false, again = false;
  function syncFiles() {
    page.closedMs = performance.now();
    if (syncing) { again = true; return; }
    syncing = true;
    Module.fractaisFS().syncfs(false, function(err) {
      if (err) console.warn('fractais: the files could not be stored:', err);
      syncing = false;
      refreshLinks();
      if (again) { again = false; syncFiles(); }
      else ++page.stores;
    });
  }

  // Copies chosen mand.N / julia.N files into the store; other names are said and passed
  // over (the program would never open them).
  var note = document.getElementById('note');
  picker.addEventListener('change', function() {
    var files = Array.prototype.slice.call(picker.files);
    var chosen = files.filter(function(f) { return dataName.test(f.name); });
    var passed = files.filter(function(f) { return !dataName.test(f.name); });
    note.textContent = passed.length === 0 ? '' : 'Não importados (o nome não é mand.N nem julia.N): ' +
        passed.map(function(f) { return f.name; }).join(', ');
    Promise.all(chosen.map(function(f) {
      return f.arrayBuffer().then(function(data) {
        Module.fractaisFS().writeFile('/dados/' + f.name, new Uint8Array(data));
      });
    })).then(function() {
      picker.value = '';
      syncFiles();
    });
  });

  var ended = false;
  var page = {
    firstFrameMs: null,  // performance.now() of the first frame shown
    stores: 0,           // saves of the store so far
    pressMs: null,       // performance.now() of the last button press on the canvas
    closedMs: null,      // and of the last file closed by the program
    toneHeard: false,    // whether the speaker has sounded
    present: function(rgba) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      if (page.firstFrameMs === null) page.firstFrameMs = performance.now();
    },
    syncFiles: syncFiles,
    storeReady: refreshLinks,
    shutdown: function() {
      ended = true;
      context.fillStyle = '#000';
      context.fillRect(0, 0, 640, 480);
      if (audio) audio.close();
    },
  };

  window.Module = {
    print: print,
    printErr: function(text) { console.warn(text); },
    fractaisPage: page,
    onExit: function(code) { page.exitCode = code; },
  };
})();
