// Files that come into the program folder from the page: text in UTF-8 in
// the machine's characters, names a browser made offered as valid ones, the
// page's own zip of the folder brought back, and what is not text, or too
// large, refused before it is read.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import zlib from 'node:zlib';

import {
  canvasPixels, deadline, differencesBesideTheCursor, enterLine, headlessPixels, openMachine, readMachineFile,
  storageSaved, waitIdle, withSiteAndBrowser,
} from './harness.mjs';

let server;
let browser;
withSiteAndBrowser((site, chromium) => {
  server = site;
  browser = chromium;
});

function status(page) {
  return page.textContent('#status');
}

// Until the page bar tells what became of the files.
async function told(page, pattern) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('status').textContent),
                             pattern.source, { timeout: deadline });
  return status(page);
}

async function pick(page, files) {
  await page.evaluate(() => { document.getElementById('status').textContent = ''; });
  await page.setInputFiles('#picker', files.map(([name, bytes]) => ({ name, mimeType: 'text/plain', buffer: Buffer.from(bytes) })));
}

// A zip as the page's "Export all" makes it (stored entries), or with an
// entry deflated.
function zipOf(entries) {
  const locals = [];
  const central = [];
  let offset = 0;
  for (const { name, bytes, deflate } of entries) {
    const nameBytes = Buffer.from(name);
    const packed = deflate ? zlib.deflateRawSync(bytes) : bytes;
    const fields = Buffer.alloc(26);
    fields.writeUInt16LE(20, 0);
    fields.writeUInt16LE(0x0800, 2);
    fields.writeUInt16LE(deflate ? 8 : 0, 4);
    fields.writeUInt32LE(zlib.crc32(bytes), 10);
    fields.writeUInt32LE(packed.length, 14);
    fields.writeUInt32LE(bytes.length, 18);
    fields.writeUInt16LE(nameBytes.length, 22);
    const local = Buffer.concat([Buffer.from([0x50, 0x4B, 0x03, 0x04]), fields, nameBytes, packed]);
    const entry = Buffer.alloc(46);
    entry.writeUInt32LE(0x02014B50, 0);
    entry.writeUInt16LE(20, 4);
    fields.copy(entry, 6);
    entry.writeUInt32LE(offset, 42);
    locals.push(local);
    central.push(entry, nameBytes);
    offset += local.length;
  }
  const centralBytes = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054B50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(centralBytes.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, centralBytes, end]);
}

