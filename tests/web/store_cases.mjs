// The browser's store: imports taken or refused one by one, a store that is full
// (IndexedDB stubbed to abort as a full store does) reported without stopping later
// saves, and tabs of one browser that save into the same store.
import {
  check, click, Explorer, headlessShot, kAtMenu, kEnterMandelbrot, kEnterViewer, kLeave, kRender, openPage,
  sleep,
} from './support.mjs';

const file = (name, bytes) => ({ name, mimeType: 'application/octet-stream',
                                 buffer: Buffer.alloc(bytes, 7) });

// Each import: the files chosen together, the ones stored, the ones refused and why.
const kImports = [
  { what: 'a file the browser cannot read is reported; the good one beside it is stored',
    files: [file('mand.3', 12), file('mand.4', 12)], stored: ['mand.3'], refused: ['mand.4'],
    why: /ler o ficheiro/ },
  { what: 'a file above 1 MiB is refused by name',
    files: [file('julia.5', 1024 * 1024 + 1), file('julia.6', 1024 * 1024)],
    stored: ['julia.6'], refused: ['julia.5'], why: /1 MiB/ },
  { what: 'names are mand.N or julia.N with N from 0 to 999',
    files: ['mand.-1', 'mand.--', 'mand.1000', 'julia.007', 'mand.0', 'julia.999'].map(
      (n) => file(n, 12)),
    stored: ['mand.0', 'julia.999'], refused: ['mand.-1', 'mand.--', 'mand.1000', 'julia.007'],
    why: /nome/ },
];

export async function storeCases(browser, url) {
  const { context, page, ui } = await openPage(browser, url,
                                              { viewport: { width: 1280, height: 720 } });
  // A file that cannot be read, as one that went away after it was chosen; and a store
  // that is full as the browser makes it: the writes go through, then the transaction is
  // aborted with QuotaExceededError.
  await page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function(...args) {
      const request = put.apply(this, args);
      const t = this.transaction;
      if (window.storeFull) {
        request.addEventListener('success', () => {
          if (t.error) return;
          Object.defineProperty(t, 'error', {
            value: new DOMException('The quota has been exceeded.', 'QuotaExceededError') });
          t.abort();
        });
      }
      return request;
    };
    const read = Blob.prototype.arrayBuffer;
    File.prototype.arrayBuffer = function() {
      return this.name === 'mand.4'
        ? Promise.reject(new DOMException('gone', 'NotReadableError')) : read.call(this);
    };
  });

  for (const c of kImports) {
    const before = await ui.stores();
    await page.locator('#import').setInputFiles(c.files);
    const stored = await ui.waitFor(`Module.fractaisPage.stores > ${before}`, 10000);
    const links = await ui.links();
    const note = await page.locator('#note').innerText();
    const lines = note.split('\n');
    check(stored && c.stored.every((n) => links.includes(n)) &&
          c.refused.every((n) => !links.includes(n) &&
                                 lines.some((l) => l.startsWith(n + ':') && c.why.test(l))),
          c.what, `links ${links.join(' ')}; note ${JSON.stringify(note)}`);
  }

  // The store full: the file that does not fit is reported by name; once there is room
  // again, a rendering is stored.
  await page.evaluate(() => { window.storeFull = true; });
  const failures = await page.evaluate(() => Module.fractaisPage.storeFailures ?? 0);
  await page.locator('#import').setInputFiles([file('mand.9', 1000)]);
  const failed = await ui.waitFor(`Module.fractaisPage.storeFailures > ${failures}`, 30000);
  const status = await page.locator('#status').innerText();
  check(failed && /mand\.9/.test(status) && /cheio/.test(status),
        'a save the full store refuses is reported on the status line', JSON.stringify(status));
  await page.evaluate(() => { window.storeFull = false; });

  const before = await ui.stores();
  await ui.click(190, 144, 20, 500);
  await ui.click(310, 430);
  await ui.click(250, 210, 20, 0);
  const rendered = await ui.waitFor(`Module.fractaisPage.stores > ${before}`, 30000);
  await page.reload();
  await sleep(1500);
  const links = await ui.links();
  check(rendered && links.includes('mand.2') && !links.includes('mand.9'),
        'after a failed save a rendering is stored (and is there after a reload)',
        `links ${links.join(' ')}`);
  await context.close();
}

// Two tabs open together, each rendering its own number, then an import in one of them:
// every file is stored, each tab lists the other's and shows it in its viewer, and a
// third tab opened afterwards sees them all.
export async function tabsCases(browser, url) {
  const viewport = { width: 1280, height: 720 };
  const { context, ui: a } = await openPage(browser, url, { viewport });
  const b = new Explorer(await context.newPage());
  await b.page.goto(url);
  await b.waitForScreen(headlessShot(kAtMenu), undefined, 6000);
  const render = async (ui, clicks) => {
    const before = await ui.stores();
    await ui.click(190, 144, 20, 500);
    for (const [x, y] of clicks) await ui.click(x, y);
    await ui.click(250, 210, 20, 0);
    await ui.waitForStore(before, 30000);
  };
  const listed = async (ui, names) =>
    ui.waitFor(`${JSON.stringify(names)}.every((n) => Array.from(
      document.querySelectorAll('#links a'), (l) => l.textContent).includes(n))`, 5000);
  const inStore = (page) => page.evaluate(() => new Promise((resolve) => {
    indexedDB.open('/dados').onsuccess = (e) => {
      const r = e.target.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      r.onsuccess = () => resolve(r.result.map(String).sort());
    };
  }));
  await render(a, []);                        // mand.2
  await render(b, [[575, 297]]);              // the file number up: mand.3
  const mand3 = await b.download('mand.3');
  check(await listed(a, ['mand.2', 'mand.3']) && await listed(b, ['mand.2', 'mand.3']),
        'two tabs: each lists the file the other rendered',
        `${await a.links()} / ${await b.links()}`);

  // The first tab's viewer shows the second tab's mand.3.
  await a.click(7, 5, 20, 500);
  await a.click(190, 190, 20, 500);
  for (let k = 0; k < 3; ++k) await a.click(120, 425);
  await a.click(150, 200, 20, 500);
  const viewing = kAtMenu + kEnterMandelbrot + kRender + kLeave + kEnterViewer +
                  click(120, 425).repeat(3) + click(150, 200, 20, 500);
  check(mand3 !== null &&
        await a.waitForScreen(headlessShot(viewing, { 'mand.3': mand3 }), [10, 63, 300, 300]) === 0,
        'two tabs: the viewer of one shows the file the other rendered');

  // An import in one tab, then a rendering in the other.
  const before = await a.stores();
  await a.page.locator('#import').setInputFiles([{ name: 'mand.7', mimeType: 'application/octet-stream',
                                                    buffer: mand3 ?? Buffer.alloc(10) }]);
  await a.waitForStore(before, 10000);
  const imported = await listed(b, ['mand.7']);
  await b.click(7, 5, 20, 500);
  await render(b, [[575, 297], [575, 297]]);  // mand.4
  check(imported && await listed(a, ['mand.4']), 'two tabs: an import in one is listed in the other',
        `${await a.links()} / ${await b.links()}`);

  const c = new Explorer(await context.newPage());
  await c.page.goto(url);
  const all = ['mand.2', 'mand.3', 'mand.4', 'mand.7'];
  const third = await listed(c, all);
  const keys = await inStore(c.page);
  check(third && all.every((n) => keys.includes('/dados/' + n)),
        'two tabs: a third tab opened afterwards lists every file, and the store holds them',
        `${await c.links()}; stored ${keys.join(' ')}`);
  await context.close();
}
