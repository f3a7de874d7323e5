// The explorer on a desktop, driven as a user drives it, against the desktop program run
// headless for the same clicks: the menu, renderings (their speed too), an abort, a zoom,
// a Julia picture, imports, a reload, the quit; then the page's own buttons.
import fs from 'node:fs';
import path from 'node:path';
import {
  check, click, decodePng, differing, Explorer, figure, headlessShot, kAtMenu, kAway, kEnterJulia,
  kEnterMandelbrot, kEnterViewer, kLeave, kRender, kStepDown, runHeadless, sleep,
} from './support.mjs';

const kPickOnMap = click(452, 223, 50, 100);
const kRenderJulia = click(160, 213, 20, 5000);
const kViewerUp = click(120, 425);
const kViewerShowLeft = click(150, 200, 20, 500);

export async function desktopCases(browser, url, figures) {
  const context = await browser.newContext({ viewport: { width: 1920, height: 1080 },
                                             acceptDownloads: true, locale: 'pt-PT' });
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
             pixels: [c.width, c.height], rendering: style.imageRendering, cursor: style.cursor };
  });
  // The largest 4:3 beside the panel (1080 less the margins of 8, on whole pixels), drawn
  // from an enlargement by 3, the whole number above 1416 / 640.
  check(look.width === 1416 && look.height === 1062 && look.pixels.join() === '1920,1440' &&
        look.rendering === 'auto' && look.cursor === 'none',
        'the canvas fills 1920 x 1080 sharp (enlarged by 3, filtered), without the browser\'s pointer',
        JSON.stringify(look));
  const menu = headlessShot(kAtMenu);
  check(await ui.waitForScreen(menu, undefined, 5000) === 0, 'the menu follows the intro');

  // "Guardar imagem": the screen as the program shows it, without the pointer (here in the
  // middle of the menu, where the driver puts it), as fractais-001.png.
  const [saving] = await Promise.all([page.waitForEvent('download'),
                                      page.getByRole('button', { name: 'Guardar imagem' }).click()]);
  const picture = decodePng(fs.readFileSync(await saving.path())).rgb;
  // (The menu keeps the pointer above row 434: rows 430 and up hold it, moved away.)
  const pictureDiffers = differing(picture, headlessShot(kAtMenu + kAway), [0, 0, 640, 430]);
  check(saving.suggestedFilename() === 'fractais-001.png' && pictureDiffers === 0 &&
        differing(picture, await ui.screen()) > 0,
        '"Guardar imagem" saves the screen without the pointer as fractais-001.png',
        `${saving.suggestedFilename()}, ${pictureDiffers} pixels differ`);

  // "Ecrã inteiro": the canvas's box fills the screen, the canvas the largest 4:3 in it.
  await page.getByRole('button', { name: 'Ecrã inteiro' }).click();
  await sleep(300);
  const full = await page.evaluate(() => ({
    element: document.fullscreenElement?.id,
    width: document.getElementById('screen').getBoundingClientRect().width * devicePixelRatio,
    screen: [innerWidth, innerHeight].map((v) => v * devicePixelRatio),
  }));
  await page.evaluate(() => document.exitFullscreen());
  await sleep(300);
  const fits = Math.min(full.screen[0], full.screen[1] * 4 / 3);
  check(full.element === 'screen-box' && full.width <= fits && full.width > fits - 4 &&
        (await ui.box()).width === 1416,
        '"Ecrã inteiro" shows the canvas\'s box in full screen, the picture as large as fits, and it comes back',
        JSON.stringify(full));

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
  const boxBefore = await ui.box();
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
  const boxAfter = await ui.box();
  check(JSON.stringify(boxBefore) === JSON.stringify(boxAfter),
        'the canvas stays where it is when a link appears', JSON.stringify([boxBefore, boxAfter]));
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
  // The program's own notice of the last rendering, on the page's status line.
  const told = await page.locator('#status').innerText();
  check(told.includes('julia.2 guardado: 22 500 pontos'),
        'the program tells the page what became of its file, on the status line', JSON.stringify(told));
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
  // "Guardar imagem" after the end: the black screen the page shows.
  const [afterEnd] = await Promise.all([page.waitForEvent('download'),
                                        page.getByRole('button', { name: 'Guardar imagem' }).click()]);
  const afterEndPicture = decodePng(fs.readFileSync(await afterEnd.path())).rgb;
  check(afterEnd.suggestedFilename() === 'fractais-002.png' &&
        differing(afterEndPicture, black) === 0,
        '"Guardar imagem" after the end saves the black screen as fractais-002.png',
        afterEnd.suggestedFilename());
  // A double click on the credit lines over the canvas selects nothing.
  await page.mouse.dblclick(...await ui.at(40, 4));
  const selected = await page.evaluate(() => window.getSelection().toString());
  check(selected === '', 'a double click selects nothing', JSON.stringify(selected));

  // "Recomeçar": the program again from the intro, with the files kept.
  const restart = page.getByRole('button', { name: 'Recomeçar' });
  check(await restart.isVisible(), '"Recomeçar" is offered after the end');
  await restart.click();
  const again = await ui.waitForScreen(intro, undefined, 5000);
  const linksAgain = await ui.links();
  check(again === 0 && (await ui.waitForScreen(menu, undefined, 5000)) === 0 &&
        linksAgain.includes('mand.2') && linksAgain.includes(importedName) &&
        !(await restart.isVisible()),
        '"Recomeçar" starts again from the intro, and the files are still there',
        `links ${linksAgain.join(' ')}`);
  await context.close();
}
