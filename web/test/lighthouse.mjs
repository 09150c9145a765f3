// SPDX-License-Identifier: MIT
// Lighthouse's four scores for the site, served gzipped and cached as static hosts serve it, on
// a phone and on a desktop, and its largest paint (as Lighthouse simulates a phone's network): the
// median of RUNS runs each. With --check, fails when an audit of
// accessibility, best practices or SEO fails; performance, a matter of time on a machine that may
// be busy, is only told.
// Usage: node web/test/lighthouse.mjs SITE_DIR [RUNS] [--check]
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserOptions, serve } from './browsers.mjs';

const args = process.argv.slice(2);
const check = args.includes('--check');
const [site, runsArg] = args.filter((arg) => arg !== '--check');
const runs = Number(runsArg || 3);
const lighthouse = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'node_modules', '.bin',
  'lighthouse');
const categories = ['performance', 'accessibility', 'best-practices', 'seo'];

const chromium = browserOptions().chromium;
const chromeFlags = ['--headless=new', ...chromium.args].join(' ');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await serve(site, { asHosts: true });
let failed = false;
for (const device of ['mobile', 'desktop']) {
  const scores = Object.fromEntries(categories.map((category) => [category, []]));
  const largestPaints = [];
  for (let i = 0; i < runs; i++) {
    // Asynchronous, so that the server in this process goes on answering.
    const { stdout } = await promisify(execFile)(lighthouse, [
      server.origin + '/', '--output=json', '--output-path=stdout', '--quiet',
      `--only-categories=${categories.join(',')}`, `--chrome-flags=${chromeFlags}`,
      ...(device === 'desktop' ? ['--preset=desktop'] : [])],
    { env: { ...process.env, CHROME_PATH: chromium.executablePath }, maxBuffer: 1 << 28, encoding: 'utf8' });
    const report = JSON.parse(stdout);
    for (const category of categories) scores[category].push(Math.round(report.categories[category].score * 100));
    largestPaints.push(report.audits['largest-contentful-paint'].numericValue);
    for (const category of categories.filter((each) => each !== 'performance')) {
      for (const { id, weight } of report.categories[category].auditRefs) {
        const { score } = report.audits[id];
        if (weight > 0 && score !== null && score < 1) {
          console.log(`${device} ${category}: ${id} fails`);
          if (check) failed = true;
        }
      }
    }
    if (i === 0) {
      const below = Object.values(report.audits).filter((audit) => audit.score !== null && audit.score < 1 &&
        audit.scoreDisplayMode !== 'informative' && audit.scoreDisplayMode !== 'notApplicable');
      for (const audit of below) {
        console.log(`  ${device}: ${audit.id} ${audit.score} ${audit.displayValue || ''}`);
      }
    }
  }
  const medians = Object.fromEntries(categories.map((category) => [category, median(scores[category])]));
  console.log(`${device}: ${categories.map((c) => `${c} ${medians[c]} (${scores[c].join(', ')})`).join('; ')};` +
    ` largest paint ${(median(largestPaints) / 1000).toFixed(2)} s (goal on a phone <= 1.5 s)`);
}
server.close();
process.exit(failed ? 1 : 0);