describe('text files in UTF-8', () => {
  test('"CAFÉ" comes in as the machine\'s É and runs as a file of the machine\'s does', async () => {
    const page = await openMachine(browser, server.url);
    await pick(page, [['CAFE.TundrixBasic.txt', 'PRINTLINE "CAFÉ"\r\n'], ['NOTES.txt', 'crème brûlée\n']]);
    await told(page, /2 files imported/);
    assert.deepEqual(await readMachineFile(page, 'CAFE.TundrixBasic.txt'), Buffer.from('PRINTLINE "CAF\xC9"\r\n', 'latin1'));
    assert.deepEqual(await readMachineFile(page, 'NOTES.txt'), Buffer.from('cr\xE8me br\xFBl\xE9e\n', 'latin1'));

    // A file in ISO-8859-1 (not UTF-8) comes in as it is, as before.
    await pick(page, [['OLD.TundrixBasic.txt', Buffer.from('PRINTLINE "CAF\xC9"\r\n', 'latin1')]]);
    await told(page, /1 file imported/);
    assert.deepEqual(await readMachineFile(page, 'OLD.TundrixBasic.txt'), Buffer.from('PRINTLINE "CAF\xC9"\r\n', 'latin1'));

    // The page's folder was made when it started, the headless one before
    // (only the page's banner welcomes a newcomer): both clear the screen.
    await enterLine(page, 'CLS');
    await enterLine(page, 'LOAD CAFE');
    await enterLine(page, 'RUN');
    await waitIdle(page);
    const expected = headlessPixels('line CLS\nline LOAD CAFE\nline RUN\nidle\ntick 5',
                                    { 'CAFE.TundrixBasic.txt': 'PRINTLINE "CAF\xC9"\r\n' });
    assert.equal(differencesBesideTheCursor(await canvasPixels(page), expected), 0);
    await page.context().close();
  });

  test('a character the machine does not have is named, with its line, and the file stays out', async () => {
    const page = await openMachine(browser, server.url);
    await pick(page, [['EURO.TundrixBasic.txt', 'REM PRICES\r\nPRINTLINE "CAFÉ €"\r\n']]);
    const text = await told(page, /EURO/);
    assert.match(text, /^EURO\.TundrixBasic\.txt: line 2 has "€" \(U\+20AC\), which is not one of the machine's characters\./);
    assert.equal(await readMachineFile(page, 'EURO.TundrixBasic.txt'), null);
    await page.context().close();
  });
});

describe('names a browser made', () => {
  test('a valid name is offered, may be changed, and Cancel leaves the file out', async () => {
    const page = await openMachine(browser, server.url);
    // OK with the name offered, OK with another, Cancel.
    const answers = [(dialog) => dialog.accept(dialog.defaultValue()), (dialog) => dialog.accept('MINE.TundrixBasic.txt'),
                     (dialog) => dialog.dismiss()];
    const offers = [];
    page.on('dialog', (dialog) => {
      offers.push([dialog.type(), dialog.defaultValue()]);
      answers[offers.length - 1](dialog);
    });
    await pick(page, [['GOOD (1).TundrixBasic.txt', 'PRINTLINE 1\r\n'], ['good.tundrixbasic.txt', 'PRINTLINE 2\r\n'],
                      ['other (2).txt', 'x\r\n']]);
    const text = await told(page, /imported/);
    assert.deepEqual(offers, [['prompt', 'GOOD1.TundrixBasic.txt'], ['prompt', 'GOOD.TundrixBasic.txt'],
                              ['prompt', 'OTHER2.txt']]);
    assert.deepEqual(await readMachineFile(page, 'GOOD1.TundrixBasic.txt'), Buffer.from('PRINTLINE 1\r\n'));
    assert.deepEqual(await readMachineFile(page, 'MINE.TundrixBasic.txt'), Buffer.from('PRINTLINE 2\r\n'));
    assert.equal(await readMachineFile(page, 'GOOD.TundrixBasic.txt'), null);
    assert.equal(await readMachineFile(page, 'OTHER2.txt'), null);
    assert.match(text, /other \(2\)\.txt: .*It was not imported\. 2 files imported\./);
    await page.context().close();
  });
});

describe('a zip of the program folder', () => {
  test('"Export all" comes back in another browser, asking once before it replaces', async () => {
    const first = await openMachine(browser, server.url);
    await enterLine(first, '10 PRINTLINE "FROM THE ZIP"');
    await enterLine(first, 'SAVE GAME');
    await enterLine(first, 'SAVE ZIPONLY');
    await waitIdle(first);
    const [download] = await Promise.all([first.waitForEvent('download'), first.click('#export-folder')]);
    const zip = await download.createReadStream().then(async (stream) => {
      const chunks = [];
      for await (const chunk of stream) chunks.push(chunk);
      return Buffer.concat(chunks);
    });
    const picture = await readMachineFile(first, 'PICTURE.bmp');
    await first.context().close();

    const second = await openMachine(browser, server.url);
    await enterLine(second, '10 PRINTLINE "MINE"');
    await enterLine(second, 'SAVE GAME');
    await waitIdle(second);
    const questions = [];
    second.on('dialog', (dialog) => {
      questions.push(dialog.message());
      if (questions.length === 1) dialog.dismiss(); else dialog.accept();
    });
    await pick(second, [['Tundrix Basic.zip', zip]]);
    let text = await told(second, /imported/);
    assert.equal(questions.length, 1, 'one question for every file the zip would replace');
    assert.match(questions[0], /GAME\.TundrixBasic\.txt/);
    assert.match(text, /kept as they were/);
    assert.deepEqual(await readMachineFile(second, 'GAME.TundrixBasic.txt'), Buffer.from('PRINTLINE "MINE"\r\n'));
    assert.deepEqual(await readMachineFile(second, 'ZIPONLY.TundrixBasic.txt'), Buffer.from('PRINTLINE "FROM THE ZIP"\r\n'));

    await pick(second, [['Tundrix Basic.zip', zip]]);
    text = await told(second, /imported/);
    assert.equal(questions.length, 2);
    assert.deepEqual(await readMachineFile(second, 'GAME.TundrixBasic.txt'), Buffer.from('PRINTLINE "FROM THE ZIP"\r\n'));
    assert.deepEqual(await readMachineFile(second, 'PICTURE.bmp'), picture);
    await storageSaved(second);
    await second.context().close();
  });

  test('subfolders and deflated entries come back; paths that leave the folder do not', async () => {
    const page = await openMachine(browser, server.url);
    const zip = zipOf([
      { name: 'Tundrix Basic/Deleted/OLD.TundrixBasic.txt', bytes: Buffer.from('REM OLD\r\n') },
      { name: 'Tundrix Basic/PACKED.txt', bytes: Buffer.from('packed '.repeat(100)), deflate: true },
      { name: '../ESCAPED.txt', bytes: Buffer.from('x') },
      { name: 'Tundrix Basic/../../UP.txt', bytes: Buffer.from('x') },
      { name: '/ROOT.txt', bytes: Buffer.from('x') },
    ]);
    await pick(page, [['all.zip', zip]]);
    const text = await told(page, /imported/);
    assert.deepEqual(await readMachineFile(page, 'Deleted/OLD.TundrixBasic.txt'), Buffer.from('REM OLD\r\n'));
    assert.deepEqual(await readMachineFile(page, 'PACKED.txt'), Buffer.from('packed '.repeat(100)));
    assert.match(text, /\.\.\/ESCAPED\.txt: its place in the zip is outside the program folder\./);
    assert.match(text, /\.\.\/\.\.\/UP\.txt: its place in the zip is outside the program folder\./);
    assert.match(text, /\/ROOT\.txt: its place in the zip is outside the program folder\./);
    assert.match(text, /2 files imported\.$/);
    const outside = await page.evaluate(() => ['/documents/ESCAPED.txt', '/UP.txt', '/ROOT.txt', '/documents/UP.txt']
      .filter((file) => { try { FS.stat(file); return true; } catch (error) { return false; } }));
    assert.deepEqual(outside, []);
    await page.context().close();
  });
});

describe('what is refused', () => {
  test('bytes that are not text are refused as a program or a text file, kept as a bitmap', async () => {
    const page = await openMachine(browser, server.url);
    const noise = crypto.randomBytes(4096);
    await pick(page, [['NOISE.txt', noise], ['NOISE.TundrixBasic.txt', noise], ['NOISE.bmp', noise]]);
    const text = await told(page, /imported/);
    assert.match(text, /NOISE\.txt: it is not a text file\./);
    assert.match(text, /NOISE\.TundrixBasic\.txt: it is not a text file\./);
    assert.match(text, /1 file imported\./);
    assert.equal(await readMachineFile(page, 'NOISE.txt'), null);
    assert.equal(await readMachineFile(page, 'NOISE.TundrixBasic.txt'), null);
    assert.deepEqual(await readMachineFile(page, 'NOISE.bmp'), noise);
    await page.context().close();
  });

  test('a file larger than 16 MB is refused without a byte of it read', async () => {
    const page = await openMachine(browser, server.url);
    const reads = await page.evaluate(() => {
      window.bytesRead = 0;
      for (const method of ['arrayBuffer', 'text', 'stream', 'slice']) {
        const original = Blob.prototype[method];
        Blob.prototype[method] = function (...args) {
          window.bytesRead += 1;
          return original.apply(this, args);
        };
      }
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(17 * 1024 * 1024)], 'BIG.TundrixBasic.txt'));
      document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
      return window.bytesRead;
    });
    assert.equal(reads, 0);
    const text = await told(page, /BIG/);
    assert.match(text, /^BIG\.TundrixBasic\.txt: the file is larger than 16 MB\./);
    assert.equal(await page.evaluate(() => window.bytesRead), 0);
    assert.equal(await readMachineFile(page, 'BIG.TundrixBasic.txt'), null);
    await page.context().close();
  });
});
