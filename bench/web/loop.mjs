// The interpreter's loop in Chromium against the native build, in one run:
// three rounds, each the native run benchmark then the same programs built
// for the browser; the best of each side and their ratio.
//   TUNDRIX_BENCH_SITE=build/web-build/bench-site TUNDRIX_BENCH_RUN=build/release/bench/tundrix_bench_run \
//     NODE_PATH=tests/web/node_modules node bench/web/loop.mjs
// (bench/web/loop.sh builds both and runs this.)

import { execFileSync } from 'node:child_process';
import { launchBrowser, serveSite } from '../../tests/web/harness.mjs';

const instructionsPerTick = 100001;
const programs = ['BM_MixedProgram', 'BM_SumLoop'];
const rounds = 3;

function nativeRound() {
  const output = execFileSync(process.env.TUNDRIX_BENCH_RUN,
                              ['--benchmark_filter=BM_(MixedProgram|SumLoop)$', '--benchmark_format=json'],
                              { encoding: 'utf8' });
  const result = {};
  for (const run of JSON.parse(output).benchmarks) {
    const toNanoseconds = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 }[run.time_unit];
    result[run.name] = (run.real_time * toNanoseconds) / instructionsPerTick;
  }
  return result;
}

async function browserRound(browser, url) {
  const page = await browser.newPage();
  const lines = [];
  const done = new Promise((resolve) => {
    page.on('console', (message) => {
      lines.push(message.text());
      if (message.text() === 'done') resolve();
    });
  });
  await page.goto(url);
  await done;
  await page.close();
  const result = {};
  for (const line of lines) {
    const [name, , nanoseconds] = line.split(' ');
    if (programs.includes(name)) result[name] = Number(nanoseconds);
  }
  return result;
}

const server = await serveSite(process.env.TUNDRIX_BENCH_SITE);
const browser = await launchBrowser();
const best = { native: {}, browser: {} };
const keepBest = (side, result) => {
  for (const name of programs) {
    if (!(result[name] > 0)) throw new Error(`${side}: no time for ${name}`);
    best[side][name] = Math.min(best[side][name] ?? Infinity, result[name]);
  }
};
for (let round = 0; round < rounds; round++) {
  keepBest('native', nativeRound());
  keepBest('browser', await browserRound(browser, server.url));
}
await browser.close();
server.close();
for (const name of programs) {
  const native = best.native[name];
  const inBrowser = best.browser[name];
  console.log(`${name}: native ${native.toFixed(2)} ns/instruction, browser ${inBrowser.toFixed(2)} ns/instruction, ` +
              `browser / native ${(inBrowser / native).toFixed(2)} (best of ${rounds} interleaved rounds, wall time)`);
}
