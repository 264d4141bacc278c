// The browser edition under test: the built site served from this process,
// Debian's Chromium driven by playwright-core, keys typed as real key events
// paced by the machine's ticks, the canvas read back, and the headless
// machine's picture of the same keys for comparison.
//   TUNDRIX_SITE  the built site (build/web)
//   TUNDRIX       the native program, for the headless pictures

import { chromium } from 'playwright-core';
import { after, before } from 'node:test';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

export const site = process.env.TUNDRIX_SITE;
export const tundrix = process.env.TUNDRIX;

// Generous: the machine waits for nothing but a busy computer.
export const deadline = 60000;

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
};

// The site (or another folder) as any static web server serves it.
export function serveSite(folder = site) {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname;
    const file = path.join(folder, name === '/' ? 'index.html' : path.basename(name));
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream' });
      response.end(bytes);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run', '--disable-quic'],
  });
}

// The site served and Chromium launched before a file's tests, both closed
// after them; `started` is handed the two once they are up.
export function withSiteAndBrowser(started) {
  let server;
  let browser;
  before(async () => {
    server = await serveSite();
    browser = await launchBrowser();
    started(server, browser);
  });
  after(async () => {
    await browser?.close();
    server?.close();
  });
}

// A page of a new browser profile (its own storage) with the machine started.
export async function openMachine(browser, url, { context, beforeLoad } = {}) {
  const ownContext = context || await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 800 } });
  const page = await ownContext.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  if (beforeLoad) await page.addInitScript(beforeLoad);
  await page.goto(url);
  await machineStarted(page);
  return page;
}

export async function machineStarted(page) {
  await page.waitForFunction(() => window.TundrixPage && TundrixPage.firstPictureAt !== null && TundrixPage.ticks > 2,
                             null, { timeout: deadline });
}

export function ticks(page) {
  return page.evaluate(() => TundrixPage.ticks);
}

export async function waitTicks(page, count) {
  const until = (await ticks(page)) + count;
  await page.waitForFunction((n) => TundrixPage.ticks >= n, until, { timeout: deadline, polling: 'raf' });
}

// Until no program runs, no listing lists and no paste is being typed.
export async function waitIdle(page) {
  await waitTicks(page, 2);
  await page.waitForFunction(() => !TundrixPage.working, null, { timeout: deadline, polling: 'raf' });
  await waitTicks(page, 5);
}

// A tap, typed as the headless machine types it: held for a tick, then let
// go. The key goes down and up at once, inside its modifiers; the page hands
// the events to the ticks in order, one new key a tick, so the machine sees
// Shift or Control held when the key goes down and let go after it. Waiting
// for the ticks afterwards, rather than holding the key across a round trip
// to the browser, keeps a slow machine from repeating the key.
export async function pressKey(page, key, modifiers = []) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.down(key);
  await page.keyboard.up(key);
  for (const modifier of modifiers.slice().reverse()) await page.keyboard.up(modifier);
  await waitTicks(page, 2 * modifiers.length + 2);
}

const shifted = { '!': '1', '@': '2', '#': '3', '$': '4', '%': '5', '^': '6', '&': '7', '*': '8', '(': '9', ')': '0',
                  '_': '-', '+': '=', '{': '[', '}': ']', '|': '\\', ':': ';', '"': "'", '<': ',', '>': '.',
                  '?': '/', '~': '`' };
const places = { '-': 'Minus', '=': 'Equal', '[': 'BracketLeft', ']': 'BracketRight', '\\': 'Backslash',
                 ';': 'Semicolon', "'": 'Quote', ',': 'Comma', '.': 'Period', '/': 'Slash', '`': 'Backquote',
                 ' ': 'Space' };

