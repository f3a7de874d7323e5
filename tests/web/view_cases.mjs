// A phone's fingers on the magnified view: magnified by "Ampliar" (around the last touch)
// and by a pinch, taps 3 CSS pixels off the centre of every arrow of the three screens
// act; a two-finger tap aborts a rendering; a held finger drags the Julia constant. Each
// against the desktop program run headless with its clicks at the arrows' centres.
import {
  check, click, headlessShot, kAtMenu, kLeave, openPage, runHeadless, sleep,
} from './support.mjs';
import fs from 'node:fs';
import path from 'node:path';

// Each screen's arrows as hot areas (left, top, right, bottom), in pairs of up and down:
// a point is in one strictly between its edges.
const kScreens = [
  { name: 'Mandelbrot', enter: [190, 144], arrows: [
    [[19, 419, 28, 426], [19, 428, 28, 434]], [[92, 419, 102, 426], [92, 428, 102, 434]],
    [[165, 419, 176, 426], [165, 428, 176, 434]], [[569, 293, 582, 301], [569, 302, 582, 310]],
    [[306, 418, 315, 425], [306, 427, 315, 434]]] },
  { name: 'Julia', enter: [190, 235], arrows: [
    [[19, 419, 28, 426], [19, 428, 28, 434]], [[92, 419, 102, 426], [92, 428, 102, 434]],
    [[165, 419, 176, 426], [165, 428, 176, 434]], [[262, 418, 274, 426], [263, 427, 273, 434]],
    [[466, 417, 476, 425], [466, 426, 477, 435]]] },
  { name: 'viewer', enter: [190, 190], arrows: [
    [[115, 421, 125, 430], [115, 430, 129, 438]], [[242, 423, 255, 431], [242, 432, 255, 440]]] },
];
const kOffsets = [[3, 0], [-3, 0], [0, 3], [0, -3]];

