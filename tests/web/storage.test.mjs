// The program folder in the browser's storage when several pages of the
// machine are open, hidden, reloaded and closed: no saved program is lost.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  deadline, enterLine, machineStarted, mirrorRows, openMachine, pressKey, readMachineFile, storageSaved, typeText,
  waitIdle, withSiteAndBrowser,
} from './harness.mjs';

let server;
let browser;
withSiteAndBrowser((site, chromium) => {
  server = site;
  browser = chromium;
});

const program = (name) => `${name}.TundrixBasic.txt`;

async function text(page, name) {
  return (await readMachineFile(page, program(name)))?.toString('latin1') ?? null;
}

// Until the page's own folder holds the program (another page saved it).
async function folderHolds(page, name) {
  await page.waitForFunction((file) => FS.analyzePath('/documents/Tundrix Basic/' + file).exists, program(name),
                             { timeout: deadline });
}

async function saveProgram(page, line, name) {
  await enterLine(page, 'NEW');
  await enterLine(page, line);
  await enterLine(page, `SAVE ${name}`);
  await storageSaved(page);
}

// As the browser tells a page that another tab went over it, and back.
async function setVisibility(page, state) {
  await page.evaluate((visibility) => {
    Object.defineProperty(document, 'visibilityState', { value: visibility, configurable: true });
    Object.defineProperty(document, 'hidden', { value: visibility === 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  await storageSaved(page);
}

function newContext() {
  return browser.newContext({ viewport: { width: 1280, height: 800 } });
}

describe('two pages of one browser', () => {
  test('keep each other\'s saves, and each sees what the other saved', async () => {
    const context = await newContext();
    const first = await openMachine(browser, server.url, { context });
    const second = await openMachine(browser, server.url, { context });
    await saveProgram(first, '10 PRINTLINE 1', 'FIRST');
    await saveProgram(second, '10 PRINTLINE 2', 'SECOND');
    await folderHolds(first, 'SECOND');
    await folderHolds(second, 'FIRST');

    const third = await openMachine(browser, server.url, { context });
    assert.equal(await text(third, 'FIRST'), 'PRINTLINE 1\r\n');
    assert.equal(await text(third, 'SECOND'), 'PRINTLINE 2\r\n');
    await context.close();
  });

  test('a page that knew nothing of a closed page\'s saves keeps them when it writes', async () => {
    const context = await newContext();
    // The older page never hears of the newer one's saves.
    const older = await openMachine(browser, server.url, { context, beforeLoad: () => { delete window.BroadcastChannel; } });
    const newer = await openMachine(browser, server.url, { context });
    await saveProgram(newer, '10 PRINTLINE "ONE"', 'WORK1');
    await saveProgram(newer, '10 PRINTLINE "TWO"', 'WORK2');
    await newer.close({ runBeforeUnload: true });

    await enterLine(older, '10 PRINTLINE "OLDER"');
    await enterLine(older, 'RUN');
    await waitIdle(older);
    await storageSaved(older);

    const later = await openMachine(browser, server.url, { context });
    assert.equal(await text(later, 'WORK1'), 'PRINTLINE "ONE"\r\n');
    assert.equal(await text(later, 'WORK2'), 'PRINTLINE "TWO"\r\n');
    assert.equal(await text(later, 'AUTOSAVE'), 'PRINTLINE "OLDER"\r\n');
    await context.close();
  });

  test('of two changes to one file, the later is kept', async () => {
    const context = await newContext();
    const first = await openMachine(browser, server.url, { context });
    const second = await openMachine(browser, server.url, { context });
    await saveProgram(first, '10 PRINTLINE "EARLIER"', 'SAME');
    await folderHolds(second, 'SAME');
    await saveProgram(second, '10 PRINTLINE "LATER"', 'SAME');
    await first.waitForFunction(() => /LATER/.test(new TextDecoder().decode(
      FS.readFile('/documents/Tundrix Basic/SAME.TundrixBasic.txt'))), null, { timeout: deadline });
    const third = await openMachine(browser, server.url, { context });
    assert.equal(await text(third, 'SAME'), 'PRINTLINE "LATER"\r\n');
    await context.close();
  });
});

describe('a hidden page', () => {
  test('autosaves only a program that changed since it was loaded', async () => {
    const context = await newContext();
    const page = await openMachine(browser, server.url, { context });
    await enterLine(page, '10 PRINTLINE "MY WORK"');
    await enterLine(page, 'LOAD BALL');
    await waitIdle(page);
    assert.equal(await text(page, 'AUTOSAVE'), 'PRINTLINE "MY WORK"\r\n');

    await setVisibility(page, 'hidden');
    await setVisibility(page, 'visible');
    assert.equal(await text(page, 'AUTOSAVE'), 'PRINTLINE "MY WORK"\r\n', 'hiding kept the autosave');
    await page.goto('about:blank');
    const later = await openMachine(browser, server.url, { context });
    assert.equal(await text(later, 'AUTOSAVE'), 'PRINTLINE "MY WORK"\r\n', 'leaving kept the autosave');

    await enterLine(later, 'LOAD BALL');
    await enterLine(later, '1 REM CHANGED');
    await setVisibility(later, 'hidden');
    assert.ok((await text(later, 'AUTOSAVE')).includes('\r\nREM CHANGED\r\n'), 'a changed program is autosaved');
    await context.close();
  });
});

describe('a reload', () => {
  test('that finds an AUTOSAVE says so under the banner, and a first visit does not', async () => {
    const context = await newContext();
    const page = await openMachine(browser, server.url, { context });
    const hint = ['AUTOSAVE HOLDS YOUR LAST PROGRAM. TYPE', 'LOAD AUTOSAVE.'];
    const shown = async () => (await mirrorRows(page)).map((row) => row.trimEnd());
    const hinted = (rows) => rows.some((row, y) => row === hint[0] && rows[y + 1] === hint[1]);
    await page.waitForFunction(() => document.querySelectorAll('#mirror > div').length === 22, null,
                               { timeout: deadline });
    assert.equal(hinted(await shown()), false, 'a first visit has no AUTOSAVE');

    await enterLine(page, '10 PRINTLINE "LAST"');
    await enterLine(page, 'RUN');
    await waitIdle(page);
    await storageSaved(page);
    await page.reload();
    await machineStarted(page);
    await page.waitForFunction((first) => Array.from(document.querySelectorAll('#mirror > div'),
                                                     (row) => row.textContent.trimEnd()).includes(first),
                               hint[0], { timeout: deadline });
    const rows = await shown();
    assert.ok(hinted(rows), rows.join('\n'));
    assert.equal(rows[rows.indexOf(hint[0]) - 2], 'EDITOR READY.');
    await context.close();
  });
});

describe('the earlier autosaves', () => {
  const folder = '/documents/Tundrix Basic/Autosaves/';
  const earlier = (page) => page.evaluate((path) => FS.readdir(path).filter((name) => name.endsWith('.TundrixBasic.txt'))
    .sort().map((name) => ({ name, text: new TextDecoder().decode(FS.readFile(path + name)) })), folder);

  test('are kept in the storage, and ARCHIVE lists them after a reload', async () => {
    const context = await newContext();
    const page = await openMachine(browser, server.url, { context });
    for (const word of ['FIRST', 'SECOND', 'THIRD']) {
      await enterLine(page, `10 PRINTLINE "${word}"`);
      await enterLine(page, 'NEW');
    }
    await storageSaved(page);
    await page.reload();
    await machineStarted(page);
    assert.deepEqual((await earlier(page)).map((file) => file.text), ['PRINTLINE "FIRST"\r\n', 'PRINTLINE "SECOND"\r\n']);
    assert.equal(await text(page, 'AUTOSAVE'), 'PRINTLINE "THIRD"\r\n');

    await enterLine(page, 'ARCHIVE');
    await pressKey(page, 'Tab');
    await page.waitForFunction(() => Array.from(document.querySelectorAll('#mirror > div'),
                                                (row) => row.textContent.trimEnd()).includes('AUTOSAVES  2 PROGRAMS'),
                               null, { timeout: deadline });
    await context.close();
  });

  test('keep the newest 200, in the storage too', async () => {
    const context = await newContext();
    const page = await openMachine(browser, server.url, { context });
    await page.evaluate((path) => {
      FS.mkdirTree(path);
      for (let n = 0; n < 200; n += 1) {
        FS.writeFile(path + '200102030405' + String(n).padStart(4, '0') + '.TundrixBasic.txt', `X = ${n}\r\n`);
      }
      FS.writeFile('/documents/Tundrix Basic/AUTOSAVE.TundrixBasic.txt', 'PRINTLINE "OLD"\r\n');
    }, folder);
    // SAVE has the page store the 200 first; the oldest then goes from the storage as well.
    await enterLine(page, '10 PRINTLINE "NEW"');
    await enterLine(page, 'SAVE MINE');
    await storageSaved(page);
    await enterLine(page, 'NEW');
    await storageSaved(page);
    await page.reload();
    await machineStarted(page);
    const kept = await earlier(page);
    assert.equal(kept.length, 200);
    assert.equal(kept[0].text, 'X = 1\r\n', 'the oldest went');
    assert.equal(kept[199].text, 'PRINTLINE "OLD"\r\n');
    await context.close();
  });
});

describe('a deleted program', () => {
  test('waits in Deleted/ across a reload, and comes back from ARCHIVE for good', async () => {
    const context = await newContext();
    const page = await openMachine(browser, server.url, { context });
    await saveProgram(page, '10 PRINTLINE "KEEP"', 'GONE');
    await enterLine(page, 'ARCHIVE');
    await typeText(page, 'G');
    await pressKey(page, 'Delete');
    await typeText(page, 'Y');
    await pressKey(page, 'Escape');
    await storageSaved(page);
    await page.reload();
    await machineStarted(page);
    assert.equal(await text(page, 'GONE'), null);
    assert.equal(await text(page, 'Deleted/GONE'), 'PRINTLINE "KEEP"\r\n');

    await enterLine(page, 'ARCHIVE');
    await pressKey(page, 'Tab');
    await pressKey(page, 'Tab');
    await pressKey(page, 'Enter');
    await storageSaved(page);
    await page.reload();
    await machineStarted(page);
    assert.equal(await text(page, 'GONE'), 'PRINTLINE "KEEP"\r\n');
    assert.equal(await text(page, 'Deleted/GONE'), null);
    await context.close();
  });
});
