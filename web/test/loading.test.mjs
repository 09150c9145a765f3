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

// The program's download (page/download.js) from a server that sends the named file, another
// version's, or one cut short: only the named one is compiled, each other is told for what it is,
// and every byte that comes is told once to what shows the progress.
test('the download compiles the named program alone, and tells the others for what they are', async () => {
  const { download } = await import('../page/download.js');
  const cases = [
    [program, 'compiled'],
    [custom, 'lastcoin.wasm: it is the file of another version of lastcoin'],
    [cut, 'lastcoin.wasm: it came cut short or damaged'],
  ];
  for (const [bytes, outcome] of cases) {
    globalThis.fetch = () => Promise.resolve(new Response(bytes.slice()));
    let heard = 0;
    const named = { wasm: 'lastcoin.wasm', integrity: digest(program) };
    const { module } = download(named, (count) => { heard += count; });
    const got = await module.then((compiled) => (compiled instanceof WebAssembly.Module ? 'compiled' : compiled),
      (error) => error.message);
    assert.equal(got, outcome, `${bytes.length} bytes`);
    assert.equal(heard, bytes.length, `the bytes told of ${bytes.length}`);
  }
});
