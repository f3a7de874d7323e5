// The page in the browser's language: its own words and the program's notices in
// English where the browser asks for English first, in Portuguese where it asks for
// Portuguese or for neither of the two.
import { check, openPage } from './support.mjs';

const kEnterViewer = [190, 190];
const kShowLeft = [150, 200];

export async function languageCases(browser, url) {
  const cases = [
    { locale: 'en-GB', lang: 'en', button: 'Right button', notice: 'mand.0 does not exist' },
    { locale: 'pt-PT', lang: 'pt', button: 'Botão direito', notice: 'mand.0 não existe' },
    { locale: 'de-DE', lang: 'pt', button: 'Botão direito', notice: 'mand.0 não existe' },
  ];
  for (const c of cases) {
    const { context, page, ui } = await openPage(browser, url, { locale: c.locale });
    const lang = await page.evaluate(() => document.documentElement.lang);
    const button = await page.locator('#right-button').innerText();
    // The viewer with no file 0 stored: the program's own notice, through its host.
    await ui.click(...kEnterViewer, 20, 1000);
    await ui.click(...kShowLeft, 20, 0);
    const told = await ui.waitFor(() => document.getElementById('status').textContent !== '', 5000)
      ? await page.locator('#status').innerText() : '';
    check(lang === c.lang && button === c.button && told === c.notice,
          `a browser asking for ${c.locale}: the page and the program's notice in ${c.lang}`,
          JSON.stringify({ lang, button, told }));
    await context.close();
  }
}
