// Keys in the page: a burst of key events (an on-screen keyboard, dictation,
// automation) types every key in order, and a phone types through the text
// field under the screen and plays with the pad.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  canvasPixels, deadline, differencesBesideTheCursor, headlessPixels, keyOf, openMachine, pixelDifference, waitIdle,
  waitTicks, withSiteAndBrowser,
} from './harness.mjs';

let server;
let browser;
withSiteAndBrowser((site, chromium) => {
  server = site;
  browser = chromium;
});

// Every key down and up at once, with no wait for the machine between them.
async function burst(page, lines) {
  for (const line of lines) {
    for (const character of line) {
      const { key, shift } = keyOf(character);
      if (shift) await page.keyboard.down('Shift');
      await page.keyboard.down(key);
      await page.keyboard.up(key);
      if (shift) await page.keyboard.up('Shift');
    }
    await page.keyboard.down('Enter');
    await page.keyboard.up('Enter');
  }
}

// The headless machine types lower-case letters with Shift; the page's keys
// type capitals.
function headlessLines(lines) {
  return lines.map((line) => 'line ' + line.toUpperCase()).join('\n');
}

async function matchesHeadless(page, script) {
  const picture = await canvasPixels(page);
  const expected = headlessPixels(script);
  const { first } = pixelDifference(picture, expected);
  assert.equal(differencesBesideTheCursor(picture, expected), 0, `pixels differ from ${JSON.stringify(first)} on`);
}

describe('a burst of keys', () => {
  test('every key of a burst is typed, in order, doubled letters and Shift too', async () => {
    const page = await openMachine(browser, server.url);
    const lines = ['10 printline "abcdefghij"', '20 printline "aabbccdd!!"', '30 printline 12+3', 'run'];
    await burst(page, lines);
    await page.waitForFunction(() => TundrixPage.resting, null, { timeout: deadline });
    await matchesHeadless(page, headlessLines(lines) + '\nidle\ntick 5');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('keys tapped while the machine rests wake it and all arrive', async () => {
    const page = await openMachine(browser, server.url);
    await page.waitForFunction(() => TundrixPage.resting, null, { timeout: deadline });
    // Dispatched in one go: no event of the page runs between them.
    await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      for (const [code, key] of [['Digit1', '1'], ['Digit1', '1'], ['Digit2', '2'], ['KeyQ', 'q'], ['KeyQ', 'q']]) {
        canvas.dispatchEvent(new KeyboardEvent('keydown', { code, key, bubbles: true }));
        canvas.dispatchEvent(new KeyboardEvent('keyup', { code, key, bubbles: true }));
      }
    });
    await page.waitForFunction(() => TundrixPage.resting, null, { timeout: deadline });
    assert.equal(differencesBesideTheCursor(await canvasPixels(page), headlessPixels('type 112QQ\nidle\ntick 5')), 0);
    await page.context().close();
  });
});

// Key events as a browser sends them: `key` is what the user's layout types
// on the key at `code`, and that is what the machine types.
describe('the layout of the keyboard', () => {
  async function dispatchKeys(page, keys) {
    await page.evaluate((events) => {
      const canvas = document.getElementById('screen');
      for (const [code, key, shiftKey] of events) {
        const init = { code, key, shiftKey: shiftKey === true, bubbles: true };
        canvas.dispatchEvent(new KeyboardEvent('keydown', init));
        canvas.dispatchEvent(new KeyboardEvent('keyup', init));
      }
    }, keys);
  }

  test("a US keyboard's ; : { } and a German one's \" @ < ^ y and braces are typed as their keys name them", async () => {
    const page = await openMachine(browser, server.url);
    await page.waitForFunction(() => TundrixPage.resting, null, { timeout: deadline });
    await dispatchKeys(page, [
      // US: the key of ';' and ':', the brackets' keys with Shift.
      ['Semicolon', ';'], ['Semicolon', ':', true], ['BracketLeft', '{', true], ['BracketRight', '}', true],
      // German: Shift+2, AltGr+7, AltGr+Q, the key beside Shift, the dead
      // circumflex then Space, and Z's place, which types Y.
      ['Digit2', '"', true], ['Digit7', '{'], ['KeyQ', '@'], ['IntlBackslash', '<'], ['Backquote', 'Dead'],
      ['Space', '^'], ['KeyZ', 'y'], ['Digit0', '}'],
    ]);
    await page.waitForFunction(() => TundrixPage.resting, null, { timeout: deadline });
    const expected = headlessPixels('type ;:{}"{@<^Y}\nidle\ntick 5');
    assert.equal(differencesBesideTheCursor(await canvasPixels(page), expected), 0);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});

describe('a key held', () => {
  test('a running program sees an arrow held with KEYHELD', async () => {
    const page = await openMachine(browser, server.url);
    const lines = ['10 key = "left"', '20 repeat', '30 keyheld', '40 until result', '50 printline "left held"', 'run'];
    await burst(page, lines);
    await page.waitForFunction(() => TundrixPage.working, null, { timeout: deadline });
    await waitTicks(page, 10);
    await page.keyboard.down('ArrowLeft');
    // The page never rests while a key is held; the run's end shows in `working`.
    await page.waitForFunction(() => !TundrixPage.working, null, { timeout: deadline });
    await page.keyboard.up('ArrowLeft');
    await waitIdle(page);
    await matchesHeadless(page, headlessLines(lines) + '\ntick 10\nhold LEFT\nidle\nrelease LEFT\nidle\ntick 5');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});

describe('a phone', () => {
  const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

  test('types a program into the field under the screen, runs it, and stops it with the pad', async () => {
    const context = await browser.newContext(phone);
    const page = await openMachine(browser, server.url, { context });
    assert.equal(await page.isVisible('#typing'), true, 'a text field to type into');
    const canvasWidth = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width);
    assert.ok(canvasWidth > 380, `the screen fills the page's width (${canvasWidth} px)`);

    await page.tap('#typing');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
    // As an on-screen keyboard types: text, no key events; a typo taken
    // back with the keyboard's Backspace, which deletes in the field.
    await page.keyboard.insertText('10 printline “phonx');
    await page.evaluate(() => document.execCommand('delete'));
    // SCREENSHOW ends every slice, so that Escape stops the loop at its line
    // here as in the headless reference.
    await page.keyboard.insertText('e”\n15 rem a;b:{c}\n20 while true\n30 screenshow\n40 endwhile\n');
    await page.keyboard.insertText('run\n');
    await page.waitForFunction(() => TundrixPage.working, null, { timeout: deadline });
    await waitTicks(page, 10);
    assert.equal(await page.isVisible('#pad'), false);
    await page.tap('#pad-switch');
    await page.tap('#pad [data-code="Escape"]');
    await waitIdle(page);
    const lines = headlessLines(['10 printline "phone"', '15 rem a;b:{c}', '20 while true', '30 screenshow', '40 endwhile',
                                 'run']);
    const expected = headlessPixels(lines + '\ntick 10\nkey ESC\nidle\ntick 5');
    assert.equal(differencesBesideTheCursor(await canvasPixels(page), expected), 0);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'typing', 'the keyboard stays up');
    assert.deepEqual(page.errors, []);
    await context.close();
  });
});
