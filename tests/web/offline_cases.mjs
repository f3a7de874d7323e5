// The service worker: after one visit the page starts with no server at all, and a
// rendering is stored; a new build of the site reaches a page on its next load; the
// worker keeps the site's files under their paths only, and drops what the site no
// longer has.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { check, headlessShot, kAtMenu, openPage, serve } from './support.mjs';

// The cache's keys once the worker has kept at least `least` of them.
async function keptFiles(page, least) {
  return page.evaluate(async (least) => {
    await navigator.serviceWorker.ready;
    const end = Date.now() + 10000;
    for (;;) {
      const keys = await (await caches.open('fractais')).keys();
      if (keys.length >= least || Date.now() > end) return keys.map((r) => r.url);
      await new Promise((r) => setTimeout(r, 100));
    }
  }, least);
}

// The files of the site the service worker keeps (kSite in web/sw.js).
const kSiteFiles = 14;

export async function offlineCases(browser, site) {
  const { server, url } = await serve(site);
  const { context, page, ui } = await openPage(browser, url,
                                              { viewport: { width: 1280, height: 720 } });
  try {
    const kept = await keptFiles(page, kSiteFiles);
    server.kill();
    await context.setOffline(true);
    await page.reload();
    const intro = await ui.waitForScreen(headlessShot('wait 1000\n'), undefined, 3000);
    const menu = await ui.waitForScreen(headlessShot(kAtMenu), undefined, 5000);
    const before = await ui.stores();
    await ui.click(190, 144, 20, 500);
    await ui.click(310, 430);
    await ui.click(250, 210, 20, 0);
    let stored = true;
    await ui.waitForStore(before, 30000).catch(() => { stored = false; });
    check(kept.length >= kSiteFiles && intro === 0 && menu === 0 && stored &&
          (await ui.links()).includes('mand.2'),
          'with no network after one visit: the intro, the menu, and a rendering is stored',
          `${kept.length} files kept; intro ${intro}, menu ${menu} pixels differ`);
  } finally {
    server.kill();
    await context.close();
  }
  await siteUpdateCases(browser, site);
}

// A copy of the site is served and changed while a page has it open.
async function siteUpdateCases(browser, site) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'fractais-site-'));
  fs.cpSync(site, copy, { recursive: true });
  const { server, url } = await serve(copy);
  const { context, page } = await openPage(browser, url, { viewport: { width: 1280, height: 720 } });
  // Rewrites a file of the copy (its compressed copies go: they would be served first).
  const change = (name, edit) => {
    const file = path.join(copy, name);
    fs.writeFileSync(file, edit(fs.readFileSync(file, 'utf8')));
    for (const suffix of ['.gz', '.br']) fs.rmSync(file + suffix, { force: true });
  };
  try {
    const first = await keptFiles(page, kSiteFiles);
    // Queries on the site's files, and a file that is not the site's.
    const queried = await page.evaluate(async () => {
      for (let v = 1; v <= 5; ++v) await fetch(`page.css?v=${v}`);
      await fetch('fractais-32.png?size=32');
      await fetch('no-such-file.js');
      const keys = await (await caches.open('fractais')).keys();
      return keys.map((r) => r.url);
    });
    check(first.length === kSiteFiles && queried.length === kSiteFiles &&
          queried.every((u) => !u.includes('?')) && !queried.some((u) => u.endsWith('no-such-file.js')),
          'the worker keeps each file of the site once, under its path',
          `${first.length} then ${queried.length}: ${queried.filter((u) => u.includes('?')).join(' ')}`);

    // An entry of an older site; then a new build: a changed page and a changed worker.
    await page.evaluate(async () => {
      await (await caches.open('fractais')).put(new URL('gone.js', location).href,
                                                 new Response('old'));
    });
    change('index.html', (t) => t.replace('<h1>Explorador de Fractais</h1>',
                                          '<h1>Explorador de Fractais</h1><p id="new-build">n</p>'));
    change('sw.js', (t) => t + '\n// a new build\n');
    await page.reload();
    const updated = await page.locator('#new-build').count();
    const dropped = await page.evaluate(async () => {
      const end = Date.now() + 10000;
      for (;;) {
        const keys = (await (await caches.open('fractais')).keys()).map((r) => r.url);
        if (!keys.some((u) => u.endsWith('/gone.js')) || Date.now() > end) return keys;
        await new Promise((r) => setTimeout(r, 100));
      }
    });
    check(updated === 1, 'a new build of the site reaches the page on its next load');
    check(!dropped.some((u) => u.endsWith('/gone.js')) && dropped.length === kSiteFiles,
          'the new worker drops what the site no longer has', dropped.join(' '));
  } finally {
    server.kill();
    await context.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
}
