// The page for a screen reader and for the keyboard alone: the screen's text
// in rows, the rows a command adds said aloud, Tab out to the page bar and
// back, a focus ring, and a click beside the controls that gives the
// keyboard back to the machine.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  deadline, enterLine, mirrorRows, openMachine, pressKey, tundrix, waitIdle, waitTicks, withSiteAndBrowser,
} from './harness.mjs';

let server;
let browser;
withSiteAndBrowser((site, chromium) => {
  server = site;
  browser = chromium;
});

// The headless machine's text rows after `script`, as its `screen` prints them.
function headlessRows(script) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tundrix-web-'));
  try {
    fs.mkdirSync(path.join(work, 'documents'));
    fs.writeFileSync(path.join(work, 'script'), script + '\nscreen\n');
    const printed = execFileSync(tundrix, ['--headless', 'script', '--documents', 'documents', '--seed', '1'], { cwd: work });
    return printed.toString('latin1').split('\n').slice(0, 22);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// Rows compared as a screen reader reads them: no trailing spaces, the
// machine's own signs (the headless machine prints '?' for them) alike, and
// no blinking cursor ('_' where the text ends).
function readable(rows) {
  return rows.map((row) => row.replace(/[^\x20-\x7e]/g, '?').replace(/[ _]+$/, ''));
}

const program = ['10 PRINTLINE "FIRST"', '20 PRINTLINE "SECOND"'];

describe('a screen reader', () => {
  test('reads the screen\'s rows as the headless machine prints them and hears what a command adds', async () => {
    const page = await openMachine(browser, server.url);
    for (const line of program) await enterLine(page, line);
    await enterLine(page, 'RUN');
    await waitIdle(page);
    const script = [...program, 'RUN'].map((line) => 'line ' + line).join('\n') + '\nidle';
    await page.waitForFunction(() => /SECOND/.test(document.getElementById('said').textContent), null,
                               { timeout: deadline });
    assert.deepEqual(readable(await mirrorRows(page)), readable(headlessRows(script)));
    const said = await page.evaluate(() => document.getElementById('said').textContent);
    assert.match(said, /^FIRST\nSECOND$/m, 'the program\'s rows, in order');
    assert.doesNotMatch(said, /^RUN$|PRINTLINE/m, 'not the line typed, nor the rows that were there');
    assert.equal(await page.getAttribute('#said', 'aria-live'), 'polite');

    await enterLine(page, 'HELP');
    await page.waitForFunction(() => /EDITOR COMMANDS/.test(document.getElementById('said').textContent), null,
                               { timeout: deadline });
    assert.doesNotMatch(await page.evaluate(() => document.getElementById('said').textContent), /SECOND/,
                        'only the rows that are new');
    assert.deepEqual(readable(await mirrorRows(page)), readable(headlessRows(script + '\nline HELP\nidle')));
    // A machine that waits for keys still rests, mirror and all.
    await page.waitForFunction(() => TundrixPage.resting, null, { timeout: deadline });
    await page.context().close();
  });
});

function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    return { id: element.id, inBar: !!element.closest('#bar'), tag: element.tagName };
  });
}

describe('the keyboard alone', () => {
  test('Tab goes from the screen to the page bar and Shift+Tab back, with a focus ring', async () => {
    const page = await openMachine(browser, server.url);
    assert.equal((await focused(page)).id, 'screen');
    const help = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return document.getElementById(canvas.getAttribute('aria-describedby')).textContent;
    });
    assert.match(help, /Tab/);
    assert.match(help, /Escape returns to the command line/);

    await page.keyboard.press('Tab');
    const inBar = await focused(page);
    assert.equal(inBar.inBar, true, `the focus went to ${JSON.stringify(inBar)}`);
    assert.equal(inBar.tag, 'BUTTON');
    await page.keyboard.press('Shift+Tab');
    assert.equal((await focused(page)).id, 'screen');
    const outline = await page.evaluate(() => getComputedStyle(document.getElementById('screen')).outlineStyle);
    assert.notEqual(outline, 'none', 'a visible focus ring');

    // While a program runs, Tab is the machine's.
    await enterLine(page, '10 WHILE TRUE');
    await enterLine(page, '20 ENDWHILE');
    await enterLine(page, 'RUN');
    await page.waitForFunction(() => TundrixPage.working, null, { timeout: deadline });
    await pressKey(page, 'Tab');
    assert.equal((await focused(page)).id, 'screen');
    await pressKey(page, 'Escape');
    await waitIdle(page);
    await page.context().close();
  });

  test('a click on the empty page bar gives the screen the keyboard back', async () => {
    const page = await openMachine(browser, server.url);
    await page.keyboard.press('Tab');
    assert.equal((await focused(page)).inBar, true);
    const bar = await page.locator('#bar').boundingBox();
    await page.mouse.click(bar.x + bar.width - 4, bar.y + bar.height / 2);
    assert.equal((await focused(page)).id, 'screen');
    // And what is typed then reaches the machine.
    await enterLine(page, '10 PRINTLINE 1');
    await waitTicks(page, 2);
    assert.ok((await mirrorRows(page)).some((row) => row === '10 PRINTLINE 1'));
    await page.mouse.click(5, 5);  // the stage beside the screen
    assert.equal((await focused(page)).id, 'screen');
    await page.context().close();
  });
});
