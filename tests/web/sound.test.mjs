// The machine's sound in the page: the audio starts with the first key, the
// worklet receives the very ticks the headless machine makes for the same
// program, a quiet machine hands over nothing, and the Mute button (by
// mouse or keyboard, remembered across a reload) silences the page without
// changing what the machine does.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  canvasPixels, deadline, differencesBesideTheCursor, enterLine, headlessPixels, headlessRun, machineStarted, openMachine,
  pressKey, waitTicks, withSiteAndBrowser,
} from './harness.mjs';

let server;
let browser;
withSiteAndBrowser((site, chromium) => {
  server = site;
  browser = chromium;
});

const tickSamples = 720;
const echo = () => { window.TundrixSoundEcho = true; };
// As a page served without https sees the browser: no audio worklet.
const echoWithoutWorklet = () => {
  window.TundrixSoundEcho = true;
  delete BaseAudioContext.prototype.audioWorklet;
};

// Two voices, two waves, a note and a tune, then a loop that keeps the
// program running (the run's end would silence it).
const tune = ['10 FREQUENCY = 440', '20 DURATION = 8', '30 SOUND', '40 VOICE = 2', '50 VOLUME = 30',
              '60 WAVE = "TRIANGLE"', '70 MUSIC "T240 L16 O5 CEG"', '80 WHILE TRUE', '90 SCREENSHOW', '100 ENDWHILE'];

// The headless machine's sound after `script`, tick by tick.
function headlessTicks(script) {
  const wav = headlessRun(script + '\nsound sound.wav', {}, (work) => fs.readFileSync(path.join(work, 'sound.wav')));
  const data = wav.indexOf('data', 12, 'latin1');
  const samples = new Int16Array(wav.buffer.slice(wav.byteOffset + data + 8, wav.byteOffset + wav.length));
  const ticks = [];
  for (let at = 0; at + tickSamples <= samples.length; at += tickSamples) ticks.push(Array.from(samples.slice(at, at + tickSamples)));
  return ticks;
}

const sounds = (tick) => tick.some((sample) => sample !== 0);

function heardTicks(page) {
  return page.evaluate(() => TundrixPage.sound.heard.map((tick) => Array.from(tick)));
}

function soundState(page) {
  return page.evaluate(() => ({ state: TundrixPage.sound.state, posted: TundrixPage.sound.posted }));
}

async function enterProgram(page, lines) {
  for (const line of lines) await enterLine(page, line);
}

// Tab from the screen at the command line through the page bar to the Mute button.
async function tabToMute(page) {
  for (let presses = 0; presses < 12; presses++) {
    if (await page.evaluate(() => document.activeElement.id === 'mute')) return;
    await pressKey(page, 'Tab');
  }
  assert.fail('Tab never reached the Mute button');
}

const mutePressed = (page) => page.evaluate(() => document.getElementById('mute').getAttribute('aria-pressed'));

