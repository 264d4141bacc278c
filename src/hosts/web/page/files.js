// Files in and out of the program folder from the page bar: files picked or
// dropped on the page (a zip of the folder among them) and the program or
// the whole folder taken out. What comes in, and under what name, is the
// machine's to judge (WebFiles); the page reads the bytes, asks the
// questions and tells what happened.

(function (page) {
  'use strict';

  // As WebFiles.h: the largest file that comes in.
  var largestImport = 16 * 1024 * 1024;

  function say(text) { page.say(text); }
  function focusScreen() { document.getElementById('screen').focus(); }
  function isZip(name) { return /\.zip$/i.test(name); }

  // The machine's judgement of a name and a size, before any byte is read.
  function refusal(name, size) {
    return ccall('tundrix_import_refusal', 'string', ['string', 'number'], [name, size]);
  }

  function offeredName(name) {
    return ccall('tundrix_offered_name', 'string', ['string'], [name]);
  }

  // `use(pointer)` with the bytes in the machine's memory for as long as it runs.
  function withBytes(bytes, use) {
    var pointer = _malloc(Math.max(bytes.length, 1));
    HEAPU8.set(bytes, pointer);
    try {
      return use(pointer);
    } finally {
      _free(pointer);
    }
  }
  page.withBytes = withBytes;

  // ---------------------------------------------------------------- files in

  // The name a file comes in under: its own when the machine takes it, or a
  // name the machine offers, which the user may change: { name, fault },
  // the fault "" when the file may come in under the name.
  function chosenName(file) {
    var name = file.name;
    for (;;) {
      var fault = refusal(name, file.size);
      var offer = fault ? offeredName(name) : '';
      if (!offer || refusal(offer, file.size)) return { name: name, fault: fault };
      var answer = window.prompt(name + ': ' + fault + ' Import it as:', offer);
      if (answer === null) return { name: name, fault: fault + ' It was not imported.' };
      name = answer.trim();
    }
  }

  function importInto(name, bytes, replace) {
    return withBytes(bytes, function (pointer) {
      return ccall('tundrix_import', 'string', ['string', 'number', 'number', 'number'],
                   [name, pointer, bytes.length, replace ? 1 : 0]);
    });
  }

  // What became of one file: { taken: [names], faults: [texts] }.
  function importOne(file) {
    if (isZip(file.name)) return importZip(file);
    var chosen = chosenName(file);
    if (chosen.fault) return Promise.resolve({ taken: [], faults: [chosen.name + ': ' + chosen.fault] });
    return file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var answer = importInto(chosen.name, bytes, false);
      if (answer === 'EXISTS') {
        answer = window.confirm('Replace ' + chosen.name + ' in the program folder?') ? importInto(chosen.name, bytes, true)
                                                                                     : 'kept the one there.';
      }
      return answer === '' ? { taken: [chosen.name], faults: [] } : { taken: [], faults: [chosen.name + ': ' + answer] };
    });
  }

  function importFiles(files) {
    var list = Array.prototype.slice.call(files);
    if (list.length === 0) return Promise.resolve();
    return list.reduce(function (chain, file) {
      return chain.then(function (sum) {
        return importOne(file).catch(function (error) {
          return { taken: [], faults: [file.name + ': ' + (error && error.told ? error.told : 'it could not be read.')] };
        }).then(function (one) {
          return { taken: sum.taken.concat(one.taken), faults: sum.faults.concat(one.faults) };
        });
      });
    }, Promise.resolve({ taken: [], faults: [] })).then(function (sum) {
      var taken = sum.taken.length;
      var programs = sum.taken.filter(function (name) { return name.endsWith(page.programSuffix); });
      var told = taken + (taken === 1 ? ' file' : ' files') + ' imported.';
      if (programs.length === 1 && sum.faults.length === 0 && list.length === 1 && !isZip(list[0].name)) {
        told += ' Type LOAD ' + programs[0].slice(0, -page.programSuffix.length) + ' to load it.';
      }
      say(sum.faults.length ? sum.faults.join(' ') + (taken ? ' ' + told : '') : told);
      focusScreen();
    });
  }
  page.importFiles = importFiles;

  // ---------------------------------------------------------------- a zip in

  function damaged() {
    var error = new Error('damaged zip');
    error.told = 'it is not a zip file the page can read.';
    return error;
  }

  // The entries of a zip's central directory: path, method, sizes, check
  // sum and where the local header is.
  function zipEntries(buffer) {
    var view = new DataView(buffer);
    var end = -1;
    for (var at = buffer.byteLength - 22; at >= 0 && at >= buffer.byteLength - 22 - 65535; at--) {
      if (view.getUint32(at, true) === 0x06054B50) {
        end = at;
        break;
      }
    }
    if (end < 0) throw damaged();
    var count = view.getUint16(end + 10, true);
    var entries = [];
    var decoder = new TextDecoder();
    for (var i = 0, place = view.getUint32(end + 16, true); i < count; i++) {
      if (place + 46 > buffer.byteLength || view.getUint32(place, true) !== 0x02014B50) throw damaged();
      var nameLength = view.getUint16(place + 28, true);
      if (place + 46 + nameLength > buffer.byteLength) throw damaged();
      entries.push({
        path: decoder.decode(new Uint8Array(buffer, place + 46, nameLength)),
        flags: view.getUint16(place + 8, true),
        method: view.getUint16(place + 10, true),
        crc: view.getUint32(place + 16, true),
        packedSize: view.getUint32(place + 20, true),
        size: view.getUint32(place + 24, true),
        local: view.getUint32(place + 42, true),
      });
      place += 46 + nameLength + view.getUint16(place + 30, true) + view.getUint16(place + 32, true);
    }
    return entries;
  }

  function packedBytes(buffer, entry) {
    var view = new DataView(buffer);
    if (entry.local + 30 > buffer.byteLength || view.getUint32(entry.local, true) !== 0x04034B50) throw damaged();
    var start = entry.local + 30 + view.getUint16(entry.local + 26, true) + view.getUint16(entry.local + 28, true);
    if (start + entry.packedSize > buffer.byteLength) throw damaged();
    return new Uint8Array(buffer, start, entry.packedSize);
  }

  // The bytes of an entry, or why there are none: stored ones as they are,
  // deflated ones inflated by the browser.
  function entryBytes(buffer, entry) {
    if (entry.flags & 1) return Promise.resolve({ fault: 'it is encrypted.' });
    // The machine tells a size it will not take before the name.
    if (entry.size > largestImport) return Promise.resolve({ fault: refusal('X.bmp', entry.size) });
    var packed = packedBytes(buffer, entry);
    var unpacked;
    if (entry.method === 0) {
      unpacked = Promise.resolve(packed);
    } else if (entry.method === 8 && typeof DecompressionStream !== 'undefined') {
      unpacked = page.inflated(packed, largestImport);
    } else {
      return Promise.resolve({ fault: 'it is compressed in a way the page cannot read.' });
    }
    return unpacked.then(function (bytes) {
      if (bytes.length !== entry.size || crc32(bytes) !== entry.crc) return { fault: 'it is damaged in the zip.' };
      return { bytes: bytes };
    }, function () {
      return { fault: 'it is damaged in the zip.' };
    });
  }

  function importZipEntry(path, bytes, replace) {
    return withBytes(bytes, function (pointer) {
      return ccall('tundrix_import_zip_entry', 'string', ['string', 'number', 'number', 'number'],
                   [path, pointer, bytes.length, replace ? 1 : 0]);
    });
  }

  // A zip of the program folder (the page's "Export all"): its files come
  // back where they were. One question covers every file that would replace
  // one of the folder's.
  function importZip(file) {
    var fault = refusal(file.name, file.size);
    if (fault) return Promise.resolve({ taken: [], faults: [file.name + ': ' + fault] });
    return file.arrayBuffer().then(function (buffer) {
      var entries = zipEntries(buffer).filter(function (entry) { return !entry.path.endsWith('/'); });
      var taken = [];
      var faults = [];
      var existing = [];
      var shown = function (entry) { return entry.path.replace(/^Tundrix Basic\//, ''); };
      return entries.reduce(function (chain, entry) {
        return chain.then(function () {
          return entryBytes(buffer, entry).then(function (read) {
            var answer = read.fault || importZipEntry(entry.path, read.bytes, false);
            if (answer === '') {
              taken.push(shown(entry));
            } else if (answer === 'EXISTS') {
              existing.push({ entry: entry, bytes: read.bytes });
            } else {
              faults.push(shown(entry) + ': ' + answer);
            }
          });
        });
      }, Promise.resolve()).then(function () {
        if (existing.length === 0) return;
        var names = existing.map(function (one) { return shown(one.entry); });
        var question = existing.length === 1
            ? 'Replace ' + names[0] + ' in the program folder with the one in ' + file.name + '?'
            : 'Replace these ' + existing.length + ' files in the program folder with the ones in ' + file.name + '? ' +
              names.join(', ');
        if (!window.confirm(question)) {
          faults.push(existing.length + (existing.length === 1 ? ' file' : ' files') + ' kept as they were.');
          return;
        }
        existing.forEach(function (one) {
          var answer = importZipEntry(one.entry.path, one.bytes, true);
          if (answer === '') {
            taken.push(shown(one.entry));
          } else {
            faults.push(shown(one.entry) + ': ' + answer);
          }
        });
      }).then(function () {
        return { taken: taken, faults: faults };
      });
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
  page.download = download;

  function exportProgram() {
    var path = ccall('tundrix_export_program', 'string', [], []);
    if (!path) {
      say('There is no program to export.');
    } else {
      download(path.slice(path.lastIndexOf('/') + 1), FS.readFile(path), 'text/plain');
      say('');
    }
    focusScreen();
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
      files = folderFiles(page.programFolder, 'Tundrix Basic/', []);
    } catch (error) {
      files = [];
    }
    download('Tundrix Basic.zip', zipOf(files), 'application/zip');
    say(files.length + (files.length === 1 ? ' file' : ' files') + ' exported.');
    focusScreen();
  }

  // ---------------------------------------------------------------- a zip out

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

  // ---------------------------------------------------------------- the page bar

  function setUp() {
    var picker = document.getElementById('picker');
    document.getElementById('import').addEventListener('click', function () { picker.click(); });
    picker.addEventListener('change', function () {
      importFiles(picker.files).then(function () { picker.value = ''; });
    });
    document.getElementById('export-program').addEventListener('click', exportProgram);
    document.getElementById('export-folder').addEventListener('click', exportFolder);

    var stage = document.getElementById('stage');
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
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', setUp);
  } else {
    setUp();
  }
})(TundrixPage);
