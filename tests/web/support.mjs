// What the browser test's cases share: the checks, the desktop program run headless for
// the same clicks, PNG decoding, the site's server, and the page driven as a user drives
// it.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

export const state = { failures: 0, program: null };

export function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) ++state.failures;
}
// A speed figure against its bound: reported (for the README), never failed on, since the
// time a run takes depends on what else the machine is doing.
export function figure(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'SLOW'} ${what}${detail ? ': ' + detail : ''}`);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- the desktop program, headless -------------------------------------------------

// A click as the whole-program tests write it: move, a moment, press, hold, release.
export function click(x, y, holdMs = 20, afterMs = 300, button = 'left') {
  return `move ${x} ${y}\nwait 20\ndown ${button}\nwait ${holdMs}\nup ${button}\nwait ${afterMs}\n`;
}
export const kAtMenu = 'wait 2100\n';
export const kEnterMandelbrot = click(190, 144);
export const kEnterViewer = click(190, 190);
export const kEnterJulia = click(190, 235);
export const kStepDown = click(310, 430);
export const kRender = click(250, 210, 20, 5000);
export const kLeave = click(7, 5);
export const kAway = 'move 600 470\nwait 100\n';

// Runs the program in a fresh folder (holding `files`) under `script`; gives the folder
// and the wall-clock seconds the run took. A script that leaves the program running ends
// with code 124 once its minute of grace is over, which `unfinished` accepts.
export function runHeadless(script, files = {}, unfinished = false) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'fractais-web-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  const start = process.hrtime.bigint();
  const r = spawnSync(state.program, [], {
    cwd: dir, env: { ...process.env, FRACTAIS_SCRIPT: 'script.txt' }, encoding: 'utf8',
  });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (r.status !== 0 && !(unfinished && r.status === 124))
    throw new Error(`headless run ended with ${r.status ?? r.error}: ${r.stderr}`);
  return { dir, seconds };
}

// The file `name` the program leaves after `script`.
export function headlessFile(script, name, files = {}) {
  return fs.readFileSync(path.join(runHeadless(script, files).dir, name));
}

// The pixels of an 8-bit RGB or RGBA PNG as RGB (what the headless `shot` and a canvas
// write).
export function decodePng(data) {
  let pos = 8, width = 0, height = 0, channels = 3;
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos), type = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0)
        throw new Error('not 8-bit RGB or RGBA');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? out[(y - 1) * stride + i - channels] : 0;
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
  if (channels === 3) return { width, height, rgb: out };
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < out.length; i += 4, j += 3) out.copy(rgb, j, i, i + 3);
  return { width, height, rgb };
}

// The screen as the headless program shows it after `script`.
export function headlessShot(script, files = {}) {
  const { dir } = runHeadless(script + 'shot shot.png\n', files, true);
  return decodePng(fs.readFileSync(path.join(dir, 'shot.png'))).rgb;
}

// Pixels of the rectangle (x0, y0, w, h) where two 640 x 480 RGB screens differ.
export function differing(a, b, [x0, y0, w, h] = [0, 0, 640, 480]) {
  let n = 0;
  for (let y = y0; y < y0 + h; ++y)
    for (let x = x0; x < x0 + w; ++x) {
      const i = (y * 640 + x) * 3;
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
    }
  return n;
}

// ---- the page -----------------------------------------------------------------------

export function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(':'))
    for (const name of names) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch { /* not there, or not runnable: the next folder */ }
    }
  throw new Error(`none of ${names.join(', ')} on PATH`);
}

// The site served as make web-serve serves it (precompressed copies where the browser
// takes them), on a free port of 127.0.0.1.
export function serve(folder) {
  const script = path.join(path.dirname(new URL(import.meta.url).pathname), '../../web/serve.py');
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', script, folder, '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /port (\d+)/.exec(seen);
      if (m) resolve({ server, url: `http://127.0.0.1:${m[1]}/` });
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
}

export class Explorer {
  constructor(page) { this.page = page; }

  async box() { return this.page.locator('#screen').boundingBox(); }

