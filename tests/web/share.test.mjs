// A program shared with others: a link that opens the page with the program
// running, a page of its own that runs it from a file, and the folder of its
// own that keeps a stranger's program away from the visitor's files.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  deadline, enterLine, openMachine, readMachineFile, storageSaved, waitIdle, withSiteAndBrowser,
} from './harness.mjs';

let server;
let browser;
withSiteAndBrowser((site, chromium) => {
  server = site;
  browser = chromium;
});

function newContext(options = {}) {
  return browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 800 }, ...options });
}

// The link's fragment as the page makes it: the program as SAVE writes it,
// deflated, in base64url.
function linkOf(lines) {
  const saved = Buffer.from(lines.map((line) => line + '\r\n').join(''), 'latin1');
  return server.url + '#program=' + zlib.deflateRawSync(saved).toString('base64url');
}

// A file of the shared program's own folder (the first one of the page).
function sharedFile(page, name) {
  return page.evaluate((file) => {
    try {
      return Array.from(FS.readFile('/shared/1/' + file));
    } catch (error) {
      return null;
    }
  }, name).then((bytes) => (bytes === null ? null : Buffer.from(bytes)));
}

async function sharedProgramTaken(page, count = 1) {
  await page.waitForFunction((n) => TundrixPage.sharedPrograms >= n, count, { timeout: deadline });
}

async function sharedFileWritten(page, name) {
  await page.waitForFunction((file) => { try { FS.stat('/shared/1/' + file); return true; } catch (e) { return false; } },
                             name, { timeout: deadline });
}

// Every file of the visitor's program folder, with its bytes.
function visitorsFiles(page) {
  return page.evaluate(() => {
    const files = {};
    const walk = (folder) => {
      for (const name of FS.readdir(folder)) {
        if (name === '.' || name === '..') continue;
        const where = folder + '/' + name;
        if (FS.isDir(FS.stat(where).mode)) walk(where); else files[where] = Array.from(FS.readFile(where)).join(',');
      }
    };
    walk('/documents/Tundrix Basic');
    return files;
  });
}

async function downloaded(download) {
  const chunks = [];
  for await (const chunk of await download.createReadStream()) chunks.push(chunk);
  return Buffer.concat(chunks);
}

// The data an exported page holds.
function siteIn(html) {
  const match = /<script id="tundrix-site" type="application\/json">(.*?)<\/script>/s.exec(html);
  assert.ok(match, 'the page holds the site');
  return JSON.parse(match[1]);
}

// Writes RAN.txt into its folder, then runs on.
const runner = ['10 TEXTFILE = "YES"', '20 ARRAY = TEXTFILE', '30 RANGE = 1', '40 DIM', '50 FILENAME = "RAN"',
                '60 TEXTFILESAVE', '70 WHILE TRUE', '80 ENDWHILE'];

describe('sharing a program', () => {
  let author;
  let work;

  before(async () => {
    const context = await newContext({ permissions: ['clipboard-read', 'clipboard-write'] });
    author = await openMachine(browser, server.url, { context });
    for (const line of runner) await enterLine(author, line);
    await waitIdle(author);
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'tundrix-share-'));
  });

  after(async () => {
    await author?.context().close();
    fs.rmSync(work, { recursive: true, force: true });
  });

  test('"Share" puts a link on the clipboard that runs the program in another browser', async () => {
    await author.click('#share');
    await author.waitForSelector('#share-link', { timeout: deadline });
    const link = await author.getAttribute('#share-link', 'href');
    assert.ok(link.startsWith(server.url + '#program='), link);
    assert.equal(await author.evaluate(() => navigator.clipboard.readText()), link);

    const visitor = await openMachine(browser, link);
    await sharedProgramTaken(visitor);
    await sharedFileWritten(visitor, 'RAN.txt');
    assert.equal(await visitor.evaluate(() => TundrixPage.working), true, 'it runs');
    assert.equal(await readMachineFile(visitor, 'RAN.txt'), null, 'its file is not among the visitor\'s');
    assert.match(await visitor.title(), /shared program/);
    assert.match(await visitor.textContent('#status'), /SAVE NAME keeps it/);
    assert.deepEqual(visitor.errors, []);
    await visitor.context().close();
  });

  test('"Export as page" saves one file that runs the program from a double-click, and exports again', async () => {
    const [download] = await Promise.all([author.waitForEvent('download', { timeout: deadline }),
                                          author.click('#export-page')]);
    assert.equal(download.suggestedFilename(), 'PROGRAM.html');
    const html = await downloaded(download);
    const file = path.join(work, 'PROGRAM.html');
    fs.writeFileSync(file, html);

    const visitor = await openMachine(browser, 'file://' + file);
    await sharedProgramTaken(visitor);
    await sharedFileWritten(visitor, 'RAN.txt');
    assert.equal(await visitor.evaluate(() => TundrixPage.working), true, 'it runs');
    assert.equal(await visitor.evaluate(() => performance.getEntriesByType('resource')
      .filter((entry) => /tundrix\.(js|wasm)/.test(entry.name)).length), 0, 'nothing is fetched from beside it');

    const [again] = await Promise.all([visitor.waitForEvent('download', { timeout: deadline }),
                                       visitor.click('#export-page')]);
    const first = siteIn(html.toString());
    const second = siteIn((await downloaded(again)).toString());
    assert.equal(second.program, first.program);
    assert.equal(second.js, first.js);
    assert.equal(second.wasm, first.wasm);
    assert.deepEqual(visitor.errors, []);
    await visitor.context().close();
  });
});

