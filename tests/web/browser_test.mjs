// The explorer in a real browser, driven as a user drives it, against the desktop program
// run headless for the same clicks.
//
// usage: node browser_test.mjs SITE PROGRAM NODE_MODULES_DIR
//   SITE              the folder make web builds (index.html, fractais.js, ...)
//   PROGRAM           the native program (run headless with FRACTAIS_SCRIPT)
//   NODE_MODULES_DIR  the folder holding node_modules/playwright-core
//
// It serves SITE with Python's http.server on 127.0.0.1, drives Debian's chromium (found
// on PATH) and prints the figures it measured. Exit code 0 when every check passed.
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const [site, programArg, modules] = process.argv.slice(2);
if (!site || !programArg || !modules) {
  console.error('usage: node browser_test.mjs SITE PROGRAM NODE_MODULES_DIR');
  process.exit(2);
}
const program = path.resolve(programArg);
const { chromium } = createRequire(path.resolve(modules) + '/')('playwright-core');

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) ++failures;
}
// A speed figure against its bound: reported (for the README), never failed on, since the
// time a run takes depends on what else the machine is doing.
function figure(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'SLOW'} ${what}${detail ? ': ' + detail : ''}`);
}

// ---- the desktop program, headless -------------------------------------------------

// A click as the whole-program tests write it: move, a moment, press, hold, release.
function click(x, y, holdMs = 20, afterMs = 300, button = 'left') {
  return `move ${x} ${y}\nwait 20\ndown ${button}\nwait ${holdMs}\nup ${button}\nwait ${afterMs}\n`;
}
const kAtMenu = 'wait 2100\n';
const kEnterMandelbrot = click(190, 144);
const kEnterViewer = click(190, 190);
const kEnterJulia = click(190, 235);
const kPickOnMap = click(452, 223, 50, 100);
const kRenderJulia = click(160, 213, 20, 5000);
const kStepDown = click(310, 430);
const kRender = click(250, 210, 20, 5000);
const kLeave = click(7, 5);
const kViewerUp = click(120, 425);
const kViewerShowLeft = click(150, 200, 20, 500);
const kAway = 'move 600 470\nwait 100\n';

// Runs the program in a fresh folder (holding `files`) under `script`; gives the folder
// and the wall-clock seconds the run took. A script that leaves the program running ends
// with code 124 once its minute of grace is over, which `unfinished` accepts.
function runHeadless(script, files = {}, unfinished = false) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fractais-web-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  const start = process.hrtime.bigint();
  const r = spawnSync(program, [], {
    cwd: dir, env: { ...process.env, FRACTAIS_SCRIPT: 'script.txt' }, encoding: 'utf8',
  });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (r.status !== 0 && !(unfinished && r.status === 124))
    throw new Error(`headless run ended with ${r.status ?? r.error}: ${r.stderr}`);
  return { dir, seconds };
}

// The RGB pixels of an 8-bit RGB PNG (what the headless `shot` writes).
function decodePng(file) {
  const data = fs.readFileSync(file);
  let pos = 8, width = 0, height = 0;
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos), type = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error('not 8-bit RGB');
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * 3, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1);
    for (let i = 0; i < stride; ++i) {
      const a = i >= 3 ? out[y * stride + i - 3] : 0, b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= 3 && y > 0 ? out[(y - 1) * stride + i - 3] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + i] = v & 255;
    }
  }
  return { width, height, rgb: out };
}

// The screen as the headless program shows it after `script`.
function headlessShot(script, files = {}) {
  const { dir } = runHeadless(script + 'shot shot.png\n', files, true);
  return decodePng(path.join(dir, 'shot.png')).rgb;
}

// Pixels of the rectangle (x0, y0, w, h) where two 640 x 480 RGB screens differ.
function differing(a, b, [x0, y0, w, h] = [0, 0, 640, 480]) {
  let n = 0;
  for (let y = y0; y < y0 + h; ++y)
    for (let x = x0; x < x0 + w; ++x) {
      const i = (y * 640 + x) * 3;
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
    }
  return n;
}

// ---- the page -----------------------------------------------------------------------

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(':'))
    for (const name of names) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {}
    }
  throw new Error(`none of ${names.join(', ')} on PATH`);
}

// Python's http.server on a free port of 127.0.0.1.
function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1'],
                         { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /port (\d+)/.exec(seen);
      if (m) resolve({ server, url: `http://127.0.0.1:${m[1]}/` });
    });
    server.on('exit', (code) => reject(new Error(`http.server ended with ${code}`)));
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

class Explorer {
  constructor(page) { this.page = page; }

