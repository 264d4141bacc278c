// What the page's sound costs, measured in Debian's headless Chromium: the
// processor time of all of Chromium's processes (the audio's included)
// while a program holds a note, against the same program with the note at
// volume 0 (the silent ticks the page does not hand over) and with the
// page muted, and the machine quiet once the audio has started. Rounds interleaved; the median of each.
//   TUNDRIX_SITE=build/web TUNDRIX=build/check/tundrix NODE_PATH=tests/web/node_modules node bench/web/sound.mjs

import { enterLine, launchBrowser, openMachine, pressKey, serveSite } from '../../tests/web/harness.mjs';
import { processorShare } from './processor-time.mjs';

const seconds = 10;
const rounds = 3;

// A note of 4,000 ticks (a minute) held while the program runs on.
const program = (volume) => ['10 FREQUENCY = 440', '20 DURATION = 4000', `30 VOLUME = ${volume}`, '40 SOUND',
                             '50 WHILE TRUE', '60 SCREENSHOW', '70 ENDWHILE', 'RUN'];

const cases = {
  'the audio started, the machine quiet at the command line': { volume: null, mute: false },
  'a note playing': { volume: 50, mute: false },
  'the note at volume 0': { volume: 0, mute: false },
  'a note playing, muted': { volume: 50, mute: true },
};

async function measure(browser, url, { volume, mute }) {
  const page = await openMachine(browser, url);
  await pressKey(page, 'Shift');  // the audio starts
  await page.waitForFunction(() => TundrixPage.sound.state === 'playing');
  if (mute) await page.click('#mute');
  await page.focus('#screen');
  if (volume !== null) for (const line of program(volume)) await enterLine(page, line);
  const share = await processorShare(page, seconds);
  const posted = await page.evaluate(() => TundrixPage.sound.posted);
  await page.context().close();
  return { ...share, posted };
}

function median(values) {
  return values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
}

const server = await serveSite();
const browser = await launchBrowser();
const results = Object.fromEntries(Object.keys(cases).map((name) => [name, []]));
for (let round = 0; round < rounds; round++) {
  for (const [name, setting] of Object.entries(cases)) results[name].push(await measure(browser, server.url, setting));
}
await browser.close();
server.close();
for (const [name, runs] of Object.entries(results)) {
  const middle = runs.find((run) => run.total === median(runs.map((r) => r.total)));
  const kinds = Object.entries(middle.shares).filter(([, share]) => share > 0)
    .map(([kind, share]) => `${kind} ${share.toFixed(2)}%`).join(', ');
  console.log(`${name}: median ${middle.total.toFixed(2)}% of a core over ${seconds} s ` +
              `(of ${runs.map((r) => r.total.toFixed(2)).join(', ')}; ${kinds}; ${middle.posted} ticks handed over)`);
}