describe('a stranger\'s program', () => {
  // Reads the visitor's SECRET, writes SECRET with what it got, then loads
  // the visitor's bitmap; AFTER is written only if that worked.
  const stranger = ['FILENAME = "SECRET"', 'TEXTFILELOAD', 'GOT = RESULT', 'TEXTFILE = NULL', 'TEXTFILE = ""',
                    'ARRAY = TEXTFILE', 'RANGE = 2', 'DIM', 'TEXTFILE = "STRANGER"', 'TEXTFILE = GOT',
                    'TEXTFILESAVE', 'FILENAME = "PICTURE"', 'PIC = 0', 'ARRAY = PIC', 'BITMAPLOAD',
                    'FILENAME = "AFTER"', 'TEXTFILESAVE'];

  test('cannot read, change or fill the visitor\'s files, nor replace the visitor\'s AUTOSAVE', async () => {
    const page = await openMachine(browser, server.url);
    await page.setInputFiles('#picker', { name: 'SECRET.txt', mimeType: 'text/plain',
                                          buffer: Buffer.from('the visitor\'s\r\n') });
    await page.waitForFunction(() => /imported/.test(document.getElementById('status').textContent));
    await enterLine(page, '10 PRINTLINE "VISITOR"');
    await enterLine(page, 'RUN');
    await waitIdle(page);
    await storageSaved(page);
    const autosave = Buffer.from('PRINTLINE "VISITOR"\r\n');
    assert.deepEqual(await readMachineFile(page, 'AUTOSAVE.TundrixBasic.txt'), autosave);
    assert.notEqual(await readMachineFile(page, 'PICTURE.bmp'), null, 'the visitor has a bitmap');
    const before = await visitorsFiles(page);

    // The link opens on the open page, which takes it in without a reload.
    await page.evaluate(() => { window.sameDocument = true; });
    await page.goto(linkOf(stranger));
    await sharedProgramTaken(page);
    await sharedFileWritten(page, 'SECRET.txt');
    await waitIdle(page);
    assert.equal(await page.evaluate(() => window.sameDocument), true);
    assert.deepEqual(await sharedFile(page, 'SECRET.txt'), Buffer.from('STRANGER\r\n0\r\n'),
                     'TEXTFILELOAD found no SECRET, and TEXTFILESAVE wrote into its own folder');
    assert.equal(await sharedFile(page, 'AFTER.txt'), null, 'BITMAPLOAD found no PICTURE');
    assert.deepEqual(await visitorsFiles(page), before, 'the visitor\'s files are as they were');

    // Its autosaves stay in its own folder: after RUN, and when the page is left.
    await enterLine(page, 'RUN');
    await waitIdle(page);
    assert.match((await sharedFile(page, 'AUTOSAVE.TundrixBasic.txt')).toString('latin1'), /^FILENAME = "SECRET"\r\n/);
    await storageSaved(page);
    await page.reload();
    await sharedProgramTaken(page);
    await waitIdle(page);
    assert.deepEqual(await readMachineFile(page, 'AUTOSAVE.TundrixBasic.txt'), autosave);
    assert.deepEqual(await visitorsFiles(page), before);

    // SAVE NAME keeps it, among the visitor's programs: from then on it is one of them.
    await enterLine(page, 'SAVE KEPT');
    await waitIdle(page);
    assert.match((await readMachineFile(page, 'KEPT.TundrixBasic.txt')).toString('latin1'), /^FILENAME = "SECRET"\r\n/);
    await page.waitForFunction(() => !/shared program/.test(document.title), null, { timeout: deadline });
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('a link that is cut or changed is told of, and the page goes on', async () => {
    const page = await openMachine(browser, server.url + '#program=not*base64');
    await page.waitForFunction(() => /does not hold a program/.test(document.getElementById('status').textContent),
                               null, { timeout: deadline });
    await page.evaluate(() => { document.getElementById('status').textContent = ''; });
    await page.goto(server.url + '#program=' + Buffer.from('no deflate here').toString('base64url'));
    await page.waitForFunction(() => /does not hold a program/.test(document.getElementById('status').textContent),
                               null, { timeout: deadline });
    assert.equal(await page.evaluate(() => TundrixPage.sharedPrograms), 0);
    await enterLine(page, '10 PRINTLINE 1');
    await enterLine(page, 'SAVE ONE');
    await waitIdle(page);
    assert.notEqual(await readMachineFile(page, 'ONE.TundrixBasic.txt'), null, 'the machine goes on');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});
