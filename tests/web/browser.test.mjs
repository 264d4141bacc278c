// The browser edition in Chromium: the same machine as the window, pixel for
// pixel, with programs that survive a reload and files that go in and out.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  canvasPixels, deadline, differencesBesideTheCursor, enterLine, headlessPixels, machineStarted, openMachine,
  pixelDifference, pressKey, readMachineFile, storageSaved, typeText, waitIdle, waitTicks, withSiteAndBrowser,
} from './harness.mjs';

let server;
let browser;
withSiteAndBrowser((site, chromium) => {
  server = site;
  browser = chromium;
});

// A program that prints and then runs on, so that its screen stays as it is.
const squares = ['10 PRINTLINE "SQUARES"', '20 FOR I = 1 TO 5', '30 I*I', '40 PRINTLINE RESULT', '50 NEXT I',
                 '60 WHILE TRUE', '70 ENDWHILE'];

describe('the machine in a page', () => {
  test('a program typed with real keys runs and shows what the headless machine shows', async () => {
    const page = await openMachine(browser, server.url);
    for (const line of squares) await enterLine(page, line);
    await enterLine(page, 'RUN');
    await waitTicks(page, 40);
    const expected = headlessPixels([...squares, 'RUN'].map((line) => 'line ' + line).join('\n') + '\ntick 40');
    const { count, first } = pixelDifference(await canvasPixels(page), expected);
    assert.equal(count, 0, `${count} pixels differ, the first at ${JSON.stringify(first)}`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('Escape stops a running program', async () => {
    const page = await openMachine(browser, server.url);
    // SCREENSHOW ends every slice, so that Escape stops the loop at its line
    // here as in the headless reference.
    await enterLine(page, '10 WHILE TRUE');
    await enterLine(page, '20 SCREENSHOW');
    await enterLine(page, '30 ENDWHILE');
    await enterLine(page, 'RUN');
    await waitTicks(page, 10);
    assert.equal(await page.evaluate(() => TundrixPage.working), true);
    await pressKey(page, 'Escape');
    await waitIdle(page);
    const expected = headlessPixels('line 10 WHILE TRUE\nline 20 SCREENSHOW\nline 30 ENDWHILE\nline RUN\ntick 10\n' +
                                    'key ESC\nidle\ntick 5');
    assert.equal(differencesBesideTheCursor(await canvasPixels(page), expected), 0);
    await page.context().close();
  });

  test('a machine waiting for keys rests, blinks its cursor, and types a key tapped while it rests', async () => {
    const page = await openMachine(browser, server.url);
    await page.waitForFunction(() => TundrixPage.resting, null, { timeout: deadline });
    const blinked = await page.evaluate(() => new Promise((resolve) => {
      const canvas = document.getElementById('screen');
      const read = () => canvas.getContext('2d').getImageData(0, 0, 320, 180).data.join();
      const first = read();
      const look = () => {
        if (!TundrixPage.resting) resolve(false);
        else if (read() !== first) resolve(true);
        else setTimeout(look, 20);
      };
      look();
    }));
    assert.equal(blinked, true, 'the picture changed while the machine rested');
    await page.keyboard.press('Digit7');  // down and up before any tick
    await page.waitForFunction(() => TundrixPage.resting, null, { timeout: deadline });
    const expected = headlessPixels('type 7\nidle\ntick 5');
    assert.equal(differencesBesideTheCursor(await canvasPixels(page), expected), 0);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('the editor pastes what the clipboard holds', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
    const page = await openMachine(browser, server.url, { context });
    await enterLine(page, 'EDIT');
    await page.evaluate(() => navigator.clipboard.writeText('PRINTLINE "PASTED"\r\nVARONE = 2\r\n'));
    await pressKey(page, 'KeyV', ['Control']);
    await pressKey(page, 'Escape');
    await enterLine(page, 'SAVE PASTED');
    await waitIdle(page);
    assert.equal((await readMachineFile(page, 'PASTED.TundrixBasic.txt'))?.toString('latin1'),
                 'PRINTLINE "PASTED"\r\nVARONE = 2\r\n');
    await context.close();
  });
});

test('Print Screen puts the picture on the clipboard as the window does', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
  const page = await openMachine(browser, server.url, { context });
  await enterLine(page, 'PRINTLINE 42');
  await waitIdle(page);
  // The notices shown, whenever the test looks: each is shown for a moment only.
  await page.evaluate(() => {
    const notice = document.getElementById('notice');
    window.noticesShown = [];
    new MutationObserver(() => {
      if (!notice.hidden) window.noticesShown.push(notice.textContent);
    }).observe(notice, { attributes: true, childList: true });
  });
  await pressKey(page, 'PrintScreen');
  // The picture, 1280 x 720, read back every fourth pixel.
  const readPicture = () => page.evaluate(async () => {
    const items = await navigator.clipboard.read();
    if (items.length === 0 || !items[0].types.includes('image/png')) return null;
    let png;
    try {
      png = await items[0].getType('image/png');
    } catch (error) {
      // The machine copies on every tick the key is held: a later copy of
      // the same picture may replace the one being read.
      if (error.name === 'InvalidStateError') return null;
      throw error;
    }
    const bitmap = await createImageBitmap(png);
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context2d = canvas.getContext('2d');
    context2d.drawImage(bitmap, 0, 0);
    const rgba = context2d.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const rgb = [];
    for (let y = 0; y < bitmap.height; y += 4) {
      for (let x = 0; x < bitmap.width; x += 4) {
        const i = (y * bitmap.width + x) * 4;
        rgb.push(rgba[i], rgba[i + 1], rgba[i + 2]);
      }
    }
    return { width: bitmap.width, height: bitmap.height, rgb };
  });
  // The page makes the PNG after the tick: it is there a moment later.
  let picture = await readPicture();
  for (let tries = 0; picture === null && tries < 600; tries++) {
    await waitTicks(page, 1);
    picture = await readPicture();
  }
  assert.notEqual(picture, null, 'no picture came on the clipboard');
  assert.equal(`${picture.width}x${picture.height}`, '1280x720');
  const expected = headlessPixels('line PRINTLINE 42\nidle\ntick 5\nkey PRTSCR', {}, { clipboard: true });
  assert.equal(differencesBesideTheCursor(Buffer.from(picture.rgb), expected), 0);
  await page.waitForFunction(() => document.getElementById('status').textContent ===
                             'The picture of the screen is on the clipboard.', null, { timeout: deadline });
  // A notice over the screen says so too, and goes; the clipboard's picture never holds it.
  await page.waitForFunction(() => window.noticesShown.length > 0, null, { timeout: deadline });
  assert.deepEqual([...new Set(await page.evaluate(() => window.noticesShown))], ['PICTURE COPIED']);
  await page.waitForSelector('#notice', { state: 'hidden', timeout: deadline });
  await context.close();
});

// LOAD and RUN a program that came into the program folder: the page shows
// what the headless machine shows with the same file in its folder. The
// page's folder was made when it started (its banner welcomes a newcomer),
// the headless one before, so both clear the screen first.
async function loadAndRunLikeHeadless(page, name, content) {
  await enterLine(page, 'CLS');
  await enterLine(page, `LOAD ${name}`);
  await enterLine(page, 'RUN');
  await waitIdle(page);
  const expected = headlessPixels(`line CLS\nline LOAD ${name}\nline RUN\nidle\ntick 5`, { [`${name}.TundrixBasic.txt`]: content });
  assert.equal(differencesBesideTheCursor(await canvasPixels(page), expected), 0);
}

describe('files', () => {
  test('a saved program is still there after a reload', async () => {
    const page = await openMachine(browser, server.url);
    await enterLine(page, '10 PRINTLINE "KEPT"');
    await enterLine(page, 'SAVE KEPT');
    await storageSaved(page);
    await page.reload();
    await machineStarted(page);
    assert.equal((await readMachineFile(page, 'KEPT.TundrixBasic.txt'))?.toString('latin1'), 'PRINTLINE "KEPT"\r\n');
    await loadAndRunLikeHeadless(page, 'KEPT', 'PRINTLINE "KEPT"\r\n');
    await page.context().close();
  });

  test('a page left while typing keeps the program in AUTOSAVE', async () => {
    const page = await openMachine(browser, server.url);
    await enterLine(page, '10 PRINTLINE "UNSAVED"');
    await typeText(page, '20 VARO');
    await page.goto('about:blank');
    await page.goto(server.url);
    await machineStarted(page);
    assert.equal((await readMachineFile(page, 'AUTOSAVE.TundrixBasic.txt'))?.toString('latin1'),
                 'PRINTLINE "UNSAVED"\r\n');
    await page.context().close();
  });

  test('a file picked or dropped comes into the program folder and loads', async () => {
    const page = await openMachine(browser, server.url);
    await page.setInputFiles('#picker', { name: 'PICKED.TundrixBasic.txt', mimeType: 'text/plain',
                                          buffer: Buffer.from('PRINTLINE "PICKED"\r\n') });
    await page.waitForFunction(() => /imported/.test(document.getElementById('status').textContent));
    await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File(['PRINTLINE "DROPPED"\n'], 'DROPPED.TundrixBasic.txt'));
      transfer.items.add(new File(['x'], 'bad name.txt'));
      document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
    });
    await page.waitForFunction(() => /bad name\.txt: the name of a \.txt file/.test(document.getElementById('status').textContent));
    assert.equal((await readMachineFile(page, 'bad name.txt')), null);
    await loadAndRunLikeHeadless(page, 'DROPPED', 'PRINTLINE "DROPPED"\n');
    assert.equal((await readMachineFile(page, 'PICKED.TundrixBasic.txt'))?.toString(), 'PRINTLINE "PICKED"\r\n');
    await page.context().close();
  });

  test('the program and the whole folder go out byte for byte', async () => {
    const page = await openMachine(browser, server.url);
    await enterLine(page, '10 PRINTLINE "OUT"');
    await enterLine(page, 'SAVE OUT');
    await waitIdle(page);
    const [program] = await Promise.all([page.waitForEvent('download'), page.click('#export-program')]);
    assert.equal(program.suggestedFilename(), 'OUT.TundrixBasic.txt');
    assert.equal(fs.readFileSync(await program.path(), 'latin1'), 'PRINTLINE "OUT"\r\n');

    const [zip] = await Promise.all([page.waitForEvent('download'), page.click('#export-folder')]);
    assert.equal(zip.suggestedFilename(), 'Tundrix Basic.zip');
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tundrix-zip-'));
    try {
      const archive = path.join(work, 'all.zip');
      fs.copyFileSync(await zip.path(), archive);
      // Python's zipfile checks every entry's CRC.
      const listing = execFileSync('python3', ['-c', `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    for info in z.infolist():
        print(info.filename, len(z.read(info)))
    print("OUT", z.read("Tundrix Basic/OUT.TundrixBasic.txt").decode("latin1"), end="")
`, archive]).toString();
      assert.match(listing, /^Tundrix Basic\/BALL\.TundrixBasic\.txt \d+$/m, 'the examples are in it');
      assert.match(listing, /^Tundrix Basic\/OUT\.TundrixBasic\.txt 17$/m);
      assert.ok(listing.endsWith('OUT PRINTLINE "OUT"\r\n'));
      const picture = await readMachineFile(page, 'PICTURE.bmp');
      assert.match(listing, new RegExp(`^Tundrix Basic/PICTURE\\.bmp ${picture.length}$`, 'm'));
    } finally {
      fs.rmSync(work, { recursive: true, force: true });
    }
    await page.context().close();
  });

  test('a browser that refuses storage still runs the machine and says so', async () => {
    const page = await openMachine(browser, server.url, {
      beforeLoad: () => { Object.defineProperty(window, 'indexedDB', { get: () => undefined }); },
    });
    assert.equal(await page.isVisible('#storage-note'), true);
    await enterLine(page, '10 PRINTLINE 1');
    await enterLine(page, 'SAVE ONE');
    await waitIdle(page);
    assert.notEqual(await readMachineFile(page, 'ONE.TundrixBasic.txt'), null);
    await page.context().close();
  });
});

describe('the end', () => {
  test('EXIT ends on a page that starts the machine again', async () => {
    const page = await openMachine(browser, server.url);
    await enterLine(page, '10 PRINTLINE 1');
    await typeText(page, 'EXIT');
    await page.keyboard.down('Enter');  // the machine ends: no tick sees it let go
    await page.waitForSelector('#ended', { state: 'visible' });
    await page.keyboard.up('Enter');
    await page.click('#restart');
    await machineStarted(page);
    assert.equal((await readMachineFile(page, 'AUTOSAVE.TundrixBasic.txt'))?.toString('latin1'), 'PRINTLINE 1\r\n');
    await page.context().close();
  });
});