  // Program pixel (x, y) as a page position. The browser tells the program the pointer's
  // position in whole CSS pixels from the canvas's corner, so the position is the first
  // whole one on the pixel (the canvas's corner is on a whole one).
  async at(x, y) {
    return (await this.reach(x, y)).css;
  }
  // ... and the pixel it reaches: another one where the canvas is drawn smaller than the
  // screen and no whole CSS pixel falls on the pixel asked for.
  async reach(x, y) {
    const b = await this.box();
    const sx = b.width / 640, sy = b.height / 480;
    const cx = Math.ceil(x * sx + 0.01), cy = Math.ceil(y * sy + 0.01);
    return { css: [b.x + cx, b.y + cy],
             pixel: [Math.min(639, Math.floor(cx / sx)), Math.min(479, Math.floor(cy / sy))] };
  }

  // A finger's tap on pixel (x, y), or the one nearest it that a tap reaches; gives the
  // click of the headless program's script on the pixel reached.
  async tap(x, y, afterMs = 300) {
    const r = await this.reach(x, y);
    await this.page.touchscreen.tap(...r.css);
    await sleep(afterMs);
    return click(...r.pixel, 20, afterMs);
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

  // A click with no move before it, as a script or an impatient user makes it.
  async instantClick(x, y, afterMs = 300) {
    await this.page.mouse.click(...await this.at(x, y));
    await sleep(afterMs);
  }

  // The screen the canvas shows, as RGB (passed as base64: an array of numbers this large
  // costs seconds). The canvas itself holds it enlarged.
  async screen() {
    const rgba = Buffer.from(await this.page.evaluate(() => {
      const data = Module.fractaisPage.frame.getContext('2d').getImageData(0, 0, 640, 480).data;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000)
        text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return btoa(text);
    }), 'base64');
    const rgb = Buffer.alloc(640 * 480 * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i];
      rgb[j + 1] = rgba[i + 1];
      rgb[j + 2] = rgba[i + 2];
    }
    return rgb;
  }

  // Waits until the canvas shows `expected` in `rect`; gives the pixels still differing.
  // The comparison is made in the page, against a copy of `expected` handed over once.
  async waitForScreen(expected, [x0, y0, w, h] = [0, 0, 640, 480], timeoutMs = 10000) {
    await this.page.evaluate((b64) => {
      window.expectedScreen = Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
    }, expected.toString('base64'));
    const end = Date.now() + timeoutMs;
    for (;;) {
      const n = await this.page.evaluate(([x0, y0, w, h]) => {
        const data = Module.fractaisPage.frame.getContext('2d').getImageData(0, 0, 640, 480).data;
        const e = window.expectedScreen;
        let n = 0;
        for (let y = y0; y < y0 + h; ++y)
          for (let x = x0; x < x0 + w; ++x) {
            const i = y * 640 + x;
            if (data[4 * i] !== e[3 * i] || data[4 * i + 1] !== e[3 * i + 1] ||
                data[4 * i + 2] !== e[3 * i + 2]) ++n;
          }
        return n;
      }, [x0, y0, w, h]);
      if (n === 0 || Date.now() > end) return n;
      await sleep(100);
    }
  }

  // How many times the page has saved the store, and the stored files' bytes.
  async stores() { return this.page.evaluate(() => Module.fractaisPage.stores); }
  async waitForStore(after, timeoutMs) {
    if (!(await this.waitFor(`Module.fractaisPage.stores > ${after}`, timeoutMs)))
      throw new Error('no file was stored');
  }
  // Waits until `expression` holds in the page; gives whether it did in time.
  async waitFor(expression, timeoutMs) {
    const end = Date.now() + timeoutMs;
    while (!(await this.page.evaluate(expression))) {
      if (Date.now() > end) return false;
      await sleep(20);
    }
    return true;
  }
  async download(name) {
    const link = this.page.locator('#links').getByText(name, { exact: true });
    if ((await link.count()) === 0) return null;
    const bytes = await link.evaluate(async (a) =>
      Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer())));
    return Buffer.from(bytes);
  }
  async links() { return this.page.locator('#links a').allInnerTexts(); }
}

// A new browser context (`options` as Playwright takes them; a browser asking for
// Portuguese unless they say otherwise) with the page at `url`, once the menu shows
// (`atMenu`: the pixels that still differ from it after 6 s).
export async function openPage(browser, url, options) {
  const context = await browser.newContext({ locale: 'pt-PT', ...options });
  const page = await context.newPage();
  page.on('pageerror', (e) => check(false, 'no error on the page', e.message));
  const ui = new Explorer(page);
  await page.goto(url);
  const atMenu = await ui.waitForScreen(headlessShot(kAtMenu), undefined, 6000);
  return { context, page, ui, atMenu };
}