// The key of a US keyboard that types the character, and whether Shift is held.
export function keyOf(character) {
  if (/[a-z]/.test(character)) return { key: 'Key' + character.toUpperCase(), shift: false };
  if (/[A-Z]/.test(character)) return { key: 'Key' + character, shift: false };  // the machine types capitals
  if (/[0-9]/.test(character)) return { key: 'Digit' + character, shift: false };
  if (character in shifted) return { ...keyOf(shifted[character]), shift: true };
  if (character in places) return { key: places[character], shift: false };
  throw new Error(`no key types '${character}'`);
}

export async function typeText(page, text) {
  for (const character of text) {
    const { key, shift } = keyOf(character);
    await pressKey(page, key, shift ? ['Shift'] : []);
  }
}

export async function enterLine(page, text) {
  await typeText(page, text);
  await pressKey(page, 'Enter');
}

// The screen's 22 text rows as the page gives them to a screen reader.
export function mirrorRows(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('#mirror > div'), (row) => row.textContent));
}

// The 320 x 180 canvas as RGB bytes.
export async function canvasPixels(page) {
  const rgba = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return Array.from(canvas.getContext('2d').getImageData(0, 0, 320, 180).data);
  });
  const rgb = Buffer.alloc(320 * 180 * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}

// The headless machine's picture after `script`, as 320 x 180 RGB bytes
// (its screenshot is the picture scaled by 4).
// `files` are put into its program folder first (name: content); with
// `clipboard`, the picture is the one Print Screen put on the clipboard.
export function headlessPixels(script, files = {}, { clipboard = false } = {}) {
  return headlessRun(script + (clipboard ? '\nclipboard' : '\nscreenshot') + ' picture.png', files,
                     (work) => execFileSync('convert', [path.join(work, 'picture.png'), '-sample', '320x180', 'rgb:-']));
}

// Runs `script` headless in a fresh folder (its program folder holding
// `files`, Latin-1 texts by name), seeded with 1; what `read` makes of the
// folder afterwards.
export function headlessRun(script, files, read) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tundrix-web-'));
  try {
    fs.mkdirSync(path.join(work, 'documents'));
    if (Object.keys(files).length > 0) {
      const folder = path.join(work, 'documents', 'Tundrix Basic');
      fs.mkdirSync(folder);
      for (const [name, content] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), content, 'latin1');
    }
    fs.writeFileSync(path.join(work, 'script'), script + '\n');
    execFileSync(tundrix, ['--headless', 'script', '--documents', 'documents', '--seed', '1'], { cwd: work });
    return read(work);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// How many of the pixels differ, and the first that does.
export function pixelDifference(a, b) {
  let count = 0;
  let first = null;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      count += 1;
      if (first === null) first = { x: (i / 3) % 320, y: Math.floor(i / 3 / 320) };
    }
  }
  return { count, first };
}

// The pixels that differ outside the one 8 x 8 cell where they differ first:
// the text cursor blinks by the tick, and two machines need not stop on the
// same tick.
export function differencesBesideTheCursor(a, b) {
  const { first } = pixelDifference(a, b);
  if (first === null) return 0;
  const cellX = Math.floor(first.x / 8);
  const cellY = Math.floor(first.y / 8);
  let count = 0;
  for (let i = 0; i < a.length; i += 3) {
    const x = (i / 3) % 320;
    const y = Math.floor(i / 3 / 320);
    if (Math.floor(x / 8) === cellX && Math.floor(y / 8) === cellY) continue;
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) count += 1;
  }
  return count;
}

// The text rows the page shows cannot be read back, but the storage can:
// a file of the program folder, from the page's own file system.
export function readMachineFile(page, name) {
  return page.evaluate((file) => {
    try {
      return Array.from(FS.readFile('/documents/Tundrix Basic/' + file));
    } catch (error) {
      return null;
    }
  }, name).then((bytes) => (bytes === null ? null : Buffer.from(bytes)));
}

// Until the storage holds every change made so far.
export async function storageSaved(page) {
  await waitTicks(page, 2);
  await page.waitForFunction(() => !TundrixPage.saving, null, { timeout: deadline });
}
