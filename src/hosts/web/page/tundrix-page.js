// The page around the machine: the canvas, the browser's storage behind the
// program folder, the clipboard, full screen and the page bar's status (files
// in and out are files.js's, shared programs share.js's). Put before the
// machine's own script, whose functions (FS, HEAPU8, ccall) it uses once they
// exist.

var TundrixPage = (function () {
  'use strict';

  var screenWidth = 320;
  var screenHeight = 180;
  var documentsFolder = '/documents';
  var programFolder = documentsFolder + '/Tundrix Basic';
  var programSuffix = '.TundrixBasic.txt';

  var page = {
    storageKept: true,
    // For whoever watches the page (the tests): when the first picture was
    // drawn, and how many times the storage has been brought up to date.
    firstPictureAt: null,
    pictures: 0,
    ticks: 0,
    working: false,  // a program runs, a listing lists or a paste is typed
    resting: false,  // waiting for keys: ticks in batches, no frames drawn
    savesToStorage: 0,
    saving: false,
    hasEnded: false,
  };

  var canvas, context, picture, statusLine;
  var saveAgain = false;

  function element(id) { return document.getElementById(id); }

  function say(text) {
    if (statusLine) statusLine.textContent = text;
  }
  page.say = say;
  page.programFolder = programFolder;
  page.programSuffix = programSuffix;

  // ---------------------------------------------------------------- the screen

  // The largest whole number of device pixels a screen pixel can have that
  // fits the stage; a fraction only when the stage is smaller than the screen.
  // A stage that does not grow (a phone's, a narrow page's: the keyboard
  // field is under it) takes the screen across its width, in at most half the
  // page's height, at a fraction where the pixels are too fine for the
  // difference to show.
  function fitScreen() {
    var stage = element('stage');
    var ratio = window.devicePixelRatio || 1;
    var grows = document.fullscreenElement === stage || getComputedStyle(stage).flexGrow !== '0';
    var across = stage.clientWidth * ratio / screenWidth;
    var down = (grows ? stage.clientHeight : window.innerHeight / 2) * ratio / screenHeight;
    var scale = Math.min(across, down);
    if (scale >= 1 && (grows || ratio < 2)) scale = Math.floor(scale);
    canvas.style.width = (screenWidth * scale / ratio) + 'px';
    canvas.style.height = (screenHeight * scale / ratio) + 'px';
  }

  // The machine's picture; only the area given has changed, so only its rows
  // are taken (the others hold the last picture's).
  page.showPicture = function (pointer, x, y, width, height) {
    const from = y * screenWidth * 4;
    const to = (y + height) * screenWidth * 4;
    picture.data.set(HEAPU8.subarray(pointer + from, pointer + to), from);
    context.putImageData(picture, 0, 0, x, y, width, height);
    page.pictures += 1;
    if (page.firstPictureAt === null) page.firstPictureAt = performance.now();
  };

  page.switchFullscreen = function () {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (document.documentElement.requestFullscreen) {
      element('stage').requestFullscreen().catch(function () {
        say('The browser did not let the page go full screen.');
      });
    }
    canvas.focus();
  };

  page.ended = function () {
    page.hasEnded = true;
    element('ended').hidden = false;
    element('restart').focus();
  };

  // ---------------------------------------------------------------- the clipboard

  page.copyText = function (text) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(function () {});
    }
  };

  // A short notice over the screen, as the window draws one: the bar that
  // also tells is hidden in full screen. It fades after a second and a half.
  var noticeTimers = [];
  function showNotice(text) {
    var notice = element('notice');
    noticeTimers.forEach(clearTimeout);
    notice.textContent = text;
    notice.classList.remove('going');
    notice.hidden = false;
    noticeTimers = [
      setTimeout(function () { notice.classList.add('going'); }, 1500),
      setTimeout(function () { notice.hidden = true; }, 1800),
    ];
  }

  // Print Screen: the picture goes on the clipboard, and the page bar and a
  // notice say whether the browser let it.
  page.copyPicture = function (pointer, width, height) {
    var refused = function () {
      say('The browser did not let the page put the picture on the clipboard.');
      showNotice('PICTURE NOT COPIED\nTHE BROWSER DID NOT LET THE PAGE');
    };
    if (typeof ClipboardItem === 'undefined' || !navigator.clipboard || !navigator.clipboard.write) {
      refused();
      return;
    }
    var pixels = new Uint8ClampedArray(HEAPU8.slice(pointer, pointer + width * height * 4));
    var big = document.createElement('canvas');
    big.width = width;
    big.height = height;
    big.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    big.toBlob(function (blob) {
      if (!blob) {
        refused();
        return;
      }
      navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]).then(function () {
        say('The picture of the screen is on the clipboard.');
        showNotice('PICTURE COPIED');
      }, refused);
    }, 'image/png');
  };

  function onPaste(event) {
    if (document.activeElement !== canvas || page.hasEnded) return;
    var text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    ccall('tundrix_paste', null, ['string'], [text]);
    event.preventDefault();
  }

  // ---------------------------------------------------------------- the storage

  // The program folder lives in the browser's storage (storage.js), shared
  // with the machine's other pages, and is read before the machine starts.
  // A browser that refuses (some private windows) still runs the machine, its
  // files kept only while the page is open.
  var storage = null;
  // The machine's other pages of this site, told when the storage changed.
  var otherPages = null;

  function loadStorage() {
    addRunDependency('tundrix-storage');
    FS.mkdir(documentsFolder);
    var done = function (error) {
      if (error) refuseStorage();
      takeBackLeftProgram();
      removeRunDependency('tundrix-storage');
    };
    if (!window.indexedDB) {
      done(new Error('no IndexedDB'));
      return;
    }
    storage = new TundrixStorage.Folder(documentsFolder);
    storage.sync(function (error) {
      done(error);
      if (!error) listenToOtherPages();
    });
  }

  function listenToOtherPages() {
    if (typeof BroadcastChannel === 'undefined') return;
    otherPages = new BroadcastChannel('tundrix-storage');
    otherPages.onmessage = function () { page.saveToStorage(); };
  }

  // A page that is left may be gone before the browser's storage has taken
  // the last autosave: a copy waits in the page's local storage, which is
  // written at once, and comes back into the program folder at the next start.
  var leftProgramKey = 'tundrix-left-program';
  var autosaveFile = programFolder + '/AUTOSAVE' + programSuffix;

  function keepLeftProgram() {
    try {
      var time = FS.stat(autosaveFile).mtime.getTime();
      if (storage && storage.known[autosaveFile] === time) return;  // the storage has it
      var bytes = FS.readFile(autosaveFile);
      var text = String.fromCharCode.apply(null, Array.from(bytes));
      localStorage.setItem(leftProgramKey, JSON.stringify({ time: time, text: text }));
    } catch (error) {
      // No autosave, or no local storage: the browser's storage is all there is.
    }
  }

  function takeBackLeftProgram() {
    var left = null;
    try {
      left = JSON.parse(localStorage.getItem(leftProgramKey));
      localStorage.removeItem(leftProgramKey);
    } catch (error) {
      return;
    }
    if (!left || typeof left.text !== 'string') return;
    // Another page of the machine may have autosaved since.
    try {
      if (FS.stat(autosaveFile).mtime.getTime() >= left.time) return;
    } catch (error) {
      // No autosave yet.
    }
    var text = left.text;
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    try {
      FS.mkdirTree(programFolder);
      FS.writeFile(autosaveFile, bytes);
      FS.utime(autosaveFile, left.time, left.time);
    } catch (error) {
      return;
    }
    if (page.storageKept) page.saveToStorage();
  }

  function refuseStorage() {
    page.storageKept = false;
    element('storage-note').hidden = false;
  }

  // Brings the storage and the program folder up to date with each other:
  // after the machine wrote a file, and whenever another page did.
  page.saveToStorage = function () {
    if (!page.storageKept || !storage) return;
    if (page.saving) {
      saveAgain = true;
      return;
    }
    page.saving = true;
    storage.sync(function (error, result) {
      page.saving = false;
      page.savesToStorage += 1;
      if (error) {
        say('The browser did not keep the last change to your files.');
      } else if (result.sent > 0 && otherPages) {
        otherPages.postMessage('changed');
      }
      if (saveAgain) {
        saveAgain = false;
        page.saveToStorage();
      }
    });
  };

  // ---------------------------------------------------------------- the page

  function setUp() {
    canvas = element('screen');
    // Drawn straight to the screen where the browser can: a picture that
    // changes a few times a second (the cursor's blink) then costs the
    // browser about half as much.
    context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    picture = context.createImageData(screenWidth, screenHeight);
    statusLine = element('status');
    fitScreen();
    window.addEventListener('resize', fitScreen);
    document.addEventListener('fullscreenchange', function () {
      fitScreen();
      canvas.focus();
    });
    canvas.focus();
    document.addEventListener('paste', onPaste);

    element('fullscreen').addEventListener('click', page.switchFullscreen);
    element('restart').addEventListener('click', function () { location.reload(); });

    // Hidden, the program is kept as AUTOSAVE and the storage brought up to
    // date; left, the machine closes as a window does.
    document.addEventListener('visibilitychange', function () {
      if (!Module.calledRun) return;
      if (document.visibilityState === 'hidden') {
        _tundrix_page_hidden();
      } else {
        _tundrix_page_shown();
        page.saveToStorage();  // what other pages wrote meanwhile
      }
    });
    window.addEventListener('focus', function () {
      if (Module.calledRun) page.saveToStorage();
    });
    window.addEventListener('pagehide', function () {
      if (!Module.calledRun) return;
      _tundrix_page_left();
      keepLeftProgram();
    });
    window.addEventListener('pageshow', function (event) {
      if (event.persisted) location.reload();
    });
  }

  Module.preRun = (Module.preRun || []).concat([loadStorage]);
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', setUp);
  } else {
    setUp();
  }
  return page;
})();