  async box() { return this.page.locator('#screen').boundingBox(); }

  // Program pixel (x, y) as a page position: the centre of the pixel on the canvas.
  async at(x, y) {
    const b = await this.box();
    return [b.x + (x + 0.5) * b.width / 640, b.y + (y + 0.5) * b.height / 480];
  }

  async move(x, y) {
    await this.page.mouse.move(...await this.at(x, y));
    await sleep(20);
  }

  async click(x, y, holdMs = 20, afterMs = 300, button = 'left') {
    await this.move(x, y);
    await this.page.mouse.down({ button });
    await sleep(holdMs);
    await this.page.mouse.up({ button });
    await sleep(afterMs);
  }

  // The canvas as RGB.
  async screen() {
    const rgba = await this.page.evaluate(() => {
      const c = document.getElementById('screen');
      return Array.from(c.getContext('2d').getImageData(0, 0, 640, 480).data);
    });
    const rgb = Buffer.alloc(640 * 480 * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i];
      rgb[j + 1] = rgba[i + 1];
      rgb[j + 2] = rgba[i + 2];
    }
    return rgb;
  }

  // Waits until the canvas shows `expected` in `rect`; gives the pixels still differing.
  async waitForScreen(expected, rect, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    let n;
    for (;;) {
      n = differing(await this.screen(), expected, rect);
      if (n === 0 || Date.now() > end) return n;
      await sleep(100);
    }
  }

  // How many times the page has saved the store, and the stored files' bytes.
  async stores() { return this.page.evaluate(() => Module.fractaisPage.stores); }
  async waitForStore(after, timeoutMs) {
    const end = Date.now() + timeoutMs;
    while ((await this.stores()) <= after) {
      if (Date.now() > end) throw new Error('no file was stored');
      await sleep(20);
    }
  }
  async download(name) {
    const link = this.page.locator('#links a', { hasText: name });
    if ((await link.count()) === 0) return null;
    const bytes = await link.evaluate(async (a) =>
      Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer())));
    return Buffer.from(bytes);
  }
}

// ---- the run ------------------------------------------------------------------------

