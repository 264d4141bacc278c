// What the page's audio plays: the machine's ticks of sound (720 samples of
// 48,000 a second, 16-bit, mono), kept in a short queue and played at the
// rate the browser's audio runs at. The queue starts playing once it holds
// two ticks and never holds more than four, so the sound keeps close behind
// the machine: a tick that comes late leaves silence (and the queue fills
// up to two ticks again), ticks that come in a burst drop the oldest. The
// same code runs in the audio worklet, made into its module's text here, and
// where a browser has no worklet, in the page itself. Before sound.js, which
// uses it.

var TundrixSoundQueue = (function () {
  'use strict';

  // Everything the worklet's module holds. Outside a worklet only the queue
  // is made; inside, the processor that plays from it is registered too.
  function soundScope(inWorklet) {
    var machineRate = 48000;
    var leastTicks = 2;
    var mostTicks = 4;
    var fullScale = 32768;

    function sounds(chunk) {
      for (var i = 0; i < chunk.length; i++) {
        if (chunk[i] !== 0) return true;
      }
      return false;
    }

    class SampleQueue {
      constructor(outputRate) {
        // How far the machine's samples move on with each sample played.
        this.step = machineRate / outputRate;
        this.underruns = 0;  // ticks of sound that ran dry before the next came
        this.dropped = 0;    // ticks dropped as too many to keep up with
        this.played = 0;     // the machine's samples played
        this.clear();
      }

      clear() {
        this.chunks = [];
        this.at = 0;    // the sample of chunks[0] playing
        this.part = 0;  // how far the place played is on towards the next sample
        this.playing = false;
      }

      push(chunk) {
        this.chunks.push(chunk);
        while (this.chunks.length > mostTicks) {
          this.chunks.shift();
          this.at = 0;
          this.dropped += 1;
        }
      }

      // The next samples to play, -1 to 1; silence while the queue fills.
      fill(output) {
        if (!this.playing && this.chunks.length >= leastTicks) this.playing = true;
        for (var i = 0; i < output.length; i++) {
          output[i] = this.playing ? this.sampleHere() / fullScale : 0;
          if (this.playing) this.moveOn();
        }
      }

      // Between the sample playing and the next, where the rates differ.
      sampleHere() {
        var chunk = this.chunks[0];
        var here = chunk[this.at];
        if (this.part === 0) return here;
        var next = this.at + 1 < chunk.length ? chunk[this.at + 1] : this.chunks.length > 1 ? this.chunks[1][0] : here;
        return here + (next - here) * this.part;
      }

      moveOn() {
        this.part += this.step;
        while (this.part >= 1) {
          this.part -= 1;
          this.at += 1;
          this.played += 1;
          if (this.at < this.chunks[0].length) continue;
          var done = this.chunks.shift();
          this.at = 0;
          if (this.chunks.length === 0) {
            // A tick of silence ends the sound; one of sound that ran dry
            // was followed too late.
            if (sounds(done)) this.underruns += 1;
            this.part = 0;
            this.playing = false;
            return;
          }
        }
      }
    }

    // What the player does with a message from the page: a tick is queued,
    // "clear" forgets what was queued. With `echo` (the page's tests), the
    // answer for the page: the tick received, or for "report" the queue's
    // counts; null otherwise.
    function receive(queue, message, echo) {
      if (message === 'clear') {
        queue.clear();
        return null;
      }
      if (message === 'report') {
        return echo ? { played: queue.played, underruns: queue.underruns, dropped: queue.dropped } : null;
      }
      queue.push(message);
      return echo ? message : null;
    }

    if (inWorklet) {
      class TundrixSoundProcessor extends AudioWorkletProcessor {
        constructor(options) {
          super();
          var echo = !!(options.processorOptions && options.processorOptions.echo);
          var queue = new SampleQueue(sampleRate);
          this.queue = queue;
          this.port.onmessage = function (event) {
            var answer = receive(queue, event.data, echo);
            if (answer !== null) this.postMessage(answer);
          };
        }

        process(inputs, outputs) {
          var channels = outputs[0];
          if (channels.length === 0) return true;
          this.queue.fill(channels[0]);
          for (var c = 1; c < channels.length; c++) channels[c].set(channels[0]);
          return true;
        }
      }
      registerProcessor('tundrix-sound', TundrixSoundProcessor);
    }
    return { SampleQueue: SampleQueue, receive: receive };
  }

  var outside = soundScope(false);
  return {
    SampleQueue: outside.SampleQueue,
    receive: outside.receive,
    workletModule: '(' + soundScope.toString() + ')(true);\n',
  };
})();
