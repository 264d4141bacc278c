// How a page and the browser's storage settle each file between them: the
// rule alone, without a browser.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import url from 'node:url';
import vm from 'node:vm';

const here = path.dirname(url.fileURLToPath(import.meta.url));
const source = fs.readFileSync(path.join(here, '../../src/hosts/web/page/storage.js'), 'utf8');
const context = {};
vm.runInNewContext(source + '\nthis.TundrixStorage = TundrixStorage;', context);
const { plan } = context.TundrixStorage;

// One file, F: its time in the page, in the storage, and as both last agreed
// (undefined: not there); and what happens to it.
const cases = [
  { name: 'unchanged everywhere', local: 5, remote: 5, known: 5, step: null },
  { name: 'written here', local: 7, remote: 5, known: 5, step: 'push' },
  { name: 'made here', local: 7, remote: undefined, known: undefined, step: 'push' },
  { name: 'removed here', local: undefined, remote: 5, known: 5, step: 'removeRemote' },
  { name: 'written by another page', local: 5, remote: 9, known: 5, step: 'pull' },
  { name: 'made by another page, never known here', local: undefined, remote: 9, known: undefined, step: 'pull' },
  { name: 'removed by another page', local: 5, remote: undefined, known: 5, step: 'removeLocal' },
  { name: 'written on both sides, later here', local: 9, remote: 7, known: 5, step: 'push' },
  { name: 'written on both sides, later there', local: 7, remote: 9, known: 5, step: 'pull' },
  { name: 'removed here, written there: kept', local: undefined, remote: 9, known: 5, step: 'pull' },
  { name: 'written here, removed there: kept', local: 9, remote: undefined, known: 5, step: 'push' },
  { name: 'the same change on both sides', local: 9, remote: 9, known: 5, step: 'agreed' },
  { name: 'removed on both sides', local: undefined, remote: undefined, known: 5, step: 'agreed' },
];

test('each file is settled by who changed it since the two last agreed', () => {
  for (const { name, local, remote, known, step } of cases) {
    const only = (time) => (time === undefined ? {} : { F: time });
    const steps = plan(only(local), only(remote), only(known));
    const taken = Object.keys(steps).filter((kind) => steps[kind].includes('F'));
    assert.deepEqual(taken, step === null ? [] : [step], name);
  }
});

test('folders are made before their files and removed after them', () => {
  const steps = plan({ '/d/a/f': 1, '/d/a': 1, '/d/c/h': 1, '/d/c': 1, '/d/e': 1, '/d/e/i': 1 },
                     { '/d/b/g': 1, '/d/b': 1 },
                     { '/d/c': 1, '/d/c/h': 1, '/d/e': 1, '/d/e/i': 1 });
  assert.deepEqual([...steps.push], ['/d/a', '/d/a/f']);
  assert.deepEqual([...steps.pull], ['/d/b', '/d/b/g']);
  assert.deepEqual([...steps.removeLocal], ['/d/e/i', '/d/e', '/d/c/h', '/d/c']);
  assert.deepEqual([...steps.removeRemote], []);
});
