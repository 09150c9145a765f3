// SPDX-License-Identifier: MIT
// The site as an app, in Chromium and Firefox: played with the server gone after a first visit,
// installable, updated by the second load, one version to a load, recovering from a failed load,
// and answering at once under a flood of input. LASTCOIN_SITE is the built site (see dialogue.mjs
// for the rest).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import {
  browserOptions, clipboardPaste, freshPage, newSiteVersion, pasteCosts, screenRows, serve, workerReady,
} from './browsers.mjs';
import {
  ended, keys, menuScreen, pastedOnLinuxTerminal, patience, play, typeKeys, waitForScreen,
} from './dialogue.mjs';

const site = process.env.LASTCOIN_SITE;
assert.ok(site, 'LASTCOIN_SITE must name the site');

// Each test gets its own server, so its own origin, and no worker of another test's. Servers a
// failed test leaves open are closed at the end, so that the run ends.
const servers = new Set();
async function served(folder = site, options = {}) {
  const server = await serve(folder, { asHosts: true, ...options });
  servers.add(server);
  const stop = () => new Promise((resolve) => {
    servers.delete(server);
    server.closeAllConnections();
    server.close(resolve);
  });
  return { origin: server.origin, stop, server };
}
after(() => {
  for (const server of servers) {
    server.closeAllConnections();
    server.close();
  }
});

// Each problem the page reported is one the test caused.
const onlyFrom = (problems, caused) => assert.ok(problems.every(caused), problems.join('\n'));

// Asks the browser to look for a new worker, and resolves once the one it installs has settled,
// with its state then and this site's caches.
function updateSettled(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration.installing) await registration.update().catch(() => {});
    const worker = registration.installing;
    if (worker) {
      await new Promise((resolve) => {
        const settled = () => ['redundant', 'installed', 'activated'].includes(worker.state) && resolve();
        worker.addEventListener('statechange', settled);
        settled();
      });
    }
    return { state: worker?.state, caches: (await caches.keys()).filter((name) => name.startsWith('lastcoin-')) };
  });
}

// A copy of the site in a folder of its own, for a test to change.
function copiedSite() {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'lastcoin-site-'));
  fs.cpSync(site, copy, { recursive: true });
  return copy;
}

