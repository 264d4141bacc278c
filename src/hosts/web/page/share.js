// A program shared with others: "Share" puts a link on the clipboard whose
// fragment holds the program (deflated, never sent to a server), and
// "Export as page" saves one HTML file that holds the whole site and the
// program, which runs from a double-click. A page opened so takes the
// program in as a shared one: it runs with a folder of its own and never
// reaches the visitor's files until the visitor keeps it with SAVE NAME.

(function (page) {
  'use strict';

  var fragmentKey = '#program=';
  // As WebFiles.h: the largest program that comes in.
  var largestProgram = 16 * 1024 * 1024;
  var sharedNote = 'A shared program is in memory, in a folder of its own: it cannot reach your files. ' +
                   'SAVE NAME keeps it with your programs.';

  page.sharedPrograms = 0;  // taken in so far (for whoever watches the page)

  function say(text) { page.say(text); }
  function focusScreen() { document.getElementById('screen').focus(); }

  // ---------------------------------------------------------------- bytes and text

  function base64Of(bytes) {
    var text = '';
    for (var at = 0; at < bytes.length; at += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    }
    return btoa(text);
  }

  function bytesOfBase64(text) {
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function base64urlOf(bytes) {
    return base64Of(bytes).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function bytesOfBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('not base64url');
    return bytesOfBase64(text.replace(/-/g, '+').replace(/_/g, '/'));
  }

  function deflated(bytes) {
    var stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return new Response(stream).arrayBuffer().then(function (buffer) { return new Uint8Array(buffer); });
  }

  // The inflated bytes, read no further than `largest` bytes: more is a fault.
  page.inflated = function (bytes, largest) {
    var reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    var chunks = [];
    var total = 0;
    function next() {
      return reader.read().then(function (step) {
        if (step.done) {
          var whole = new Uint8Array(total);
          chunks.reduce(function (at, chunk) { whole.set(chunk, at); return at + chunk.length; }, 0);
          return whole;
        }
        total += step.value.length;
        if (total > largest) {
          reader.cancel().catch(function () {});
          var error = new Error('too large');
          error.tooLarge = true;
          throw error;
        }
        chunks.push(step.value);
        return next();
      });
    }
    return next();
  };

  // ---------------------------------------------------------------- the program in a link

  function programBytes() {
    var path = ccall('tundrix_export_program', 'string', [], []);
    return path ? { name: path.slice(path.lastIndexOf('/') + 1, -page.programSuffix.length), bytes: FS.readFile(path) }
                : null;
  }

  function pageAddress() { return location.href.split('#')[0]; }

  // The link that opens the page with the program in memory, running; null
  // when there is no program.
  page.shareLink = function () {
    var program = programBytes();
    if (!program) return Promise.resolve(null);
    return deflated(program.bytes).then(function (packed) {
      return pageAddress() + fragmentKey + base64urlOf(packed);
    });
  };

  function showLink(told, link) {
    var status = document.getElementById('status');
    status.textContent = told + ' ';
    var anchor = document.createElement('a');
    anchor.id = 'share-link';
    anchor.href = link;
    anchor.textContent = link.length > 80 ? link.slice(0, 80) + '…' : link;
    status.appendChild(anchor);
  }

  function share() {
    page.shareLink().then(function (link) {
      if (!link) {
        say('There is no program to share.');
        return;
      }
      var told = function (copied) {
        showLink(copied ? 'The link to the program is on the clipboard:' : 'Copy the link to the program:', link);
      };
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(link).then(function () { told(true); }, function () { told(false); });
      } else {
        told(false);
      }
    }, function () {
      say('The browser could not pack the program into a link.');
    });
    focusScreen();
  }

  // The program of a link (its fragment's data) comes in and runs.
  function takeShared(data) {
    var packed;
    try {
      packed = bytesOfBase64url(data);
    } catch (error) {
      say('The link does not hold a program: it has been cut or changed.');
      return Promise.resolve();
    }
    return page.inflated(packed, largestProgram).then(function (bytes) {
      var answer = page.withBytes(bytes, function (pointer) {
        return ccall('tundrix_take_shared', 'string', ['number', 'number'], [pointer, bytes.length]);
      });
      if (answer) {
        say('The shared program did not come in: ' + answer);
      } else {
        page.sharedPrograms += 1;
      }
    }, function (error) {
      say(error && error.tooLarge ? 'The link\'s program is larger than 16 MB: it did not come in.'
                                  : 'The link does not hold a program: it has been cut or changed.');
    }).then(focusScreen);
  }

  function fragmentData() {
    return location.hash.indexOf(fragmentKey) === 0 ? location.hash.slice(fragmentKey.length) : null;
  }

  // The machine tells when a shared program comes into memory or leaves it.
  page.showShared = function (shared) {
    var status = document.getElementById('status');
    if (shared) {
      say(sharedNote);
    } else if (status.textContent === sharedNote) {
      say('');
    }
  };

  // ---------------------------------------------------------------- the site in one page

  // The site's sources: the page, the machine's script and its WebAssembly
  // (base64). An exported page holds them itself, so it exports again.
  function siteSources() {
    if (window.TundrixSite) return Promise.resolve(window.TundrixSite);
    var text = function (response) {
      if (!response.ok) throw new Error(response.url);
      return response;
    };
    return Promise.all([
      fetch(pageAddress()).then(text).then(function (response) { return response.text(); }),
      fetch('tundrix.js').then(text).then(function (response) { return response.text(); }),
      fetch('tundrix.wasm').then(text).then(function (response) { return response.arrayBuffer(); }),
    ]).then(function (sources) {
      return { html: sources[0], js: sources[1], wasm: base64Of(new Uint8Array(sources[2])) };
    });
  }

  // Set before the machine's script, run from the page itself: the
  // WebAssembly comes from the page, not from a file beside it.
  var loader = '(function () {\n' +
      '  var site = JSON.parse(document.getElementById("tundrix-site").textContent);\n' +
      '  var text = atob(site.wasm);\n' +
      '  var bytes = new Uint8Array(text.length);\n' +
      '  for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);\n' +
      '  window.TundrixSite = site;\n' +
      '  window.Module = { wasmBinary: bytes };\n' +
      '  var script = document.createElement("script");\n' +
      '  script.textContent = site.js;\n' +
      '  document.body.appendChild(script);\n' +
      '})();';
  var machineScript = /<script\b[^>]*\bsrc="tundrix\.js"[^>]*><\/script>/;

  // The site's page with the machine's script, its WebAssembly and the
  // program (as a link's fragment holds it) inside.
  function pageOf(site, program) {
    if (!machineScript.test(site.html)) throw new Error('no machine script');
    // No "<" in the data: it cannot end the script that holds it.
    var data = JSON.stringify({ html: site.html, js: site.js, wasm: site.wasm, program: program })
        .replace(/</g, '\\u003c');
    var scripts = '<script id="tundrix-site" type="application/json">' + data + '</script>\n<script>' + loader +
                  '</script>';
    return site.html.replace(machineScript, function () { return scripts; });
  }

  function exportPage() {
    var program = programBytes();
    if (!program) {
      say('There is no program to export.');
      focusScreen();
      return;
    }
    say('Making the page…');
    Promise.all([siteSources(), deflated(program.bytes)]).then(function (parts) {
      page.download(program.name + '.html', pageOf(parts[0], base64urlOf(parts[1])), 'text/html');
      say(program.name + '.html holds the site and the program: it runs it from a double-click, offline.');
    }).catch(function () {
      say('The page could not be made: the site\'s files could not be read.');
    });
    focusScreen();
  }

  // ---------------------------------------------------------------- the page

  function takeArrivingProgram() {
    var data = fragmentData();
    if (data === null && window.TundrixSite) data = window.TundrixSite.program;
    if (data) takeShared(data);
  }

  function setUp() {
    document.getElementById('share').addEventListener('click', share);
    document.getElementById('export-page').addEventListener('click', exportPage);
    window.addEventListener('hashchange', function () {
      var data = fragmentData();
      if (data && Module.calledRun && !page.hasEnded) takeShared(data);
    });
  }

  Module.postRun = (Module.postRun || []).concat([takeArrivingProgram]);
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', setUp);
  } else {
    setUp();
  }
})(TundrixPage);
