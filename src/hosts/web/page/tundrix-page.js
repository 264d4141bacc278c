// The page around the machine: the canvas, the browser's storage behind the
// program folder, the clipboard, full screen, and the page bar that brings
// files in and takes them out. Put before the machine's own script, whose
// functions (FS, IDBFS, HEAPU8, ccall) it uses once they exist.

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

  page.copyPicture = function (pointer, width, height) {
    if (typeof ClipboardItem === 'undefined' || !navigator.clipboard || !navigator.clipboard.write) return;
    var pixels = new Uint8ClampedArray(HEAPU8.slice(pointer, pointer + width * height * 4));
    var big = document.createElement('canvas');
    big.width = width;
    big.height = height;
    big.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    big.toBlob(function (blob) {
      if (!blob) return;
      navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]).catch(function () {});
    }, 'image/png');
  };

  function onPaste(event) {
    if (document.activeElement !== canvas || page.hasEnded) return;
    var text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    ccall('tundrix_paste', null, ['string'], [text]);
    event.preventDefault();
  }

  // ---------------------------------------------------------------- the storage

  // The program folder lives in the browser's IndexedDB; it is read before
  // the machine starts. A browser that refuses (some private windows) still
  // runs the machine, its files kept only while the page is open.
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
    try {
      FS.mount(IDBFS, {}, documentsFolder);
      FS.syncfs(true, done);
    } catch (error) {
      done(error);
    }
  }

  // A page that is left may be gone before the browser's storage has taken
  // the last autosave: a copy waits in the page's local storage, which is
  // written at once, and comes back into the program folder at the next start.
  var leftProgramKey = 'tundrix-left-program';
  var autosaveFile = programFolder + '/AUTOSAVE' + programSuffix;

  function keepLeftProgram() {
    try {
      var bytes = FS.readFile(autosaveFile);
      var text = String.fromCharCode.apply(null, Array.from(bytes));
      localStorage.setItem(leftProgramKey, JSON.stringify({ time: Date.now(), text: text }));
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
      if (FS.stat(autosaveFile).mtime.getTime() > left.time) return;
    } catch (error) {
      // No autosave yet.
    }
    var text = left.text;
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    try {
      FS.mkdirTree(programFolder);
      FS.writeFile(autosaveFile, bytes);
    } catch (error) {
      return;
    }
    if (page.storageKept) page.saveToStorage();
  }

  function refuseStorage() {
    page.storageKept = false;
    element('storage-note').hidden = false;
  }

  page.saveToStorage = function () {
    if (!page.storageKept) return;
    if (page.saving) {
      saveAgain = true;
      return;
    }
    page.saving = true;
    FS.syncfs(false, function (error) {
      page.saving = false;
      page.savesToStorage += 1;
      if (error) say('The browser did not keep the last change to your files.');
      if (saveAgain) {
        saveAgain = false;
        page.saveToStorage();
      }
    });
  };

  // ---------------------------------------------------------------- files in

  function importOne(file) {
    return file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var pointer = _malloc(Math.max(bytes.length, 1));
      HEAPU8.set(bytes, pointer);
      var call = function (replace) {
        return ccall('tundrix_import', 'string', ['string', 'number', 'number', 'number'],
                     [file.name, pointer, bytes.length, replace ? 1 : 0]);
      };
      var answer = call(false);
      if (answer === 'EXISTS') {
        answer = window.confirm('Replace ' + file.name + ' in the program folder?') ? call(true) : 'kept the one there.';
      }
      _free(pointer);
      return answer === '' ? null : file.name + ': ' + answer;
    });
  }

  function importFiles(files) {
    var list = Array.prototype.slice.call(files);
    if (list.length === 0) return Promise.resolve();
    return list.reduce(function (chain, file) {
      return chain.then(function (faults) {
        return importOne(file).then(function (fault) { return fault ? faults.concat([fault]) : faults; });
      });
    }, Promise.resolve([])).then(function (faults) {
      var taken = list.length - faults.length;
      var programs = list.filter(function (file) { return file.name.endsWith(programSuffix); });
      var told = taken + (taken === 1 ? ' file' : ' files') + ' imported.';
      if (programs.length === 1 && faults.length === 0) {
        told += ' Type LOAD ' + programs[0].name.slice(0, -programSuffix.length) + ' to load it.';
      }
      say(faults.length ? faults.join(' ') + (taken ? ' ' + told : '') : told);
      canvas.focus();
    });
  }

  // ---------------------------------------------------------------- files out

  function download(name, bytes, type) {
    var url = URL.createObjectURL(new Blob([bytes], { type: type }));
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  function exportProgram() {
    var path = ccall('tundrix_export_program', 'string', [], []);
    if (!path) {
      say('There is no program to export.');
    } else {
      download(path.slice(path.lastIndexOf('/') + 1), FS.readFile(path), 'text/plain');
      say('');
    }
    canvas.focus();
  }

  // Every file of the program folder, its subfolders too, but for the
  // temporary files of saves.
  function folderFiles(folder, inZip, files) {
    FS.readdir(folder).forEach(function (name) {
      if (name === '.' || name === '..' || name.endsWith('.part')) return;
      var path = folder + '/' + name;
      var stat = FS.stat(path);
      if (FS.isDir(stat.mode)) {
        folderFiles(path, inZip + name + '/', files);
      } else {
        files.push({ name: inZip + name, bytes: FS.readFile(path), modified: new Date(stat.mtime) });
      }
    });
    return files;
  }

  function exportFolder() {
    var files;
    try {
      files = folderFiles(programFolder, 'Tundrix Basic/', []);
    } catch (error) {
      files = [];
    }
    download('Tundrix Basic.zip', zipOf(files), 'application/zip');
    say(files.length + (files.length === 1 ? ' file' : ' files') + ' exported.');
    canvas.focus();
  }

  // ---------------------------------------------------------------- a zip file

  var crcTable = (function () {
    var table = new Uint32Array(256);
    for (var n = 0; n < 256; n++) {
      var c = n;
      for (var k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();

  function crc32(bytes) {
    var crc = 0xFFFFFFFF;
    for (var i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >>> 8);
    return (crc ^ 0xFFFFFFFF) >>> 0;
  }

  function dosTime(date) {
    return (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  }

  function dosDate(date) {
    return (Math.max(date.getFullYear() - 1980, 0) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
  }

  // The fields a file's local header and its entry in the central directory
  // share, from `at` on: flags, method, time, date, CRC, sizes, name length.
  function setSharedFields(view, at, file, name, crc) {
    view.setUint16(at, 0x0800, true);  // names in UTF-8
    view.setUint16(at + 2, 0, true);  // stored
    view.setUint16(at + 4, dosTime(file.modified), true);
    view.setUint16(at + 6, dosDate(file.modified), true);
    view.setUint32(at + 8, crc, true);
    view.setUint32(at + 12, file.bytes.length, true);
    view.setUint32(at + 16, file.bytes.length, true);
    view.setUint16(at + 20, name.length, true);
  }

  // The files stored as they are (no compression), names in UTF-8.
  function zipOf(files) {
    var parts = [];
    var central = [];
    var offset = 0;
    var encoder = new TextEncoder();
    files.forEach(function (file) {
      var name = encoder.encode(file.name);
      var crc = crc32(file.bytes);
      var header = new DataView(new ArrayBuffer(30));
      header.setUint32(0, 0x04034B50, true);
      header.setUint16(4, 20, true);
      setSharedFields(header, 6, file, name, crc);
      var entry = new DataView(new ArrayBuffer(46));
      entry.setUint32(0, 0x02014B50, true);
      entry.setUint16(4, 20, true);
      entry.setUint16(6, 20, true);
      setSharedFields(entry, 8, file, name, crc);
      entry.setUint32(42, offset, true);
      parts.push(header, name, file.bytes);
      central.push(entry, name);
      offset += 30 + name.length + file.bytes.length;
    });
    var centralSize = central.reduce(function (size, part) { return size + part.byteLength; }, 0);
    var end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054B50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    return new Blob(parts.concat(central, [end]));
  }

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

    var picker = element('picker');
    element('import').addEventListener('click', function () { picker.click(); });
    picker.addEventListener('change', function () {
      importFiles(picker.files).then(function () { picker.value = ''; });
    });
    element('export-program').addEventListener('click', exportProgram);
    element('export-folder').addEventListener('click', exportFolder);
    element('fullscreen').addEventListener('click', page.switchFullscreen);
    element('restart').addEventListener('click', function () { location.reload(); });

    var stage = element('stage');
    window.addEventListener('dragover', function (event) {
      event.preventDefault();
      stage.classList.add('dropping');
    });
    window.addEventListener('dragleave', function () { stage.classList.remove('dropping'); });
    window.addEventListener('drop', function (event) {
      event.preventDefault();
      stage.classList.remove('dropping');
      if (event.dataTransfer) importFiles(event.dataTransfer.files);
    });

    // Hidden, the program is kept as AUTOSAVE and the storage brought up to
    // date; left, the machine closes as a window does.
    document.addEventListener('visibilitychange', function () {
      if (!Module.calledRun) return;
      if (document.visibilityState === 'hidden') {
        _tundrix_page_hidden();
      } else {
        _tundrix_page_shown();
      }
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
