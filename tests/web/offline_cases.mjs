// Installed and offline: after one visit the page starts with no server at all, and a
// rendering is stored.
import { check, headlessShot, kAtMenu, openPage, serve } from './support.mjs';

export async function offlineCases(browser, site) {
  const { server, url } = await serve(site);
  const { context, page, ui } = await openPage(browser, url,
                                              { viewport: { width: 1280, height: 720 } });
  try {
    const kept = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const end = Date.now() + 10000;
      for (;;) {
        const keys = await (await caches.open('fractais')).keys();
        if (keys.length >= 12 || Date.now() > end) return keys.map((r) => r.url);
        await new Promise((r) => setTimeout(r, 100));
      }
    });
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
    check(kept.length >= 12 && intro === 0 && menu === 0 && stored &&
          (await ui.links()).includes('mand.2'),
          'with no network after one visit: the intro, the menu, and a rendering is stored',
          `${kept.length} files kept; intro ${intro}, menu ${menu} pixels differ`);
  } finally {
    server.kill();
    await context.close();
  }
}
