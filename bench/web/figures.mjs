// The browser edition's figures, measured in Debian's headless Chromium:
// the site's size, the time from the page's start to its first picture, and
// the processor time an idle page takes (all of Chromium's processes).
//   TUNDRIX_SITE=build/web node bench/web/figures.mjs
// (run from tests/web's packages: NODE_PATH=tests/web/node_modules)

import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, openMachine, serveSite, site } from '../../tests/web/harness.mjs';

const clockTicks = 100;  // USER_HZ of /proc

// utime + stime of a process and of every process under it, in seconds.
function processorTime(pid) {
  let total = 0;
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({ pid: Number(entry), time: (Number(fields[11]) + Number(fields[12])) / clockTicks });
    } catch {
      // gone meanwhile
    }
  }
  const visit = (id) => {
    for (const child of children.get(id) || []) {
      total += child.time;
      visit(child.pid);
    }
  };
  visit(pid);
  return total;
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

const page = await openMachine(browser, server.url);
await page.waitForTimeout(2000);
// Chromium's processes are this one's children.
const seconds = 20;
const before = processorTime(process.pid);
await page.waitForTimeout(seconds * 1000);
const used = processorTime(process.pid) - before;
console.log(`idle page at the command line: ${(100 * used / seconds).toFixed(2)}% of a core ` +
            `(${used.toFixed(2)} s of processor time in ${seconds} s, all of Chromium's processes)`);
await browser.close();
server.close();
