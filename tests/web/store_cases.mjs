// The browser's store: imports taken or refused one by one, and a store that is full
// (IndexedDB stubbed to abort as a full store does) reported without stopping later
// saves.
import { check, openPage, sleep } from './support.mjs';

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
