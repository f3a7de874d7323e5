// The page at a phone's, a laptop's and a desktop's size: the canvas's size and its
// stability, the status line, the CSP, the keyboard, axe-core, the manifest and icons; a
// screenshot of each size is kept for a person to look at. And the picture drawn sharp at
// any size.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { check, decodePng, headlessShot, kAtMenu, openPage } from './support.mjs';

const kSizes = [
  { width: 390, height: 844, touch: true },
  { width: 1280, height: 720 },
  { width: 1920, height: 1080 },
];

// The canvas at each size (CSS pixels, device pixel ratio 1): the largest 4:3 area on
// whole pixels (a width that is a multiple of 4) that fits beside the panel (1280 x 720,
// 1920 x 1080) or above it (a phone), less the page's margins of 8 pixels.
function expectedCanvas({ width }) {
  return { 390: { width: 372, height: 279 }, 1280: { width: 936, height: 702 },
           1920: { width: 1416, height: 1062 } }[width];
}

export async function pageCases(browser, url, modules, screens) {
  const axeSource = fs.readFileSync(
    createRequire(path.resolve(modules) + '/').resolve('axe-core/axe.min.js'), 'utf8');
  fs.mkdirSync(screens, { recursive: true });
  for (const size of kSizes) {
    const name = `${size.width} x ${size.height}`;
    const { context, page, ui } = await openPage(browser, url, {
      viewport: { width: size.width, height: size.height },
      hasTouch: !!size.touch, isMobile: !!size.touch,
    });

    const box = await ui.box();
    const want = expectedCanvas(size);
    const rendering = await page.locator('#screen').evaluate((c) => getComputedStyle(c).imageRendering);
    // (Layout positions are multiples of 1/64 pixel.)
    check(Math.abs(box.width - want.width) < 0.05 && Math.abs(box.height - want.height) < 0.05 &&
          rendering === 'auto',
          `${name}: the canvas is as large as fits`, `${box.width} x ${box.height}, ${rendering}`);

    // Nothing the panel shows moves the canvas: a notice, an import's note, a new link.
    await page.evaluate(() => globalThis.fractaisNotice('mand.2 guardado: 90 000 pontos'));
    const status = page.locator('#status');
    const shown = await status.innerText();
    await page.locator('#import').setInputFiles([
      { name: 'mand.5', mimeType: 'application/octet-stream', buffer: Buffer.alloc(12) },
      { name: 'notas.txt', mimeType: 'text/plain', buffer: Buffer.from('x') }]);
    await page.locator('#links').getByText('mand.5', { exact: true }).waitFor({ timeout: 5000 });
    const after = await ui.box();
    check(JSON.stringify(after) === JSON.stringify(box) && shown === 'mand.2 guardado: 90 000 pontos' &&
          (await status.getAttribute('aria-live')) === 'polite' &&
          /notas\.txt/.test(await page.locator('#note').innerText()),
          `${name}: a notice on the status line, a note and a link leave the canvas where it is`,
          `"${shown}", ${JSON.stringify([box, after])}`);
    await page.screenshot({ path: path.join(screens, `page-${size.width}x${size.height}.png`) });

    // No serious or critical finding of axe-core.
    const findings = await page.evaluate(axeSource + `
      ;axe.run(document, { resultTypes: ['violations'] }).then((r) => r.violations
        .filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', ')))`);
    check(findings.length === 0, `${name}: axe-core finds nothing serious or critical`,
          findings.join('; '));

    if (size.width === 1280) await pageHeadCases(page, url);
    await context.close();
  }
}