export async function viewCases(browser, url) {
  const { context, page, ui, atMenu } = await openPage(browser, url, {
    viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
  });
  const cdp = await context.newCDPSession(page);
  check(atMenu === 0, 'magnified view: the menu', `${atMenu} pixels differ`);
  const zoomButton = page.getByRole('button', { name: 'Ampliar' });
  const zoomed = async () => (await zoomButton.getAttribute('aria-pressed')) === 'true';
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });

  // The headless program's script so far, and a tap that reaches pixel (x, y) in both.
  let script = kAtMenu;
  const tap = async (x, y, afterMs = 300) => { script += await ui.tap(x, y, afterMs); };
  // An arrow's centre on the page, and the pixel there.
  const centre = async ([l, t, r, b]) => {
    const box = await ui.box();
    const x = (l + 1 + r) / 2, y = (t + 1 + b) / 2;
    return { css: [box.x + x * box.width / 640, box.y + y * box.height / 480],
             pixel: [Math.floor(x), Math.floor(y)] };
  };
  // Taps off the arrow's centre; the headless program clicks its centre, then its pointer
  // goes where the last tap left the page's (the pixel under it, as the host maps it), so
  // that the cursor is drawn at the same place in both.
  const offCentre = async (arrow) => {
    const c = await centre(arrow);
    let at = null;
    for (const [dx, dy] of kOffsets) {
      at = [c.css[0] + dx, c.css[1] + dy];
      await page.touchscreen.tap(...at);
      await sleep(200);
      script += click(...c.pixel, 20, 200);
    }
    const box = await ui.box();
    const pixel = [Math.floor(Math.trunc(at[0] - box.x) * 640 / box.width),
                   Math.floor(Math.trunc(at[1] - box.y) * 480 / box.height)];
    script += `move ${pixel.join(' ')}\nwait 100\n`;
  };
  // Two fingers 40 CSS pixels apart above and below (x, y), spread to 280 apart.
  const pinch = async ([x, y]) => {
    await touch('touchStart', [[x, y - 20], [x, y + 20]]);
    for (let d = 25; d <= 140; d += 5) {
      await touch('touchMove', [[x, y - d], [x, y + d]]);
      await sleep(10);
    }
    await touch('touchEnd', []);
    await sleep(300);
  };
  const whole = async () => {
    if (await zoomed()) await zoomButton.tap();
    await sleep(200);
  };
  const scale = async () => (await ui.box()).width / 372;

  for (const screen of kScreens) {
    await tap(...screen.enter, 500);
    for (const [up, down] of screen.arrows) {
      // Up: a tap on its centre, "Ampliar" around it, then the taps off the centre.
      const c = await centre(up);
      await tap(...c.pixel, 250);
      await zoomButton.tap();
      await sleep(200);
      const byButton = await scale();
      await offCentre(up);
      const upDiffers = await ui.waitForScreen(headlessShot(script), undefined, 3000);
      await whole();
      // Down: a pinch around it, then the taps off the centre.
      await pinch((await centre(down)).css);
      const byPinch = await scale();
      await offCentre(down);
      const downDiffers = await ui.waitForScreen(headlessShot(script), undefined, 3000);
      check(upDiffers === 0 && downDiffers === 0 && Math.abs(byButton - 3) < 0.01 && byPinch >= 4,
            `${screen.name} screen, magnified by "Ampliar" and by a pinch: taps 3 CSS px off the ` +
            `centres of the arrows at (${up[0]}, ${up[1]}) act`,
            `${upDiffers} and ${downDiffers} pixels differ; magnified ${byButton.toFixed(2)} and ` +
            `${byPinch.toFixed(2)} times`);
      await whole();
    }

    if (screen.name === 'Mandelbrot') await abortCase();
    if (screen.name === 'Julia') await dragCase();
    await tap(7, 5, 500);
  }
  await context.close();

  // The step down to 1, the view pinched around the picture window, a rendering started
  // there (the browser slowed down) and a two-finger tap: the file is the first part of
  // the whole rendering's.
  async function abortCase() {
    for (let k = 0; k < 3; ++k) await tap(310, 430, 250);
    await pinch((await centre([101, 61, 401, 361])).css);
    const before = await ui.stores();
    const start = await ui.reach(250, 210);
    // Slowed down 20 times, the rendering takes about a second: the two fingers come
    // while it runs (or with its first point).
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 20 });
    await page.touchscreen.tap(...start.css);
    await touch('touchStart', [start.css, [start.css[0] + 30, start.css[1]]]);
    await sleep(30);
    await touch('touchEnd', []);
    const stored = await ui.waitFor(`Module.fractaisPage.stores > ${before}`, 60000);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    const name = (await ui.links()).find((n) => n.startsWith('mand.'));
    const web = stored && name ? await ui.download(name) : null;
    const { dir } = runHeadless(script + click(...start.pixel, 20, 5000) + kLeave + kLeave);
    const full = name ? fs.readFileSync(path.join(dir, name)) : Buffer.alloc(0);
    check(web !== null && full.length === 10 + 2 * 90000 && web.length < full.length &&
          web.length > 10 && web.equals(full.subarray(0, web.length)),
          'magnified by a pinch: a two-finger tap aborts a rendering, its file the first part of the whole one',
          web ? `${name}: ${web.length} bytes of ${full.length}` : 'no file');
    // The headless program renders it whole: what follows is the same in both.
    script += click(...start.pixel, 20, 5000);
    await whole();
  }

  // "Ampliar" around the map, then a finger held there and moved.
  async function dragCase() {
    await tap(452, 223, 300);
    await zoomButton.tap();
    await sleep(200);
    const from = await ui.reach(455, 226), to = await ui.reach(470, 240);
    await touch('touchStart', [from.css]);
    await sleep(150);
    await touch('touchMove', [to.css]);
    await sleep(150);
    await touch('touchEnd', []);
    await sleep(300);
    script += `move ${from.pixel.join(' ')}\nwait 20\ndown left\nwait 150\n` +
              `move ${to.pixel.join(' ')}\nwait 150\nup left\nwait 300\n`;
    check(await ui.waitForScreen(headlessShot(script), undefined, 3000) === 0,
          'magnified by "Ampliar": a held finger drags the Julia constant on the map');
    await whole();
  }
}
