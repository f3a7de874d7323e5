// The page at a phone's, a laptop's and a desktop's size: the canvas's size and its
// stability, the status line, the CSP, the keyboard, axe-core, the manifest and icons; a
// screenshot of each size is kept for a person to look at.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { check, openPage } from './support.mjs';

const kSizes = [
  { width: 390, height: 844, touch: true },
  { width: 1280, height: 720 },
  { width: 1920, height: 1080 },
];

// The canvas at each size (CSS pixels, device pixel ratio 1): as large as fits, by a
// whole number when 2 fits (1920 x 1080), else filling the width (a phone) or the height
// (1280 x 720) less the page's margins of 8 pixels.
function expectedCanvas({ width, height }) {
  if (width === 1920) return { width: 1280, height: 960 };
  if (width === 390) return { width: 374, height: 374 * 3 / 4 };
  return { width: (height - 16) * 4 / 3, height: height - 16 };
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
          rendering === 'pixelated',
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