const { server, url } = await serve(site);
// A small /dev/shm (a container) must not end the browser; root runs it without its sandbox.
const args = ['--disable-dev-shm-usage'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({
  executablePath: findOnPath(['chromium', 'chromium-browser', 'google-chrome']),
  args,
});
const figures = {};
try {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1100 } });
  // The notices the program hands the page, recorded on the way to whatever function the
  // page itself sets as globalThis.fractaisNotice.
  await context.addInitScript(() => {
    globalThis.noticesSeen = [];
    let pages = null;
    Object.defineProperty(globalThis, 'fractaisNotice', {
      configurable: true,
      get() {
        return (text) => {
          globalThis.noticesSeen.push(text);
          if (typeof pages === 'function') pages(text);
        };
      },
      set(f) { pages = f; },
    });
  });
  const page = await context.newPage();
  page.on('pageerror', (e) => check(false, 'no error on the page', e.message));
  const ui = new Explorer(page);

  // The intro, then the menu.
  await page.goto(url);
  const intro = headlessShot('wait 1000\n');
  check(await ui.waitForScreen(intro, undefined, 3000) === 0, 'the intro appears');
  figures.firstFrameMs = await page.evaluate(() => Module.fractaisPage.firstFrameMs);
  figure(figures.firstFrameMs !== null && figures.firstFrameMs < 1000,
         'first frame within 1 s of navigation', `${figures.firstFrameMs?.toFixed(0)} ms`);
  const look = await page.evaluate(() => {
    const c = document.getElementById('screen'), style = getComputedStyle(c);
    return { width: c.getBoundingClientRect().width * devicePixelRatio,
             height: c.getBoundingClientRect().height * devicePixelRatio,
             rendering: style.imageRendering, cursor: style.cursor };
  });
  check(look.width % 640 === 0 && look.width / 640 === look.height / 480 &&
        look.rendering === 'pixelated' && look.cursor === 'none',
        'the canvas is scaled by a whole number, pixelated, without the browser\'s pointer',
        JSON.stringify(look));
  const menu = headlessShot(kAtMenu);
  check(await ui.waitForScreen(menu, undefined, 5000) === 0, 'the menu follows the intro');

  // The idle menu costs the browser next to nothing.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const t0 = await task(), w0 = Date.now();
  await sleep(5000);
  figures.idleBusy = (await task() - t0) / ((Date.now() - w0) / 1000);
  figure(figures.idleBusy < 0.05, 'idle menu under 5 % main-thread busy',
         `${(figures.idleBusy * 100).toFixed(2)} %`);

  // The Mandelbrot screen; step 1; a rendering of the start window.
  await ui.click(190, 144);
  const mandScreen = headlessShot(kAtMenu + kEnterMandelbrot);
  check(await ui.waitForScreen(mandScreen) === 0, 'a click opens the Mandelbrot screen');
  await ui.click(310, 430);
  // The rendering three times (each writes the same file): the best time counts.
  const renderings = [];
  for (let k = 0; k < 3; ++k) {
    const before = await ui.stores();
    await ui.click(250, 210, 20, 0);
    await ui.waitForStore(before, 120000);
    renderings.push(await page.evaluate(() =>
      (Module.fractaisPage.closedMs - Module.fractaisPage.pressMs) / 1000));
    await sleep(300);
  }
  figures.webRenderS = Math.min(...renderings);

  // The same rendering natively: the run with it less the run without, the best of three.
  const best = (script) => Math.min(...[0, 1, 2].map(() => runHeadless(script).seconds));
  const renderScript = kAtMenu + kEnterMandelbrot + kStepDown + kRender + kLeave + kLeave;
  const rendered = runHeadless(renderScript);
  figures.nativeRenderS = Math.max(0.001, best(renderScript) -
                                   best(kAtMenu + kEnterMandelbrot + kStepDown + kLeave + kLeave));
  const desktopMand = fs.readFileSync(path.join(rendered.dir, 'mand.2'));
  const webMand = await ui.download('mand.2');
  check(webMand !== null, 'the download link mand.2 appears');
  check(webMand !== null && webMand.equals(desktopMand),
        'mand.2 has the bytes of the desktop program\'s',
        webMand ? `${webMand.length} bytes against ${desktopMand.length}` : '');
  figure(figures.webRenderS <= 3 * figures.nativeRenderS,
         'step-1 rendering within 3 x the native headless time',
         `${figures.webRenderS.toFixed(3)} s against ${figures.nativeRenderS.toFixed(3)} s`);

  // A second rendering, aborted with the right button: held down before the click that
  // starts it, it makes the first point the last.
  await sleep(500);
  await page.evaluate(() => {
    window.menus = { asked: 0, shown: 0 };
    window.addEventListener('contextmenu', (e) => {
      ++window.menus.asked;
      if (!e.defaultPrevented) ++window.menus.shown;
    });
  });
  const beforeAbort = await ui.stores();
  await ui.move(250, 210);
  await page.mouse.down({ button: 'right' });
  await sleep(20);
  await ui.click(250, 210, 20, 20);
  await page.mouse.up({ button: 'right' });
  await ui.waitForStore(beforeAbort, 20000);
  const aborted = await ui.download('mand.2');
  const kAbort = 'move 250 210\nwait 20\ndown right\nwait 20\n' + click(250, 210, 20, 20) +
                 'up right\nwait 1000\n';
  const desktopAborted = fs.readFileSync(path.join(runHeadless(
    kAtMenu + kEnterMandelbrot + kStepDown + kRender + kAbort + kLeave + kLeave).dir, 'mand.2'));
  check(aborted !== null && aborted.equals(desktopAborted) && aborted.length < desktopMand.length,
        'the right button aborts a rendering as on the desktop',
        aborted ? `${aborted.length} bytes against ${desktopAborted.length}` : 'no file');
  const menus = await page.evaluate(() => window.menus);
  check(menus.asked > 0 && menus.shown === 0, 'the right button opens no context menu',
        JSON.stringify(menus));

  // A zoom into the boundary near -0.75 + 0.10i (corners 2 pixels apart: a window 0.02
  // wide), rendered at step 1: counts of every kind, as on the desktop.
  await ui.click(30, 392, 20, 500);
  await ui.click(225, 220);
  await ui.click(227, 222, 20, 600, 'right');
  const beforeZoomed = await ui.stores();
  await ui.click(250, 300, 20, 0);
  await ui.waitForStore(beforeZoomed, 60000);
  const zoomed = await ui.download('mand.2');
  const kZoom = click(30, 392, 20, 500) + click(225, 220) + click(227, 222, 20, 600, 'right');
  const desktopZoomed = fs.readFileSync(path.join(runHeadless(
    kAtMenu + kEnterMandelbrot + kStepDown + kRender + kAbort + kZoom + click(250, 300, 20, 5000) +
    kLeave + kLeave).dir, 'mand.2'));
  check(zoomed !== null && zoomed.equals(desktopZoomed) &&
        zoomed.readInt16LE(2) === -76 && zoomed.readInt16LE(4) === 9,
        'a zoomed rendering has the bytes of the desktop program\'s',
        zoomed ? `${zoomed.length} bytes, window ${[1, 2, 3, 4].map((k) => zoomed.readInt16LE(2 * k))}`
               : 'no file');

  // The Julia screen: a constant picked on the map, a rendering at step 2.
  await ui.click(7, 5);
  await ui.click(190, 235);
  await ui.click(452, 223, 50, 100);
  const beforeJulia = await ui.stores();
  await ui.click(160, 213, 20, 0);
  await ui.waitForStore(beforeJulia, 60000);
  const webJulia = await ui.download('julia.2');
  const desktopJulia = fs.readFileSync(path.join(runHeadless(
    kAtMenu + kEnterMandelbrot + kLeave + kEnterJulia + kPickOnMap + kRenderJulia + kLeave +
    kLeave).dir, 'julia.2'));
  check(webJulia !== null && webJulia.equals(desktopJulia),
        'julia.2 picked on the map has the bytes of the desktop program\'s',
        webJulia ? `${webJulia.length} bytes against ${desktopJulia.length}` : 'no file');
  check(await page.evaluate(() => Module.fractaisPage.toneHeard), 'the renderings beep');
  const told = await page.evaluate(() => globalThis.noticesSeen);
  const saved = 'mand.2 guardado: 90 000 pontos';
  const expectedNotices = [saved, saved, saved,
    'mand.2 interrompido: 1 de 90 000 pontos (o anterior foi substituído)', saved,
    'julia.2 guardado: 22 500 pontos'];
  check(JSON.stringify(told) === JSON.stringify(expectedNotices),
        'every rendering is told to the page as globalThis.fractaisNotice(text)',
        JSON.stringify(told));
  await ui.click(7, 5);

  // Files made on a desktop, imported through the picker, are stored and offered back.
  const importedName = 'julia.7';
  const beforeImport = await ui.stores();
  await page.locator('#import').setInputFiles([
    { name: importedName, mimeType: 'application/octet-stream', buffer: desktopJulia },
    { name: 'notas.txt', mimeType: 'text/plain', buffer: Buffer.from('x') }]);
  await ui.waitForStore(beforeImport, 10000);
  const imported = await ui.download(importedName);
  const names = await page.locator('#links a').allInnerTexts();
  const note = await page.locator('#note').innerText();
  check(imported !== null && imported.equals(desktopJulia) && !names.includes('notas.txt') &&
        note.includes('notas.txt'),
        'an imported data file is stored and offered for download, another name is said and ' +
        'passed over', `links ${names.join(' ')}; note "${note}"`);

  // After a reload the viewer shows the stored file (the zoomed one) as the desktop shows
  // the same file.
  await page.reload();
  await sleep(2300);
  await ui.click(190, 190);
  await ui.click(120, 425);
  await ui.click(120, 425);
  await ui.click(150, 200, 20, 500);
  await ui.move(600, 470);
  const viewing = kAtMenu + kEnterViewer + kViewerUp + kViewerUp + kViewerShowLeft + kAway;
  const stored = { 'mand.2': zoomed ?? desktopZoomed };
  check(await ui.waitForScreen(headlessShot(viewing, stored), [10, 63, 300, 300]) === 0,
        'after a reload the viewer shows the stored mand.2 as the desktop does');

  // Quit: the menu, then the credit lines on the page and a black canvas.
  await ui.click(7, 5);
  const back = await ui.waitForScreen(headlessShot(viewing + kLeave, stored));
  check(back === 0, 'quit returns to the menu', back ? `${back} pixels differ` : '');
  await ui.click(7, 5, 20, 0);
  let credits = '';
  for (const end = Date.now() + 5000; Date.now() < end && !/1994/.test(credits); await sleep(50))
    credits = await page.locator('#console').innerText();
  check(/Explorador de Fractais/.test(credits) && /PROJECTO FRACTAIS, Lisboa, 1994/.test(credits),
        'the credit lines are on the page after the program ends', JSON.stringify(credits));
  const black = Buffer.alloc(640 * 480 * 3);
  check(differing(await ui.screen(), black) === 0, 'the canvas is black after the end');
  // A double click on the credit lines over the canvas selects nothing.
  await page.mouse.dblclick(...await ui.at(40, 4));
  const selected = await page.evaluate(() => window.getSelection().toString());
  check(selected === '', 'a double click selects nothing', JSON.stringify(selected));
} finally {
  await browser.close();
  server.kill();
}

console.log(`figures: ${JSON.stringify(figures)}`);
console.log(failures === 0 ? 'all browser checks passed' : `${failures} browser check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
