// SPDX-License-Identifier: MIT
// Just enough of a W3C WebDriver client to play the site in WebKit: WebKitGTK's MiniBrowser,
// driven by WebKitWebDriver (which needs a display: run under xvfb-run). A session stands in
// for a page in the dialogue's helpers: evaluate() runs a function in the page.
import { spawn } from 'node:child_process';
import net from 'node:net';

const elementKey = 'element-6066-11e4-a52e-4f735466cecf';

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Starts the driver; resolves once it answers.
export async function startDriver(program) {
  const port = await freePort();
  const driver = spawn(program, [`--port=${port}`], { stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  for (let tries = 0; ; tries++) {
    try {
      if ((await fetch(`${base}/status`)).ok) break;
    } catch (error) {
      if (tries > 100) throw new Error(`${program} did not start: ${error.message}`, { cause: error });
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return { base, stop: () => driver.kill() };
}

async function call(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const { value } = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${value.error}: ${value.message}`);
  return value;
}

// One browser window; the driver holds one at a time.
export async function newSession(driver) {
  const { sessionId } = await call(driver.base, 'POST', '/session',
    { capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { args: ['--automation'] } } } });
  const session = (method, path, body) => call(driver.base, method, `/session/${sessionId}${path}`, body);
  const page = {
    goto: (url) => session('POST', '/url', { url }),
    evaluate: (fn, ...args) => session('POST', '/execute/sync',
      { script: `return (${fn}).apply(null, arguments)`, args }),
    // The element the function returns, clicked as a mouse does.
    clickOn: async (fn, ...args) => {
      const element = await page.evaluate(fn, ...args);
      if (!element) throw new Error(`nothing to click: ${fn}`);
      await session('POST', `/element/${element[elementKey]}/click`, {});
    },
    sendKeys: async (selector, text) => {
      const element = await session('POST', '/element', { using: 'css selector', value: selector });
      await session('POST', `/element/${element[elementKey]}/value`, { text });
    },
    // The window's outer size, and a new one.
    size: () => session('GET', '/window/rect'),
    resize: (width, height) => session('POST', '/window/rect', { width, height }),
    close: () => session('DELETE', ''),
  };
  return page;
}