// The engines side by side, each with its own tests one after another.
describe('the site as an app', { concurrency: true }, () => {
  for (const name of ['chromium', 'firefox']) describe(name, { concurrency: 1 }, () => {
    // What only Chromium's DevTools protocol can see: installability, and the heap.
    const devTools = name === 'chromium' ? {} : { skip: 'it needs Chromium\'s DevTools protocol' };
    let browser;
    before(async () => {
      browser = await puppeteer.launch(browserOptions()[name]);
    });
    after(async () => {
      await browser.close();
    });

    // A copy of the site for the test to change, served, and a fresh page on it once the copy's
    // worker has kept it (kept: the site's caches then).
    async function visitedCopy() {
      const copy = copiedSite();
      const { origin, stop } = await served(copy);
      const { page, problems, done } = await freshPage(browser);
      await page.goto(origin + '/');
      return { copy, stop, page, problems, done, kept: await workerReady(page) };
    }

    test('a game plays with the server gone, after a first visit to the site under a sub-path', async () => {
      const { origin, stop } = await served(path.dirname(site));
      const { page, problems, done } = await freshPage(browser);
      await page.goto(`${origin}/${path.basename(site)}/`);
      await waitForScreen(page, menuScreen());
      assert.equal((await workerReady(page)).length, 1);
      await stop();
      await page.reload();
      await play(page, keys('n\r', '3\r', 'm\r', '1\r', 'p\r', '1\r', '1\r', 'c\r', 'q\r'));
      assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
      // An address with a query, as shared links carry, is the same page.
      await page.goto(`${origin}/${path.basename(site)}/?from=link`);
      await waitForScreen(page, menuScreen());
      await done();
      assert.deepEqual(problems, []);
    });

    test('the site is installable, and its manifest names it, its start and its icons', devTools, async () => {
      const { origin, stop } = await served();
      // Installability is not judged in incognito profiles.
      const page = await browser.defaultBrowserContext().newPage();
      await page.goto(origin + '/');
      await workerReady(page);
      const client = await page.createCDPSession();
      let errors;
      for (const deadline = Date.now() + patience; Date.now() < deadline;) {
        ({ installabilityErrors: errors } = await client.send('Page.getInstallabilityErrors'));
        if (errors.length === 0) break;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
      assert.equal(manifest.short_name, 'lastcoin');
      assert.match(manifest.name, /lastcoin/);
      assert.equal(manifest.start_url, './');
      assert.equal(manifest.display, 'standalone');
      assert.ok(manifest.theme_color && manifest.background_color);
      for (const size of [192, 512]) {
        const icon = manifest.icons.find((each) => each.sizes === `${size}x${size}` && each.type === 'image/png');
        const png = fs.readFileSync(path.join(site, icon.src));
        assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], icon.src);
      }
      await page.close();
      await stop();
    });

    test('a new version of the site shows by the second load', async () => {
      const { copy, stop, page, problems, done, kept: [first] } = await visitedCopy();
      // Another app's cache on the same origin, which no version of this one may delete.
      await page.evaluate(() => caches.open('another-app'));
      // A new site: another title, and so another version of the worker.
      newSiteVersion(copy, 'new', (page) => page.replace('<title>', '<title>New: '));
      await page.reload();
      assert.doesNotMatch(await page.title(), /^New: /);
      await page.waitForFunction(async (old) => {
        const names = await caches.keys();
        return names.some((name) => name.startsWith('lastcoin-new ')) && !names.includes(old);
      }, { timeout: patience }, first);
      await page.reload();
      assert.match(await page.title(), /^New: /);
      await waitForScreen(page, menuScreen());
      assert.ok(await page.evaluate(() => caches.has('another-app')), 'another app\'s cache is kept');
      await done();
      await stop();
      fs.rmSync(copy, { recursive: true });
      assert.deepEqual(problems, []);
    });

    // From a host that caches and revalidates, as static hosts do, a first visit sends each file
    // once: the worker's copies of what the page has fetched cost only a check with the host.
    test('a first visit sends each file of the site once, the worker\'s copies included', async () => {
      const { origin, stop, server } = await served();
      let sent = 0;
      server.on('request', (request, response) => {
        const write = response.write.bind(response);
        response.write = (chunk, ...rest) => {
          sent += chunk.length;
          return write(chunk, ...rest);
        };
      });
      const { page, problems, done } = await freshPage(browser);
      await page.goto(origin + '/');
      await waitForScreen(page, menuScreen());
      await workerReady(page);
      const files = fs.readdirSync(site, { recursive: true }).map((name) => path.join(site, name))
        .filter((file) => fs.statSync(file).isFile());
      const gzipped = files.reduce((sum, file) => sum + (file.endsWith('.png') ? fs.statSync(file).size
        : zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length), 0);
      assert.ok(sent <= 1.15 * gzipped, `${sent} bytes sent for a site of ${gzipped} bytes gzipped`);
      await done();
      await stop();
      assert.deepEqual(problems, []);
    });

    // Reloads while a new version takes over: the page reloads as the new worker installs, so that
    // it often takes over in the middle of the load. Every script of the new version says so; a load
    // is mixed when the page and its scripts are not all of one version. A load the update catches
    // is loaded again, whole.
    test('a reload while a new version takes over runs one version, trial after trial', async () => {
      const scripts = ['lastcoin.js', 'main.js'];
      const newer = copiedSite();
      const marked = (code) => `${code}\n;(window.versions = window.versions || []).push('new');\n`;
      newSiteVersion(newer, 'new', (page) => page.replace('<title>', '<title>New: '),
        Object.fromEntries(scripts.map((name) => [name, marked])));
      const live = copiedSite();
      const { origin, stop } = await served(live);
      const trials = 8;
      const loads = [];
      for (let trial = 0; trial < trials; trial++) {
        fs.cpSync(site, live, { recursive: true });
        const { page, problems, done } = await freshPage(browser);
        await page.goto(origin + '/');
        await waitForScreen(page, menuScreen());
        await workerReady(page);
        fs.cpSync(newer, live, { recursive: true });
        // Reloaded as the new worker installs, a little later at each trial.
        // The page's own look for a new version may find it first: then the test's finds nothing.
        await page.evaluate(async (wait) => {
          const registration = await navigator.serviceWorker.getRegistration();
          const found = new Promise((resolve) => {
            registration.addEventListener('updatefound', resolve, { once: true });
          });
          await Promise.race([found, registration.update().catch(() => {})]);
          await new Promise((resolve) => setTimeout(resolve, wait));
        }, trial * 30);
        // Not waited for as a navigation: the page may load again by itself before this load is over.
        await page.evaluate(() => {
          window.reloading = true;
          location.reload();
        });
        // The page that shows the menu at last, through any load again (two loads, so twice the
        // patience, and once more for a busy machine).
        let load;
        for (const deadline = Date.now() + 3 * patience; !load && Date.now() < deadline;) {
          load = await page.evaluate(() => (window.reloading || document.readyState === 'loading'
            || document.getElementById('loading') ? null : {
            page: document.title.startsWith('New: ') ? 'new' : 'old',
            scripts: (window.versions || []).length,
            again: sessionStorage.getItem('lastcoin-reloaded') !== null,
          })).catch(() => null);
        }
        const loading = await page.evaluate(() => document.getElementById('loading')?.textContent)
          .catch((error) => error.message);
        assert.ok(load, `the page never started: ${loading}; ${problems.join('; ')}`);
        loads.push(load);
        // A page that loads again by itself is read again; one that never shows the menu says where it stands.
        await waitForScreen(page, menuScreen()).catch(async (error) => {
          const stands = await page.evaluate(() => ({
            state: document.readyState, loading: document.getElementById('loading')?.textContent,
            terminal: Boolean(window.term), title: document.title,
            came: performance.getEntriesByType('resource').map((each) => each.name.split('/').pop()),
          })).catch((failure) => failure.message);
          throw new Error(`${error.message}\n${JSON.stringify(stands)}; ${problems.join('; ')}`);
        });
        await done();
        // Requests of a load caught by the update may also fail in a worker, as the browsers tell
        // ("A ServiceWorker intercepted the request and encountered an unexpected error",
        // "net::ERR_FAILED"): the load again mends them.
        const caught = (problem) => /integrity|SRI|another version/.test(problem)
          || (load.again && /A ServiceWorker intercepted the request|net::ERR_FAILED/.test(problem));
        assert.deepEqual(problems.filter((problem) => !caught(problem)), []);
      }
      await stop();
      fs.rmSync(newer, { recursive: true });
      fs.rmSync(live, { recursive: true });
      const mixed = loads.filter((load) => load.scripts !== (load.page === 'new' ? scripts.length : 0));
      const newLoads = loads.filter((load) => load.page === 'new').length;
      console.log(`reload race: ${trials} trials, ${newLoads} loads of the new version` +
        ` (${loads.filter((load) => load.again).length} of them loaded again), ${mixed.length} mixed`);
      assert.deepEqual(mixed, []);
    });

    test('with too little storage to keep the site, the page says offline play is off, and plays', devTools,
      async () => {
      const { origin, stop } = await served();
      const { page, problems, done } = await freshPage(browser);
      const client = await page.createCDPSession();
      await client.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 256 * 1024 });
      await page.goto(origin + '/');
      await page.waitForFunction(() => !document.getElementById('offline').hidden, { timeout: patience });
      assert.equal(await page.$eval('#offline', (notice) => notice.textContent),
        'Offline play is off: the browser has too little storage left to keep this site.');
      await play(page, keys('q\r'));
      await client.detach();
      await done();
      await stop();
      assert.deepEqual(problems, []);
    });

    // A worker cut short, one sent as gzipped though it is not, and one the browser's settings
    // forbid (its registration refused with a SecurityError, as where a player blocks site data).
    const off = 'Offline play is off: ';
    const damaged = off + 'the site\'s worker (sw.js) could not start: it came damaged, or not at all.';
    const forbidden = off + 'this host or the browser does not allow the site\'s worker, which keeps it.';
    const refuseWorker = (page) => page.evaluateOnNewDocument(() => {
      const refused = new DOMException('The user denied permission to use Service Worker.', 'SecurityError');
      navigator.serviceWorker.register = () => Promise.reject(refused);
    });
    const workerFailures = [
      ['cut short', { change: (copy) => fs.writeFileSync(path.join(copy, 'sw.js'),
        'self.addEventListener("install", () =>'), told: damaged }],
      ['sent with a gzip header on a plain body', { options: { mislabelled: '/sw.js' }, told: damaged }],
      ['forbidden by the browser', { prepare: refuseWorker, told: forbidden }],
    ];
    for (const [failure, { change = () => {}, options = {}, prepare = () => {}, told }] of workerFailures) {
      test(`with a worker ${failure}, the page says offline play is off, and plays`, async () => {
        const copy = copiedSite();
        change(copy);
        const { origin, stop } = await served(copy, options);
        const { page, problems, done } = await freshPage(browser);
        await prepare(page);
        await page.goto(origin + '/');
        await page.waitForFunction(() => !document.getElementById('offline').hidden, { timeout: patience });
        assert.equal(await page.$eval('#offline', (notice) => notice.textContent), told);
        await play(page, keys('q\r'));
        await done();
        await stop();
        fs.rmSync(copy, { recursive: true });
        const caused = /ServiceWorker|sw\.js|SyntaxError|worker|fetching the script/i;
        onlyFrom(problems, (problem) => caused.test(problem));
      });
    }

    // A host that requires Trusted Types: the worker's address is made by the page's own policy;
    // a host that allows no policy by that name is told what to add.
    test('under a policy that requires Trusted Types the worker keeps the site; one that allows no policy of' +
      ' the page\'s is told', async () => {
      const requires = "require-trusted-types-for 'script'";
      for (const [policy, kept] of [[requires, true], [`${requires}; trusted-types 'none'`, false]]) {
        const { origin, stop } = await served(site, { headers: { 'Content-Security-Policy': policy } });
        const { page, problems, done } = await freshPage(browser);
        await page.goto(origin + '/');
        await waitForScreen(page, menuScreen());
        const enforced = await page.evaluate(() => window.trustedTypes !== undefined);
        if (kept) {
          assert.ok((await workerReady(page)).length > 0, 'the site is kept');
          assert.ok(await page.$eval('#offline', (notice) => notice.hidden));
        } else if (enforced) {
          await page.waitForFunction(() => !document.getElementById('offline').hidden, { timeout: patience });
          assert.equal(await page.$eval('#offline', (notice) => notice.textContent), 'Offline play is off: this' +
            " host's Content-Security-Policy allows no Trusted Types policy named lastcoin-worker, which the" +
            " site's worker needs: add it to trusted-types.");
        }
        await done();
        await stop();
        onlyFrom(problems, (problem) => /Trusted ?Type|lastcoin-worker|Content Security Policy/i.test(problem));
      }
    });

    // Offline after the first visit, on hosts that answer in their own ways.
    const hosts = [
      ['with Vary: Accept', { vary: 'Accept' }], ['with Vary: User-Agent', { vary: 'User-Agent' }],
      ['that sends index.html to ./', { redirectIndex: true }],
    ];
    for (const [host, options] of hosts) {
      test(`a game plays with the server gone, on a host ${host}`, async () => {
        const { origin, stop } = await served(site, options);
        const { page, problems, done } = await freshPage(browser);
        await page.goto(origin + '/');
        await workerReady(page);
        // The address of the page itself, which the host sends elsewhere, is answered by the worker.
        if (options.redirectIndex) {
          await page.goto(origin + '/index.html');
          await waitForScreen(page, menuScreen());
        }
        await stop();
        await page.reload();
        await play(page, keys('n\r', '3\r', 'p\r', '3\r', 'c\r', 'q\r'));
        await done();
        assert.deepEqual(problems, []);
      });
    }

    test('a cache cleared while the worker runs is filled again, and the site then plays offline', async () => {
      const { origin, stop } = await served();
      const { page, problems, done } = await freshPage(browser);
      await page.goto(origin + '/');
      const [name] = await workerReady(page);
      const kept = await page.evaluate(async (cache) => (await (await caches.open(cache)).keys()).length, name);
      await page.evaluate((cache) => caches.delete(cache), name);
      await page.reload();
      await waitForScreen(page, menuScreen());
      // Every file again, those the page has not asked for too.
      const whole = async (cache, count) => (await (await caches.open(cache)).keys()).length === count;
      await page.waitForFunction(whole, { timeout: patience }, name, kept);
      await stop();
      await page.reload();
      await play(page, keys('q\r'));
      await done();
      assert.deepEqual(problems, []);
    });

    test('two copies of the site on one origin, at / and at /a/b/, keep their own caches', async () => {
      const copy = copiedSite();
      fs.cpSync(site, path.join(copy, 'a', 'b'), { recursive: true });
      newSiteVersion(path.join(copy, 'a', 'b'), 'other', (text) => text.replace('<title>', '<title>Other: '));
      const { origin, stop } = await served(copy);
      const { page, problems, done } = await freshPage(browser);
      for (const at of ['/', '/a/b/']) {
        await page.goto(origin + at);
        await page.waitForFunction(async (scope) => {
          const registration = await navigator.serviceWorker.getRegistration();
          return registration?.scope === scope && registration.active !== null;
        }, { timeout: patience }, origin + at);
      }
      const twoCaches = async () => {
        const names = await caches.keys();
        return names.filter((name) => name.startsWith('lastcoin-')).length === 2;
      };
      await page.waitForFunction(twoCaches, { timeout: patience });
      await stop();
      for (const at of ['/', '/a/b/']) {
        await page.goto(origin + at);
        await play(page, keys('q\r'));
      }
      await done();
      fs.rmSync(copy, { recursive: true });
      assert.deepEqual(problems, []);
    });

    test('a worker changed in nothing it keeps leaves the live cache, even when the files it would fetch' +
      ' are bad', async () => {
      const { copy, stop, page, problems, done, kept } = await visitedCopy();
      fs.appendFileSync(path.join(copy, 'sw.js'), '// changed\n');
      fs.appendFileSync(path.join(copy, 'NOTICES.txt'), 'cut');
      assert.deepEqual((await updateSettled(page)).caches, kept);
      await stop();
      await page.reload();
      await play(page, keys('q\r'));
      await done();
      fs.rmSync(copy, { recursive: true });
      assert.deepEqual(problems, []);
    });

    test('a program that failed to load is fetched again when Enter is pressed', async () => {
      const { origin, stop } = await served();
      const { page, problems, done } = await freshPage(browser);
      let failing = true;
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (request.url().endsWith('.wasm') && failing) request.respond({ status: 404, body: '' });
        else request.continue();
      });
      await page.goto(origin + '/');
      const failed = ['lastcoin could not run: lastcoin.wasm: the server answered 404 Not Found', ended(1)];
      await waitForScreen(page, failed);
      failing = false;
      await typeKeys(page, '\r');
      await waitForScreen(page, [...failed, '', ...menuScreen()]);
      await done();
      await stop();
      // The failed fetch is reported, and nothing else is.
      assert.ok(problems.length > 0, 'the failed fetch is reported');
      onlyFrom(problems, (problem) => /404|lastcoin\.wasm/.test(problem));
    });

    test('a host whose policy blocks WebAssembly is told so, in words a host\'s keeper can act on', async () => {
      const policy = "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'";
      const { origin, stop } = await served(site, { headers: { 'Content-Security-Policy': policy } });
      const { page, problems, done } = await freshPage(browser);
      await page.goto(origin + '/');
      await waitForScreen(page, ['lastcoin could not run: this host\'s Content-Security-Policy blocks' +
        ' WebAssembly: allow \'wasm-unsafe-eval\' in script-src', ended(1)]);
      await done();
      await stop();
      onlyFrom(problems, (problem) => /Content Security Policy|CSP|WebAssembly|could not run/i.test(problem));
    });

    // A host's policy that allows scripts from the site alone (the strictest the page plays under)
    // refuses the loader inside the page: the page keeps the site all the same, and plays with the
    // server gone.
    const selfOnly = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval';" +
      " style-src 'self' 'unsafe-inline'; frame-ancestors 'none'";
    test('under a host\'s policy that allows no inline script the site plays, and offline too', async () => {
      const { origin, stop } = await served(site, { headers: { 'Content-Security-Policy': selfOnly } });
      const { page, problems, done } = await freshPage(browser);
      await page.goto(origin + '/');
      await waitForScreen(page, menuScreen());
      assert.equal((await workerReady(page)).length, 1);
      await stop();
      await page.reload();
      await play(page, keys('n\r', '3\r', 'p\r', '3\r', 'c\r', 'q\r'));
      assert.ok(await page.$eval('#offline', (notice) => notice.hidden));
      await done();
      onlyFrom(problems, (problem) => /Content Security Policy|inline script|CSP/i.test(problem));
    });

    // The page under that policy, with the script named answered 404; stop() also checks that the
    // only problems noted are of the policy and of that script.
    async function underSelfOnlyWithout(script) {
      const { origin, stop } = await served(site, { headers: { 'Content-Security-Policy': selfOnly } });
      const { page, problems, done } = await freshPage(browser);
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (request.url().endsWith('/' + script)) request.respond({ status: 404, body: '' });
        else request.continue();
      });
      await page.goto(origin + '/');
      const named = new RegExp(`Content Security Policy|inline script|CSP|404|${script.replace('.', '\\.')}`, 'i');
      return {
        page,
        stop: async () => {
          await done();
          await stop();
          onlyFrom(problems, (problem) => named.test(problem));
        },
      };
    }

    // Under that policy a script that did not load is told as the loader tells it.
    test('under a host\'s policy that allows no inline script, lastcoin.js that does not load is named',
      async () => {
      const { page, stop } = await underSelfOnlyWithout('lastcoin.js');
      const said = 'lastcoin could not load lastcoin.js: the server answered 404 Not Found. Try again';
      await page.waitForFunction((text) => document.getElementById('loading')?.textContent === text,
        { timeout: patience }, said);
      await stop();
    });

    // Under that policy no script of the page runs when main.js does not load: the page itself says so.
    test('under a host\'s policy that allows no inline script, a main.js that does not load is not silent',
      async () => {
      const { page, stop } = await underSelfOnlyWithout('main.js');
      const seen = () => getComputedStyle(document.getElementById('unstarted')).visibility === 'visible';
      await page.waitForFunction(seen, { timeout: patience });
      assert.equal(await page.$eval('#unstarted', (line) => line.textContent), 'None of the page\'s scripts' +
        ' has run yet: if this stays, load the page again; if it still stays, the host is not serving them, or' +
        ' its Content-Security-Policy refuses them.');
      await stop();
    });

    test('without JavaScript the page says it needs it, and never that its scripts have not run yet',
      devTools, async () => {
      const { origin, stop } = await served();
      const { page, done } = await freshPage(browser);
      await page.setJavaScriptEnabled(false);
      await page.goto(origin + '/');
      const text = await page.evaluate(() => document.body.innerText);
      assert.ok(text.includes('lastcoin runs in this page with JavaScript, which is turned off.'), text);
      assert.equal(await page.$eval('#unstarted', (line) => getComputedStyle(line).display), 'none');
      await done();
      await stop();
    });

    // A host's policy that refuses inline style, as the page's and the terminal library's are.
    test('a host whose policy blocks the page\'s style is told so, and what to allow', async () => {
      const policy = "default-src 'self'; script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval';" +
        " style-src 'self'";
      const { origin, stop } = await served(site, { headers: { 'Content-Security-Policy': policy } });
      const { page, problems, done } = await freshPage(browser);
      await page.goto(origin + '/');
      const said = 'lastcoin could not start: this host\'s Content-Security-Policy blocks the page\'s style:' +
        ' allow \'unsafe-inline\' in style-src. Try again';
      await page.waitForFunction((text) => document.getElementById('loading')?.textContent === text,
        { timeout: patience }, said);
      await done();
      await stop();
      onlyFrom(problems, (problem) => /Content Security Policy|style|CSP/i.test(problem));
    });

    test('inside another site\'s frame the page does not start, and offers itself in a page of its own',
      async () => {
      const { origin, stop } = await served();
      const framing = fs.mkdtempSync(path.join(os.tmpdir(), 'lastcoin-frame-'));
      fs.writeFileSync(path.join(framing, 'index.html'),
        '<!doctype html><title>another site</title><link rel="icon" href="data:,">' +
        `<iframe src="${origin}/"></iframe>`);
      const other = await served(framing);
      const { page, problems, done } = await freshPage(browser);
      await page.goto(other.origin + '/');
      const frame = await (await page.waitForSelector('iframe')).contentFrame();
      const offered = () => document.getElementById('loading')?.textContent
        .startsWith('lastcoin plays in a page of its own');
      await frame.waitForFunction(offered, { timeout: patience });
      assert.equal(await frame.$('.xterm'), null);
      // In a tab of its own: in the frame, the page would only say this again.
      const offer = await frame.$eval('#loading a', (link) => [link.href, link.target]);
      assert.deepEqual(offer, [origin + '/', '_blank']);
      await done();
      await other.stop();
      await stop();
      fs.rmSync(framing, { recursive: true });
      assert.deepEqual(problems, []);
    });

    // Each script failing in its way on a first visit: the page names it and why, and Enter loads
    // the page again, which plays once the host serves the script.
    const scriptFailures = [
      ['lastcoin.js', { status: 404, body: '' }, 'the server answered 404 Not Found'],
      ['main.js', { status: 500, body: '' }, 'the server answered 500 Internal Server Error'],
      ['main.js',
        { status: 200, contentType: 'text/plain', headers: { 'X-Content-Type-Options': 'nosniff' }, body: 'x' },
        'it came as text/plain, not as JavaScript'],
    ];
    for (const [file, answer, why] of scriptFailures) {
      test(`${file} that does not load (${why}) is named, and Enter loads the page again`, async () => {
        const { origin, stop } = await served();
        const { page, problems, done } = await freshPage(browser);
        let failing = true;
        await page.setRequestInterception(true);
        page.on('request', (request) => {
          if (failing && new URL(request.url()).pathname === `/${file}`) request.respond(answer);
          else request.continue();
        });
        await page.goto(origin + '/');
        const saying = (text) => document.getElementById('loading')?.textContent === text;
        const said = `lastcoin could not load ${file}: ${why}. Try again`;
        await page.waitForFunction(saying, { timeout: patience }, said);
        // Told to a screen reader as it is shown.
        assert.equal(await page.$eval('#loading', (loading) => loading.getAttribute('role')), 'alert');
        failing = false;
        await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
        await waitForScreen(page, menuScreen());
        assert.equal(await page.$('#loading'), null);
        await done();
        await stop();
        onlyFrom(problems, (problem) => problem.includes(file) || /is not defined|MIME|404|500/.test(problem));
      });
    }

    // A script that fails once and comes whole when asked again, as in a load caught by an update:
    // the page loads again by itself, and plays.
    test('a script whose download fails once loads the page again by itself, and plays', async () => {
      const { origin, stop } = await served(site, { cut: '/main.js' });
      const { page, problems, done } = await freshPage(browser);
      await page.goto(origin + '/');
      await page.waitForFunction(() => performance.getEntriesByType('navigation')[0].type === 'reload'
        && !document.getElementById('loading'), { timeout: patience });
      await waitForScreen(page, menuScreen());
      await done();
      await stop();
      // The reload cuts short the scripts still coming, which Firefox reports as not matching their digests.
      const caused = /main\.js|is not defined|CONTENT_LENGTH|integrity attribute/;
      onlyFrom(problems, (problem) => caused.test(problem));
    });

    // A script that keeps failing (here a file of another version, as a host half way through an
    // upload serves it, which the worker will not keep either): the page loads again by itself once,
    // then names it and waits for Enter rather than loading again and again.
    test('a script that keeps failing loads the page again once, then is named', async () => {
      const copy = copiedSite();
      fs.appendFileSync(path.join(copy, 'main.js'), '\n// another version\n');
      const { origin, stop } = await served(copy);
      const { page, problems, done } = await freshPage(browser);
      // Counted by each load itself: Firefox does not tell every reload as a navigation.
      await page.evaluateOnNewDocument(() => {
        sessionStorage.setItem('test-loads', String(Number(sessionStorage.getItem('test-loads')) + 1));
      });
      await page.goto(origin + '/');
      const said = 'lastcoin could not load main.js: it is the file of another version of lastcoin.' +
        ' Try again';
      await page.waitForFunction((text) => performance.getEntriesByType('navigation')[0].type === 'reload'
        && document.getElementById('loading')?.textContent === text, { timeout: patience }, said);
      assert.equal(await page.evaluate(() => sessionStorage.getItem('test-loads')), '2');
      await done();
      await stop();
      fs.rmSync(copy, { recursive: true });
      onlyFrom(problems, (problem) => /main\.js|integrity|SRI|is not defined/.test(problem));
    });

    test('a slow first visit says how much has come, as it comes', async () => {
      const { origin, stop, server } = await served(site, { trickle: '/lastcoin.wasm' });
      const { page, problems, done } = await freshPage(browser);
      await page.evaluateOnNewDocument(() => {
        window.loadingSaid = [];
        new MutationObserver(() => {
          const said = document.getElementById('loading')?.textContent;
          if (said && said !== window.loadingSaid.at(-1)?.[1]) window.loadingSaid.push([Date.now(), said]);
        }).observe(document, { childList: true, subtree: true, characterData: true });
      });
      await page.goto(origin + '/');
      await waitForScreen(page, menuScreen());
      const [[, first], ...amounts] = await page.evaluate(() => window.loadingSaid);
      assert.equal(first, 'Loading lastcoin...');
      const size = (file) => fs.statSync(path.join(site, file)).size;
      const scripts = size('lastcoin.js') + size('main.js');
      const total = Math.round((scripts + size('lastcoin.wasm')) / 1024);
      // Never more than the server had sent by then: the scripts whole, and the program's pieces so far.
      const sentBy = (time) => scripts + Math.max(0, ...server.trickled.filter(([at]) => at <= time)
        .map(([, sent]) => sent));
      const come = amounts.map(([time, said]) => {
        const [, amount, of] = said.match(/^Loading lastcoin: (\d+) of (\d+) KB$/) || [];
        assert.equal(Number(of), total, said);
        const sent = sentBy(time);
        assert.ok(Number(amount) <= Math.round(sent / 1024), `${said}, when ${sent} bytes had been sent`);
        return Number(amount);
      });
      assert.ok(come.length >= 4, `the amount changed as the program came: ${amounts.join('; ')}`);
      assert.deepEqual(come, [...come].sort((a, b) => a - b));
      assert.ok(come.at(-1) <= total);
      await done();
      await stop();
      assert.deepEqual(problems, []);
    });

    // A page whose program's download never answers until release() is called, given up by the
    // page after the seconds given.
    async function stalledDownload(stallSeconds) {
      const { origin, stop } = await served();
      const { page, problems, done } = await freshPage(browser);
      let stalling = true;
      await page.evaluateOnNewDocument((seconds) => {
        window.lastcoinStallSeconds = seconds;
        // What the loading line says as the page is parsed, before any timer of the page can run.
        new MutationObserver((changes, observer) => {
          const loading = document.getElementById('loading');
          if (!loading?.textContent) return;
          window.loadingShown = loading.textContent;
          observer.disconnect();
        }).observe(document, { childList: true, subtree: true });
      }, stallSeconds);
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (!(request.url().endsWith('.wasm') && stalling)) request.continue();
      });
      await page.goto(origin + '/', { waitUntil: 'domcontentloaded' });
      return { page, problems, done, stop, release: () => { stalling = false; } };
    }

    test('a download that stalls is given up with a message, and Enter fetches it again', async () => {
      const { page, problems, done, stop, release } = await stalledDownload(1);
      const failed = 'lastcoin could not run: lastcoin.wasm: nothing came for 1 s';
      await waitForScreen(page, [failed, ended(1)]);
      assert.equal(await page.evaluate(() => window.loadingShown), 'Loading lastcoin...');
      release();
      await typeKeys(page, '\r');
      await waitForScreen(page, [failed, ended(1), '', ...menuScreen()]);
      await done();
      await stop();
      assert.ok(problems.every((problem) => /nothing came|wasm/.test(problem)), problems.join('\n'));
    });

    test('Ctrl-C gives up a download under way, and Enter starts a fresh one', async () => {
      const { page, problems, done, stop, release } = await stalledDownload(600);
      await page.waitForSelector('.xterm-helper-textarea');
      await typeKeys(page, '\x03');
      await waitForScreen(page, ['^C', ended(130)]);
      release();
      await typeKeys(page, '\r');
      await waitForScreen(page, ['^C', ended(130), '', ...menuScreen()]);
      await done();
      await stop();
      assert.deepEqual(problems, []);
    });

    test('a download cut short is fetched again when Enter is pressed', async () => {
      const { origin, stop } = await served();
      const { page, problems, done } = await freshPage(browser);
      const whole = fs.readFileSync(path.join(site, 'lastcoin.wasm'));
      let cutting = true;
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (request.url().endsWith('.wasm') && cutting) {
          const half = whole.subarray(0, whole.length / 2);
          request.respond({ status: 200, contentType: 'application/wasm', body: half });
        } else request.continue();
      });
      await page.goto(origin + '/');
      let shown = [];
      for (const deadline = Date.now() + patience; Date.now() < deadline && shown[1] !== ended(1);) {
        shown = await screenRows(page);
      }
      const [failed] = shown;
      assert.match(failed, /^lastcoin could not run: /);
      assert.deepEqual(shown, [failed, ended(1)]);
      cutting = false;
      await typeKeys(page, '\r');
      await waitForScreen(page, [failed, ended(1), '', ...menuScreen()]);
      await done();
      await stop();
      assert.ok(problems.length > 0, 'the cut download is reported');
      onlyFrom(problems, (problem) => /wasm|WebAssembly/i.test(problem));
    });

    test('a new version with a damaged file is never kept: the old one stays whole, and plays', async () => {
      const { copy, stop, page, problems, done, kept } = await visitedCopy();
      // A new version, caught half uploaded: one file is not yet the one its worker lists.
      newSiteVersion(copy, 'new', (text) => text.replace('<title>', '<title>New: '));
      fs.appendFileSync(path.join(copy, 'NOTICES.txt'), 'cut');
      assert.deepEqual(await updateSettled(page), { state: 'redundant', caches: kept });
      // The page, which still plays offline, says nothing of it.
      assert.ok(await page.$eval('#offline', (notice) => notice.hidden));
      await stop();
      await page.reload();
      assert.doesNotMatch(await page.title(), /^New: /);
      await play(page, keys('n\r', '3\r', 'p\r', '3\r', 'c\r', 'q\r'));
      await done();
      fs.rmSync(copy, { recursive: true });
      // The worker's failed install is its own to report; the page says nothing.
      assert.deepEqual(problems, []);
    });

    // A paste as the clipboard gives it, its lines ended by LF or CR LF, reaches the program as
    // the same lines typed would: the page feeds it to the program itself (takePastes).
    test('a paste through the clipboard reaches the program line by line', name === 'firefox'
      ? { skip: 'Firefox empties the clipboard of a paste event that a page makes' } : {}, async () => {
      const { origin, stop } = await served();
      const { page, problems, done } = await freshPage(browser);
      await page.goto(origin + '/');
      const steps = keys('n\r3\rm\r1\rp\r1\r1\rc\r', 'q\r');
      const lineEnds = (text) => text.replace(/\r/g, (end, at) => (at % 2 ? '\r\n' : '\n'));
      const viaClipboard = (p, text) => p.evaluate(clipboardPaste, lineEnds(text));
      await play(page, steps, viaClipboard, pastedOnLinuxTerminal(steps));
      await done();
      await stop();
      assert.deepEqual(problems, []);
    });

    // A paste of 20,000 lines, one of 2 MB (a million answers), and one of 10 MB through the
    // clipboard: the page keeps answering (its timer comes round again and again while the flood
    // goes on), the heap grows by less than 64 MB, and Ctrl-C ends the run, nothing of the flood
    // after it. How long each takes is the bench's to judge (measured alone: stalls of 70-150 ms,
    // the end line 70-130 ms after Ctrl-C; the terminal library's own paste path blocked the page
    // for 0.7-1 s on 10 MB).
    const floods = [
      ['20,000 lines', 20000, false], ['2 MB', 2 ** 20, false], ['10 MB through the clipboard', 5 * 2 ** 20, true],
    ];
    for (const [paste, lines, clipboard] of floods) {
      test(`a paste of ${paste} keeps the page responsive and small, and Ctrl-C ends the run at once`, devTools,
        async () => {
        const { origin, stop } = await served();
        const { page, problems, done } = await freshPage(browser);
        await page.goto(origin + '/');
        await waitForScreen(page, menuScreen());
        const interrupt = (p) => typeKeys(p, '\x03');
        const costs = await pasteCosts(page, lines, interrupt, ended(130), patience, clipboard);
        const { stall, ticks, growth, scrolled, answered } = costs;
        // Nothing the ended run would still have written comes after the ^C.
        const rows = await screenRows(page);
        assert.match(rows[rows.lastIndexOf(ended(130)) - 1], /\^C$/);
        console.log(`flood of ${paste}: longest stall ${stall.toFixed(0)} ms, ${ticks} ticks of the timer,` +
          ` heap +${(growth / 2 ** 20).toFixed(1)} MB, end line ${answered} ms after Ctrl-C,` +
          ` ${scrolled} rows scrolled`);
        // The flood did reach the screen: rows scrolled off the top, menu after menu.
        assert.ok(scrolled >= 1000, `only ${scrolled} rows scrolled`);
        // A page that took the flood in one go would let its timer run once or twice at most.
        assert.ok(ticks >= 10, `the timer came round ${ticks} times`);
        assert.ok(growth < 64 * 2 ** 20, `heap growth ${growth} bytes`);
        await done();
        await stop();
        assert.deepEqual(problems, []);
      });
    }
  });
});
