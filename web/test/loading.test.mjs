// SPDX-License-Identifier: MIT
// What the page tells of a file it fetched against the digest it names (page/loading.js).
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import { test } from 'node:test';
import { compared } from '../page/loading.js';

globalThis.window = globalThis;
const digest = (bytes) => 'sha256-' + crypto.createHash('sha256').update(bytes).digest('base64');
const program = Uint8Array.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]); // an empty module
const custom = Uint8Array.from([...program, 0, 2, 1, 0x78]); // with a section of its own
const cut = program.subarray(0, 6);

test('a file is the named one, another version\'s, damaged, or unknown without a digest', async () => {
  const cases = [
    [program, digest(program), 'program', 'same'],
    [custom, digest(program), 'program', 'other'],
    [cut, digest(program), 'program', 'damaged'],
    [cut, '', 'program', 'damaged'],
    [program, '', 'program', 'unknown'],
    [cut, digest(program), 'script', 'other'],
  ];
  for (const [bytes, integrity, kind, found] of cases) {
    assert.equal(await compared(bytes.slice().buffer, integrity, kind), found, `${bytes.length} bytes, ${kind}`);
  }
});
