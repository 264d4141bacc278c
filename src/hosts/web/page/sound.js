// The machine's sound in the page: the browser's audio starts with the first
// key pressed or click (browsers let a page make sound only after one), and
// from then on each tick of sound the machine makes goes to an audio worklet
// that plays it (sound-queue.js). The page bar's Mute button stops it, and is
// remembered across reloads; the machine goes on as before, unheard. Before
// the audio starts, and while muted, the machine hands the page nothing.
// After tundrix-page.js, whose TundrixPage object it adds to.

(function (page) {
  'use strict';

  var machineRate = 48000;
  var mutedKey = 'tundrix-muted';

  // For whoever watches the page (the tests): `state` is "waiting" (for the
  // first key or click), "starting", "playing", "resting" (quiet, the audio
  // suspended until the next sound), "muted" or "none" (the browser has no
  // audio for the page); `player` what plays the ticks ("worklet", or "page"
  // where the browser has none); `posted` counts the ticks handed to it. A
  // page opened with TundrixSoundEcho set keeps in `heard` the ticks the
  // player received, as it sends them back, and in `report` the counts of
  // its queue (samples played, underruns, ticks dropped) once `askReport`
  // has asked for them.
  var sound = { state: 'waiting', player: null, posted: 0, rate: 0, heard: null, report: null };
  page.sound = sound;

  var context = null;
  var port = null;  // the worklet's, or the page's own queue's
  var muted = false;
  // A running audio costs the browser a few percent of a core even when
  // silent, so the page suspends it once the machine has handed over
  // nothing for a while (its sound ended, the machine ended, the page is
  // hidden), and resumes it with the next tick; the worklet keeps what
  // comes meanwhile.
  var restAfter = 2000;
  var resting = false;
  var restTimer = null;
  var lastTickAt = 0;
  var unavailable = false;  // the browser gives the page no audio
  var muteButton;

  function rememberedMuted() {
    try {
      return localStorage.getItem(mutedKey) === '1';
    } catch (error) {
      return false;
    }
  }

  function rememberMuted() {
    try {
      if (muted) {
        localStorage.setItem(mutedKey, '1');
      } else {
        localStorage.removeItem(mutedKey);
      }
    } catch (error) {
      // No local storage: muted for this page only.
    }
  }

  // The machine hands over its ticks only while they are heard.
  function update() {
    var heard = port !== null && !muted && (resting || context.state === 'running');
    if (unavailable) {
      sound.state = 'none';
    } else if (muted) {
      sound.state = 'muted';
    } else if (context === null) {
      sound.state = 'waiting';
    } else if (resting) {
      sound.state = 'resting';
    } else {
      sound.state = heard ? 'playing' : 'starting';
    }
    if (Module.calledRun) _tundrix_sound_heard(heard ? 1 : 0);
  }

  // One timer at a time, set again for what is left when ticks came since.
  function restWhenQuiet() {
    var quietFor = performance.now() - lastTickAt;
    if (quietFor < restAfter) {
      restTimer = setTimeout(restWhenQuiet, restAfter - quietFor);
      return;
    }
    restTimer = null;
    if (muted || context.state !== 'running') return;
    resting = true;
    context.suspend().then(update, update);
  }

  function restLater() {
    lastTickAt = performance.now();
    if (restTimer === null) restTimer = setTimeout(restWhenQuiet, restAfter);
  }

  function wakeUp() {
    if (!resting) return;
    resting = false;
    context.resume().then(update, update);
  }

  // A tick of sound from the machine: 720 samples at `pointer` in its memory.
  page.playSound = function (pointer, count) {
    if (port === null) return;
    var samples = HEAP16.slice(pointer >> 1, (pointer >> 1) + count);
    port.postMessage(samples, [samples.buffer]);
    sound.posted += 1;
    wakeUp();
    restLater();
  };

  function keepEcho(event) {
    if (event.data instanceof Int16Array) {
      sound.heard.push(event.data);
    } else {
      sound.report = event.data;
    }
  }

  sound.askReport = function () {
    sound.report = null;
    if (port !== null) port.postMessage('report');
  };

  function startWorklet() {
    var echo = sound.heard !== null;
    // A data URL, since a page opened from a file (Export as page) may not
    // load a worklet from a blob it made.
    var module = 'data:text/javascript,' + encodeURIComponent(TundrixSoundQueue.workletModule);
    context.audioWorklet.addModule(module).then(function () {
      var node = new AudioWorkletNode(context, 'tundrix-sound', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1], processorOptions: { echo: echo },
      });
      node.connect(context.destination);
      node.port.onmessage = keepEcho;
      port = node.port;
      sound.player = 'worklet';
      restLater();
      update();
    }, function () {
      startInPage();
    });
  }

  // Where the page has no worklet (a site served without https), the
  // page's own thread plays the queue: the older, coarser way.
  function startInPage() {
    if (!context.createScriptProcessor) {
      unavailable = true;
      update();
      return;
    }
    var queue = new TundrixSoundQueue.SampleQueue(context.sampleRate);
    var node = context.createScriptProcessor(1024, 0, 1);
    node.onaudioprocess = function (event) { queue.fill(event.outputBuffer.getChannelData(0)); };
    node.connect(context.destination);
    port = {
      postMessage: function (message) {
        var answer = TundrixSoundQueue.receive(queue, message, sound.heard !== null);
        if (answer !== null) keepEcho({ data: answer });
      },
    };
    sound.player = 'page';
    restLater();
    update();
  }

  function makeContext() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      return new Context({ sampleRate: machineRate, latencyHint: 'interactive' });
    } catch (error) {
      // A browser that cannot run at the machine's rate: the queue resamples.
      return new Context({ latencyHint: 'interactive' });
    }
  }

  // The first key or click starts the audio (a muted page's first click of
  // Mute does); later ones resume it where the browser suspended it, not
  // where the page let it rest.
  function onGesture() {
    if (muted || unavailable) return;
    if (context === null) {
      context = makeContext();
      if (context === null) {
        unavailable = true;
        update();
        return;
      }
      sound.rate = context.sampleRate;
      context.onstatechange = update;
      if (window.TundrixSoundEcho) sound.heard = [];
      if (context.audioWorklet) {
        startWorklet();
      } else {
        startInPage();
      }
      update();
    }
    if (context.state === 'suspended' && !resting) {
      context.resume().then(update, update);
      if (port !== null) restLater();
    }
  }

  function showMuted() {
    muteButton.setAttribute('aria-pressed', muted ? 'true' : 'false');
  }

  // What was queued before is forgotten: unmuted, the sound starts afresh.
  function switchMuted() {
    muted = !muted;
    rememberMuted();
    showMuted();
    if (port !== null) port.postMessage('clear');
    if (muted && context !== null) {
      resting = false;
      context.suspend().then(update, update);
    } else if (!muted) {
      onGesture();
    }
    update();
  }

  function setUp() {
    muted = rememberedMuted();
    muteButton = document.getElementById('mute');
    showMuted();
    muteButton.addEventListener('click', switchMuted);
    ['keydown', 'pointerdown', 'touchend'].forEach(function (type) {
      document.addEventListener(type, onGesture, true);
    });
  }

  Module.postRun = (Module.postRun || []).concat([update]);
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', setUp);
  } else {
    setUp();
  }
})(TundrixPage);
