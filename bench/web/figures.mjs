// The browser edition's figures, measured in Debian's headless Chromium:
// the site's size, the time from the page's start to its first picture, and
// the processor time an idle page takes (all of Chromium's processes),
// beside a blank page's.
//   TUNDRIX_SITE=build/web node bench/web/figures.mjs
// (run from tests/web's packages: NODE_PATH=tests/web/node_modules)

import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, openMachine, serveSite, site } from '../../tests/web/harness.mjs';

const clockTicks = 100;  // USER_HZ of /proc

// utime + stime of every process under `pid`, in seconds, by the kind of
// Chromium process (browser, renderer, gpu-process, utility, ...).
function processorTime(pid) {
  const byKind = {};
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const kind = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').match(/--type=([a-z-]+)/)?.[1] || 'browser';
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({ pid: Number(entry), kind,
                                  time: (Number(fields[11]) + Number(fields[12])) / clockTicks });
    } catch {
      // gone meanwhile
    }
  }
  const visit = (id) => {
    for (const child of children.get(id) || []) {
      byKind[child.kind] = (byKind[child.kind] || 0) + child.time;
      visit(child.pid);
    }
  };
  visit(pid);
  return byKind;
}

// The share of a core all of Chromium's processes take over `seconds`, and
// each kind's share.
async function idleShare(page, seconds) {
  await page.waitForTimeout(2000);
  const before = processorTime(process.pid);
  await page.waitForTimeout(seconds * 1000);
  const after = processorTime(process.pid);
  const shares = {};
  for (const kind of Object.keys(after)) shares[kind] = (100 * (after[kind] - (before[kind] || 0))) / seconds;
  return { total: Object.values(shares).reduce((a, b) => a + b, 0), shares };
}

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
  idle.machine.push(await idleShare(page, seconds));
  await page.context().close();
  const context = await browser.newContext();
  const blank = await context.newPage();
  await blank.setContent('<p>blank</p>');
  idle.blank.push(await idleShare(blank, seconds));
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
