// SPDX-License-Identifier: MIT
// npm test: the web tests, against the builds of the README's dev and web presets unless the
// environment names others (LASTCOIN_SITE, LASTCOIN_SINGLE_FILE, LASTCOIN_NATIVE,
// LASTCOIN_TRANSCRIPT), on a virtual display where there is none (WebKit needs one). Arguments
// go to node --test, before the test files: npm test --prefix web -- --test-concurrency=4.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { onPath } from './browsers.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const builds = {
  LASTCOIN_SITE: path.join(root, 'build-web/site'),
  LASTCOIN_NATIVE: path.join(root, 'build-dev/lastcoin'),
  LASTCOIN_TRANSCRIPT: path.join(root, 'build-dev/tests/lastcoin_transcript'),
};
const env = { ...process.env };
Object.entries(builds).forEach(([name, built]) => { env[name] ||= built; });
const singleFile = path.join(root, 'build-web/lastcoin.html');
if (!env.LASTCOIN_SINGLE_FILE && fs.existsSync(singleFile)) env.LASTCOIN_SINGLE_FILE = singleFile;

function fail(why) {
  console.error(`npm test: ${why}`);
  process.exit(1);
}
const missing = Object.keys(builds).filter((name) => !fs.existsSync(env[name]));
if (missing.length > 0) {
  fail(`no ${missing.map((name) => env[name]).join(', ')}: build them first, from the clone's root, with` +
    ' cmake --workflow --preset dev && cmake --workflow --preset web');
}
const display = process.env.DISPLAY ? [] : onPath('xvfb-run') ? [onPath('xvfb-run'), '-a'] : null;
if (!display) fail('WebKit needs a display: set DISPLAY, or install xvfb-run (apt-get install xvfb)');

const tests = fs.readdirSync(here).filter((name) => name.endsWith('.test.mjs')).sort()
  .map((name) => path.join(here, name));
const command = [...display, process.execPath, '--test', ...process.argv.slice(2), ...tests];
const run = spawnSync(command[0], command.slice(1), { env, stdio: 'inherit' });
if (run.error) fail(run.error.message);
process.exit(run.status === null ? 1 : run.status);