describe('the machine\'s sound in the page', () => {
  const players = [{ name: 'the worklet', player: 'worklet', beforeLoad: echo },
                   { name: 'the page\'s own queue where the browser has no worklet', player: 'page',
                     beforeLoad: echoWithoutWorklet }];
  for (const { name, player, beforeLoad } of players) {
    test(`starts with the first key, and ${name} receives exactly the ticks the machine made, no silence after`, async () => {
      const page = await openMachine(browser, server.url, { beforeLoad });
      await waitTicks(page, 10);
      assert.deepEqual(await soundState(page), { state: 'waiting', posted: 0 });
      assert.equal(await page.evaluate(() => TundrixPage.sound.rate), 0, 'no audio before a key');
      await pressKey(page, 'Shift');
      await page.waitForFunction(() => TundrixPage.sound.state === 'playing', null, { timeout: deadline });
      assert.equal(await page.evaluate(() => TundrixPage.sound.player), player);
      await enterProgram(page, tune);
      assert.equal((await soundState(page)).posted, 0, 'typing a program is silent');
      // Quiet for a while, the audio rests; the sound wakes it.
      await page.waitForFunction(() => TundrixPage.sound.state === 'resting', null, { timeout: deadline });
      await enterLine(page, 'RUN');

      const core = headlessTicks([...tune, 'RUN'].map((line) => 'line ' + line).join('\n') + '\ntick 60');
      const first = core.findIndex(sounds);
      const last = core.findLastIndex(sounds);
      assert.ok(first >= 0 && last - first > 10, 'the program makes sound');
      // Its ticks of sound, and one of silence that ends them.
      const expected = core.slice(first, last + 2);
      assert.equal(sounds(expected.at(-1)), false);
      await page.waitForFunction((count) => TundrixPage.sound.heard.length >= count, expected.length, { timeout: deadline });
      await waitTicks(page, 20);
      const heard = await heardTicks(page);
      assert.equal(heard.length, expected.length, 'the silent ticks after the sound are not handed over');
      for (let tick = 0; tick < expected.length; tick++) assert.deepEqual(heard[tick], expected[tick], `tick ${tick} of the sound`);
      assert.equal((await soundState(page)).posted, expected.length);
      assert.equal(await page.evaluate(() => TundrixPage.sound.rate), 48000);
      await page.evaluate(() => TundrixPage.sound.askReport());
      await page.waitForFunction(() => TundrixPage.sound.report !== null, null, { timeout: deadline });
      const report = await page.evaluate(() => TundrixPage.sound.report);
      // A player the browser runs late (the page's own, on a busy machine)
      // keeps up by dropping whole ticks, as the queue is made to.
      assert.equal(report.played + report.dropped * tickSamples, expected.length * tickSamples,
                   'every sample received was played, or dropped with its whole tick');
      await page.waitForFunction(() => TundrixPage.sound.state === 'resting', null, { timeout: deadline });
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  test('muted while a note plays, the page hands over nothing more, and the machine runs as before', async () => {
    const page = await openMachine(browser, server.url, { beforeLoad: echo });
    const long = ['10 FREQUENCY = 220', '20 DURATION = 1000', '30 SOUND', '40 WHILE TRUE', '50 SCREENSHOW', '60 ENDWHILE'];
    await enterProgram(page, long);
    await enterLine(page, 'RUN');
    await page.waitForFunction(() => TundrixPage.sound.posted >= 5, null, { timeout: deadline });
    await page.click('#mute');
    assert.equal(await mutePressed(page), 'true');
    const mutedAt = (await soundState(page)).posted;
    await waitTicks(page, 30);
    assert.deepEqual(await soundState(page), { state: 'muted', posted: mutedAt });
    assert.equal(await page.evaluate(() => TundrixPage.working), true, 'the program still runs');
    const expected = headlessPixels([...long, 'RUN'].map((line) => 'line ' + line).join('\n') + '\ntick 40');
    assert.equal(differencesBesideTheCursor(await canvasPixels(page), expected), 0);
    await page.context().close();
  });

  test('a page exported as one file plays its sound through the worklet too', async () => {
    const author = await openMachine(browser, server.url);
    await enterProgram(author, ['10 BEEP', '20 WHILE TRUE', '30 SCREENSHOW', '40 ENDWHILE']);
    const [download] = await Promise.all([author.waitForEvent('download', { timeout: deadline }),
                                          author.click('#export-page')]);
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tundrix-web-'));
    try {
      const file = path.join(work, 'PROGRAM.html');
      await download.saveAs(file);
      const visitor = await openMachine(browser, 'file://' + file, { beforeLoad: echo });
      await pressKey(visitor, 'Shift');
      await visitor.waitForFunction(() => TundrixPage.sound.heard.some((tick) => tick.some((sample) => sample !== 0)),
                                    null, { timeout: deadline });
      assert.equal(await visitor.evaluate(() => TundrixPage.sound.player), 'worklet');
      assert.deepEqual(visitor.errors, []);
      await visitor.context().close();
    } finally {
      fs.rmSync(work, { recursive: true, force: true });
    }
    await author.context().close();
  });

  test('the Mute button works from the keyboard and is remembered across a reload', async () => {
    const page = await openMachine(browser, server.url, { beforeLoad: echo });
    assert.equal(await mutePressed(page), 'false');
    await tabToMute(page);
    await pressKey(page, 'Space');
    assert.equal(await mutePressed(page), 'true');

    await page.reload();
    await machineStarted(page);
    assert.equal(await mutePressed(page), 'true');
    await page.focus('#screen');
    const beep = ['10 BEEP', '20 WHILE TRUE', '30 SCREENSHOW', '40 ENDWHILE'];
    await enterProgram(page, beep);
    await enterLine(page, 'RUN');
    await waitTicks(page, 30);
    assert.deepEqual(await soundState(page), { state: 'muted', posted: 0 });
    await pressKey(page, 'Escape');

    await tabToMute(page);
    await pressKey(page, 'Enter');
    assert.equal(await mutePressed(page), 'false');
    await page.waitForFunction(() => TundrixPage.sound.state === 'playing', null, { timeout: deadline });
    await page.focus('#screen');
    await enterLine(page, 'RUN');
    await page.waitForFunction(() => TundrixPage.sound.heard.some((tick) => tick.some((sample) => sample !== 0)), null,
                               { timeout: deadline });
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
