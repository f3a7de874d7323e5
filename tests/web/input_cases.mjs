// Presses act where they land: instant clicks with no move before them, and fingers on a
// phone, with both ways to the right button, each against the desktop program run
// headless for the same clicks at the same pixels.
import {
  check, click, headlessFile, headlessShot, kAtMenu, kEnterMandelbrot, kLeave, kRender,
  kStepDown, openPage, sleep,
} from './support.mjs';

// Waits until the page has stored a file more than `before` times (a rendering's end).
async function renderingStored(ui, before, what) {
  const stored = await ui.waitFor(`Module.fractaisPage.stores > ${before}`, 60000);
  if (!stored) check(false, what, 'no file was stored');
  return stored;
}

export async function instantClickCases(browser, url) {
  const { context, ui, atMenu } = await openPage(browser, url,
                                                { viewport: { width: 1280, height: 720 } });
  check(atMenu === 0, 'instant clicks: the menu', `${atMenu} pixels differ`);

  // Each menu item opens in one instant click, and quit goes back in one.
  for (const [item, x, y] of [['Conjunto de Mandelbrot', 190, 144],
                              ['Fractais guardados', 190, 190],
                              ['Conjunto de Julia', 190, 235]]) {
    await ui.instantClick(x, y, 500);
    const opened = await ui.waitForScreen(headlessShot(kAtMenu + click(x, y)), undefined, 5000);
    await ui.instantClick(7, 5, 500);
    const back = await ui.waitForScreen(headlessShot(kAtMenu + click(x, y) + kLeave), undefined,
                                        5000);
    check(opened === 0 && back === 0, `one instant click opens "${item}", one goes back`,
          `${opened} and ${back} pixels differ`);
  }

  // An instant click into the picture window renders.
  await ui.instantClick(190, 144, 500);
  await ui.instantClick(310, 430, 300);
  const before = await ui.stores();
  await ui.instantClick(250, 210, 0);
  if (await renderingStored(ui, before, 'an instant click into the picture window renders')) {
    const web = await ui.download('mand.2');
    const desktop = headlessFile(kAtMenu + kEnterMandelbrot + kStepDown + kRender + kLeave +
                                 kLeave, 'mand.2');
    check(web !== null && web.equals(desktop), 'an instant click into the picture window renders',
          web ? `${web.length} bytes against ${desktop.length}` : 'no file');
  }
  await context.close();
}

export async function touchCases(browser, url) {
  const { context, page, ui, atMenu } = await openPage(browser, url, {
    viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
  });
  const cdp = await context.newCDPSession(page);
  check(atMenu === 0, 'touch: the menu', `${atMenu} pixels differ`);

  // The page drawn smaller than the screen reaches only some pixels: each tap is made on a
  // pixel it reaches, and the desktop program gets the same pixel.
  let script = kAtMenu;
  const tap = async (x, y, afterMs = 300) => { script += await ui.tap(x, y, afterMs); };
  // Two fingers at once at (x, y) and a little to the right, lifted together.
  const twoFingerTap = async (x, y, afterMs = 600) => {
    const r = await ui.reach(x, y);
    const [cx, cy] = r.css;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [
      { x: cx, y: cy, id: 1 }, { x: cx + 30, y: cy, id: 2 }] });
    await sleep(30);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await sleep(afterMs);
    script += click(...r.pixel, 20, afterMs, 'right');
  };
  const toggle = page.getByRole('button', { name: 'Botão direito' });
  const armed = async () => (await toggle.getAttribute('aria-pressed')) === 'true';
  const render = async (what) => {
    const before = await ui.stores();
    const r = await ui.reach(250, 300);
    await page.touchscreen.tap(...r.css);
    script += click(...r.pixel, 20, 5000);
    if (!(await renderingStored(ui, before, what))) return;
    const web = await ui.download('mand.2');
    const desktop = headlessFile(script + kLeave + kLeave, 'mand.2');
    check(web !== null && web.equals(desktop), what,
          web ? `window ${[1, 2, 3, 4].map((k) => web.readInt16LE(2 * k))} against ` +
                `${[1, 2, 3, 4].map((k) => desktop.readInt16LE(2 * k))}` : 'no file');
  };

  // A tap opens the Mandelbrot screen.
  await tap(190, 144, 500);
  check(await ui.waitForScreen(headlessShot(script), undefined, 5000) === 0,
        'a tap opens the Mandelbrot screen');

  // Zoom: a corner, the right button by the toggle, the other corner; a tap renders it.
  await tap(30, 392, 500);
  await tap(225, 220);
  await toggle.tap();
  const armedShown = await armed();
  const r = await ui.reach(227, 222);
  await page.touchscreen.tap(...r.css);
  await sleep(600);
  script += click(...r.pixel, 20, 600, 'right');
  check(armedShown && !(await armed()), 'the toggle shows it is armed until the touch uses it');
  check(await ui.waitForScreen(headlessShot(script), undefined, 3000) === 0,
        'a zoom with the toggle: the fields show the zoomed window');
  await render('a zoom with the toggle: a tap renders it, mand.2 holds the zoomed window');

  // The same with a two-finger tap for the right button, from the start window again.
  await sleep(500);
  await tap(7, 5, 500);
  await tap(190, 144, 500);
  await tap(30, 392, 500);
  await tap(225, 220);
  await twoFingerTap(227, 222);
  check(await ui.waitForScreen(headlessShot(script), undefined, 3000) === 0,
        'a zoom with a two-finger tap: the fields show the zoomed window');
  await render('a zoom with a two-finger tap: mand.2 holds the zoomed window');

  // An abort by the toggle: a finger holds the right button (armed), a second one starts
  // the rendering beside it, which stops at its first point.
  await sleep(500);
  const before = await ui.stores();
  await toggle.tap();
  const a = await ui.reach(250, 210);
  const [ax, ay] = a.css;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [
    { x: ax, y: ay, id: 1 }] });
  await sleep(50);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [
    { x: ax, y: ay, id: 1 }, { x: ax, y: ay, id: 2 }] });
  await sleep(50);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  script += `move ${a.pixel[0]} ${a.pixel[1]}\nwait 20\ndown right\nwait 20\n` +
            click(...a.pixel, 20, 20) + 'up right\nwait 1000\n';
  if (await renderingStored(ui, before, 'an abort by the toggle')) {
    const web = await ui.download('mand.2');
    const desktop = headlessFile(script + kLeave + kLeave, 'mand.2');
    check(web !== null && web.equals(desktop) && web.length < 100,
          'the toggle aborts a rendering at step 1 as the right button does on the desktop',
          web ? `${web.length} bytes against ${desktop.length}` : 'no file');
  }

  // A hold is a hold: on the Julia screen's map the constant follows a held finger.
  await sleep(500);
  await tap(7, 5, 500);
  await tap(190, 235, 500);
  const from = await ui.reach(452, 223), to = await ui.reach(470, 240);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [
    { x: from.css[0], y: from.css[1], id: 1 }] });
  await sleep(150);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [
    { x: to.css[0], y: to.css[1], id: 1 }] });
  await sleep(150);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await sleep(300);
  script += `move ${from.pixel.join(' ')}\nwait 20\ndown left\nwait 150\n` +
            `move ${to.pixel.join(' ')}\nwait 150\nup left\nwait 300\n`;
  check(await ui.waitForScreen(headlessShot(script), undefined, 3000) === 0,
        'a held finger drags the Julia constant on the map');
  await context.close();
}
