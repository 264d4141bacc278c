// The browser edition's figures, measured in Debian's headless Chromium:
// the site's size, the time from the page's start to its first picture, and
// the processor time an idle page takes (all of Chromium's processes),
// beside a blank page's.
//   TUNDRIX_SITE=build/web node bench/web/figures.mjs
// (run from tests/web's packages: NODE_PATH=tests/web/node_modules)

import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, openMachine, serveSite, site } from '../../tests/web/harness.mjs';
import { processorShare } from './processor-time.mjs';

function median(values) {
  return values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
}

const sizes = ['index.html', 'tundrix.js', 'tundrix.wasm'].map((name) => fs.statSync(path.join(site, name)).size);
console.log(`site: ${sizes.reduce((a, b) => a + b, 0)} bytes (index.html ${sizes[0]}, tundrix.js ${sizes[1]}, ` +
            `tundrix.wasm ${sizes[2]})`);

const server = await serveSite();
const browser = await launchBrowser();
const firstPictures = [];
for (let run = 0; run < 5; run++) {
  const page = await openMachine(browser, server.url);
  firstPictures.push(await page.evaluate(() => TundrixPage.firstPictureAt));
  await page.context().close();
}
firstPictures.sort((a, b) => a - b);
console.log(`first picture after the page starts loading: median ${firstPictures[2].toFixed(0)} ms ` +
            `(of ${firstPictures.map((t) => t.toFixed(0)).join(', ')})`);

// The idle machine at the command line against a blank page, interleaved.
const seconds = 20;
const idle = { machine: [], blank: [] };
for (let run = 0; run < 3; run++) {
  const page = await openMachine(browser, server.url);
  idle.machine.push(await processorShare(page, seconds));
  await page.context().close();
  const context = await browser.newContext();
  const blank = await context.newPage();
  await blank.setContent('<p>blank</p>');
  idle.blank.push(await processorShare(blank, seconds));
  await context.close();
}
for (const [name, runs] of Object.entries(idle)) {
  const middle = runs.find((run) => run.total === median(runs.map((r) => r.total)));
  const kinds = Object.entries(middle.shares).filter(([, share]) => share > 0)
    .map(([kind, share]) => `${kind} ${share.toFixed(2)}%`).join(', ');
  console.log(`idle ${name === 'machine' ? 'page at the command line' : 'blank page'}: median ` +
              `${middle.total.toFixed(2)}% of a core over ${seconds} s (of ${runs.map((r) => r.total.toFixed(2)).join(', ')}; ` +
              `${kinds})`);
}
await browser.close();
server.close();
