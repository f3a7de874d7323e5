// The explorer in a real browser, driven as a user drives it, against the desktop program
// run headless for the same clicks.
//
// usage: node browser_test.mjs SITE PROGRAM NODE_MODULES_DIR
//   SITE              the folder make web builds (index.html, fractais.js, ...)
//   PROGRAM           the native program (run headless with FRACTAIS_SCRIPT)
//   NODE_MODULES_DIR  the folder holding node_modules/playwright-core and axe-core
//
// It serves SITE as make web-serve does (web/serve.py) on 127.0.0.1, drives Debian's
// chromium (found on PATH), prints the figures it measured and keeps screenshots of the
// page in SITE/../screens. Exit code 0 when every check passed.
import { createRequire } from 'node:module';
import path from 'node:path';
import { desktopCases } from './desktop_cases.mjs';
import { instantClickCases, touchCases } from './input_cases.mjs';
import { languageCases } from './language_cases.mjs';
import { offlineCases } from './offline_cases.mjs';
import { pageCases, sharpCases } from './page_cases.mjs';
import { storeCases, tabsCases } from './store_cases.mjs';
import { viewCases } from './view_cases.mjs';
import { findOnPath, serve, state } from './support.mjs';

const [site, programArg, modules] = process.argv.slice(2);
if (!site || !programArg || !modules) {
  console.error('usage: node browser_test.mjs SITE PROGRAM NODE_MODULES_DIR');
  process.exit(2);
}
state.program = path.resolve(programArg);
const { chromium } = createRequire(path.resolve(modules) + '/')('playwright-core');

const { server, url } = await serve(site);
// A small /dev/shm (a container) must not end the browser; root runs it without its sandbox.
const args = ['--disable-dev-shm-usage'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({
  executablePath: findOnPath(['chromium', 'chromium-browser', 'google-chrome']),
  args,
});
const figures = {};
// One group, or those named in FRACTAIS_WEB_CASES (desktop, instant, touch, view, page,
// sharp, store, tabs, offline).
const only = (process.env.FRACTAIS_WEB_CASES || '').split(',').filter(Boolean);
const wanted = (name) => only.length === 0 || only.includes(name);
try {
  if (wanted('desktop')) await desktopCases(browser, url, figures);
  if (wanted('instant')) await instantClickCases(browser, url);
  if (wanted('touch')) await touchCases(browser, url);
  if (wanted('view')) await viewCases(browser, url);
  if (wanted('page')) await pageCases(browser, url, modules, path.join(site, '..', 'screens'));
  if (wanted('sharp')) await sharpCases(browser, url);
  if (wanted('store')) await storeCases(browser, url);
  if (wanted('tabs')) await tabsCases(browser, url);
  if (wanted('offline')) await offlineCases(browser, site);
  if (wanted('language')) await languageCases(browser, url);
} finally {
  await browser.close();
  server.kill();
}

console.log(`figures: ${JSON.stringify(figures)}`);
console.log(state.failures === 0 ? 'all browser checks passed'
                                 : `${state.failures} browser check(s) failed`);
process.exit(state.failures === 0 ? 0 : 1);
