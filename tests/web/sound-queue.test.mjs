// The queue the page's audio plays from: how ticks of sound become the
// samples played, without a browser.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import url from 'node:url';
import vm from 'node:vm';

const here = path.dirname(url.fileURLToPath(import.meta.url));
const source = fs.readFileSync(path.join(here, '../../src/hosts/web/page/sound-queue.js'), 'utf8');
const context = {};
vm.runInNewContext(source + '\nthis.TundrixSoundQueue = TundrixSoundQueue;', context);
const { SampleQueue, workletModule } = context.TundrixSoundQueue;

const tickSamples = 720;
const quantum = 128;  // what the browser's audio asks for at a time

// A tick whose samples count up from `first`.
function tick(first) {
  return Int16Array.from({ length: tickSamples }, (_, i) => first + i);
}

const silentTick = () => new Int16Array(tickSamples);

// `count` samples played, as 16-bit values again.
function play(queue, count) {
  const played = [];
  while (played.length < count) {
    const output = new Float32Array(quantum);
    queue.fill(output);
    played.push(...output);
  }
  return played.slice(0, count).map((value) => Math.round(value * 32768));
}

const counting = (from, count) => Array.from({ length: count }, (_, i) => from + i);
const zeros = (count) => new Array(count).fill(0);

describe('the sound queue at the machine\'s rate', () => {
  test('waits for two ticks, then plays every sample as it came', () => {
    const queue = new SampleQueue(48000);
    queue.push(tick(1));
    assert.deepEqual(play(queue, quantum), zeros(quantum));
    queue.push(tick(1001));
    assert.deepEqual(play(queue, 2 * tickSamples), [...counting(1, tickSamples), ...counting(1001, tickSamples)]);
  });

  test('a tick that comes late leaves silence, counts once, and the queue fills to two ticks again', () => {
    const queue = new SampleQueue(48000);
    queue.push(tick(1));
    queue.push(tick(1001));
    const played = play(queue, 3 * tickSamples);
    assert.deepEqual(played, [...counting(1, tickSamples), ...counting(1001, tickSamples), ...zeros(tickSamples)]);
    assert.equal(queue.underruns, 1);
    queue.push(tick(2001));
    assert.deepEqual(play(queue, quantum), zeros(quantum), 'one tick is not enough to start again');
    queue.push(tick(3001));
    assert.deepEqual(play(queue, 10), counting(2001, 10));
  });

  test('sound that ends with a silent tick runs dry without an underrun', () => {
    const queue = new SampleQueue(48000);
    queue.push(tick(1));
    queue.push(silentTick());
    play(queue, 3 * tickSamples);
    assert.equal(queue.underruns, 0);
  });

  test('ticks beyond four drop the oldest: the newest four play', () => {
    const queue = new SampleQueue(48000);
    for (let t = 0; t < 7; t++) queue.push(tick(1000 * t));
    assert.equal(queue.dropped, 3);
    assert.deepEqual(play(queue, 4 * tickSamples + quantum),
                     [3000, 4000, 5000, 6000].flatMap((first) => counting(first, tickSamples)).concat(zeros(quantum)));
  });

  test('clear forgets what was queued', () => {
    const queue = new SampleQueue(48000);
    queue.push(tick(1));
    queue.push(tick(1001));
    play(queue, 100);
    queue.clear();
    assert.deepEqual(play(queue, quantum), zeros(quantum));
    queue.push(tick(5001));
    queue.push(tick(6001));
    assert.deepEqual(play(queue, 3), [5001, 5002, 5003]);
  });
});

describe('the sound queue at another rate', () => {
  // The machine's samples are a straight line, so what is played between two
  // of them is on the line too.
  const rates = [44100, 96000, 22050];
  for (const rate of rates) {
    test(`${rate} Hz plays the ticks in their time, between their samples`, () => {
      const queue = new SampleQueue(rate);
      const ticks = 4;  // as many as the queue keeps
      for (let t = 0; t < ticks; t++) queue.push(tick(1 + t * tickSamples));
      const expectedLength = Math.ceil((ticks * tickSamples * rate) / 48000);
      const played = play(queue, expectedLength + quantum);
      const sounding = played.findLastIndex((value) => value !== 0) + 1;
      assert.ok(Math.abs(sounding - expectedLength) <= 1, `${sounding} samples played, ${expectedLength} expected`);
      for (let i = 0; i < sounding - 1; i++) {
        assert.ok(Math.abs(played[i] - (1 + (i * 48000) / rate)) <= 0.5, `sample ${i}: ${played[i]}`);
      }
    });
  }
});

test('the worklet\'s processor plays the ticks its port receives, and with echo sends them back', () => {
  const registered = {};
  const answers = [];
  class AudioWorkletProcessor {
    constructor() { this.port = { postMessage: (message) => answers.push(message) }; }
  }
  const scope = { AudioWorkletProcessor, sampleRate: 48000, registerProcessor: (name, kind) => { registered[name] = kind; } };
  vm.runInNewContext(workletModule, scope);
  const Processor = registered['tundrix-sound'];
  assert.equal(typeof Processor, 'function');
  const processor = new Processor({ processorOptions: { echo: true } });
  const ticks = [tick(1), tick(1001)];
  for (const sent of ticks) processor.port.onmessage({ data: sent });
  const left = new Float32Array(quantum);
  const right = new Float32Array(quantum);
  assert.equal(processor.process([], [[left, right]]), true, 'the processor stays alive');
  assert.deepEqual(Array.from(left, (value) => Math.round(value * 32768)), counting(1, quantum));
  assert.deepEqual(Array.from(right), Array.from(left));
  processor.port.onmessage({ data: 'report' });
  assert.deepEqual(answers.slice(0, 2), ticks);
  assert.deepEqual({ ...answers[2] }, { played: quantum, underruns: 0, dropped: 0 });
});