// What the page declares and offers, seen once.
async function pageHeadCases(page, url) {
  // The CSP: the page's own scripts and the WebAssembly module only.
  const csp = await page.evaluate(() => {
    const meta = document.querySelector('meta[http-equiv="Content-Security-Policy"]');
    const s = document.createElement('script');
    s.textContent = 'window.inlineRan = true';
    document.head.appendChild(s);
    return { content: meta?.content ?? '', inlineRan: window.inlineRan === true };
  });
  check(/script-src 'self' 'wasm-unsafe-eval'/.test(csp.content) && /default-src 'none'/.test(csp.content) &&
        !csp.inlineRan,
        'a Content-Security-Policy allows only the page\'s scripts and the module', JSON.stringify(csp));
  const viewport = await page.locator('meta[name="viewport"]').getAttribute('content');
  check(viewport === 'width=device-width, initial-scale=1', 'the viewport meta tag', viewport);
  check((await page.locator('h1').innerText()) === 'Explorador de Fractais' &&
        (await page.locator('#files-label').innerText()) === 'Ficheiros guardados neste navegador:',
        'the heading and the files list\'s label');

  // The manifest and the icons it and the page name.
  const manifest = await (await page.request.get(new URL('manifest.webmanifest', url).href)).json();
  const icons = [...manifest.icons.map((i) => i.src),
    await page.locator('link[rel="icon"]').getAttribute('href'),
    await page.locator('link[rel="apple-touch-icon"]').getAttribute('href')];
  const fetched = [];
  for (const icon of icons) {
    const r = await page.request.get(new URL(icon, url).href);
    fetched.push(`${icon} ${r.status()} ${r.headers()['content-type']}`);
  }
  check(manifest.name === 'Explorador de Fractais' && manifest.display === 'standalone' &&
        manifest.theme_color && fetched.every((f) => / 200 image\/png$/.test(f)),
        'the manifest (name, standalone, theme colour) and the icons', fetched.join(', '));

  // Every button and link by the keyboard, each with a visible focus.
  const reached = [];
  for (let k = 0; k < 20; ++k) {
    await page.keyboard.press('Tab');
    const f = await page.evaluate(() => {
      const e = document.activeElement, s = getComputedStyle(e);
      if (e === document.body) return null;
      return { what: e.textContent.trim(), outline: s.outlineStyle !== 'none' && s.outlineWidth !== '0px' };
    });
    if (!f || reached.some((r) => r.what === f.what)) break;
    reached.push(f);
  }
  const wanted = ['Botão direito', 'Ecrã inteiro', 'Guardar imagem', 'mand.5', 'Importar ficheiros'];
  check(wanted.every((w) => reached.some((r) => r.what === w)) && reached.every((r) => r.outline),
        'every button and link is reached by the keyboard with a visible focus',
        reached.map((r) => `${r.what}${r.outline ? '' : ' (no outline)'}`).join(', '));
}

// The 640 x 480 RGB screen `rgb` brought to w x h: by nearest-pixel sampling from an
// enlargement by `k` (k = 1: straight to w x h, as a pixelated canvas draws it), then, for
// k > 1, by linear filtering.
function resample(rgb, k, w, h) {
  const sw = 640 * k, sh = 480 * k, out = Buffer.alloc(w * h * 3);
  const at = (x, y, c) => rgb[(Math.floor(y / k) * 640 + Math.floor(x / k)) * 3 + c];
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x) {
      const u = Math.max(0, (x + 0.5) * sw / w - 0.5), v = Math.max(0, (y + 0.5) * sh / h - 0.5);
      for (let c = 0; c < 3; ++c) {
        let value;
        if (k === 1) {
          value = at(Math.floor((x + 0.5) * sw / w), Math.floor((y + 0.5) * sh / h), c);
        } else {
          const x0 = Math.floor(u), y0 = Math.floor(v), fx = u - x0, fy = v - y0;
          const x1 = Math.min(sw - 1, x0 + 1), y1 = Math.min(sh - 1, y0 + 1);
          value = (at(x0, y0, c) * (1 - fx) + at(x1, y0, c) * fx) * (1 - fy) +
                  (at(x0, y1, c) * (1 - fx) + at(x1, y1, c) * fx) * fy;
        }
        out[(y * w + x) * 3 + c] = Math.round(value);
      }
    }
  return out;
}
const distance = (a, b) => {
  let d = 0;
  for (let i = 0; i < a.length; ++i) d += Math.abs(a[i] - b[i]);
  return d / a.length;
};

// The menu on the page, as a screenshot of the canvas, against the headless screen
// enlarged: at 1280 x 800 (1.48 times) it is closer to the sharp enlargement than to the
// nearest-pixel one, whose columns of unequal widths make a moiré; at a window where the
// canvas is 1280 x 960 it is the enlargement by 2, pixel for pixel.
export async function sharpCases(browser, url) {
  const menu = headlessShot(kAtMenu);
  for (const { width, height, exact } of [{ width: 1280, height: 800 },
                                          { width: 1612, height: 976, exact: true }]) {
    const { context, page, ui, atMenu } = await openPage(browser, url, { viewport: { width, height } });
    const b = await ui.box();
    const shot = decodePng(await page.screenshot({ clip: b })).rgb;
    const sharp = resample(menu, Math.ceil(b.width / 640), b.width, b.height);
    const nearest = resample(menu, 1, b.width, b.height);
    const [toSharp, toNearest] = [distance(shot, sharp), distance(shot, nearest)];
    const what = `${width} x ${height}: the canvas (${b.width} x ${b.height})`;
    if (exact)
      check(atMenu === 0 && b.width === 1280 && shot.equals(sharp), `${what} is the screen enlarged by 2`,
            `${toSharp.toFixed(2)} from it`);
    else
      check(atMenu === 0 && toSharp < toNearest,
            `${what} is closer to the sharp enlargement than to the nearest-pixel one`,
            `${toSharp.toFixed(2)} against ${toNearest.toFixed(2)} per channel`);
    await context.close();
  }
}
