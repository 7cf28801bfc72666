// WebKit, as WebKitGTK's MiniBrowser driven by WebKitWebDriver, on a private X display of Xvfb. Each page is
// a WebDriver session of its own: a fresh MiniBrowser window, closed with the page.
import {spawn} from 'node:child_process';
import {randomBytes} from 'node:crypto';
import {appendFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:net';
import os from 'node:os';
import path from 'node:path';

import {untilReady, WebDriverSession} from './webdriver.mjs';
import {WebDriverPage} from './webdriver_page.mjs';

const programs = {
  driver: process.env.QUILLOMAT_WEBKIT_DRIVER ?? 'WebKitWebDriver',
  xvfb: process.env.QUILLOMAT_XVFB ?? 'Xvfb',
};

// MiniBrowser's toolbar keeps its window at least 447 pixels wide, wider than a phone's page. Its widgets
// take their sizes from GTK's style sheet, which a user's own may override: without padding, margins and
// text the toolbar lets the window go down to about 340. This styles MiniBrowser only, not the page.
const toolbarStyle =
    '* { font-size: 1px; padding: 0; margin: 0; min-width: 0; min-height: 0; border-width: 0; }\n';

// A process started in a process group of its own, with the last of its output kept for error messages.
function startProcess(program, args, options, extraFds = 0) {
  const child = spawn(program, args, {
    ...options,
    detached: true,
    stdio: ['ignore', 'pipe', 'pipe', ...Array(extraFds).fill('pipe')],
  });
  let output = '';
  const keep = (chunk) => {
    output = (output + chunk.toString()).slice(-4000);
  };
  child.stdout.on('data', keep);
  child.stderr.on('data', keep);
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve(signal ?? code)));
  const failed = new Promise((resolve, reject) => child.once('error', reject));
  return {child, exited, failed, output: () => output.trim()};
}

// Ends a process started by startProcess and whatever it started in its group: asked first, then made to.
async function stopProcess(started) {
  if (started.child.exitCode !== null || started.child.signalCode !== null) return;
  const signal = (name) => {
    try {
      process.kill(-started.child.pid, name);
    } catch (error) {
      if (error.code !== 'ESRCH') throw error;
    }
  };
  signal('SIGTERM');
  const timedOut = Symbol('timed out');
  let timer;
  const outcome = await Promise.race(
      [started.exited, new Promise((resolve) => (timer = setTimeout(() => resolve(timedOut), 5000)))]);
  clearTimeout(timer);
  if (outcome === timedOut) {
    signal('SIGKILL');
    await started.exited;
  }
}

// What `promise` gives, unless the process `started` fails or ends first, or `ms` pass.
async function whileRunning(promise, started, what, ms) {
  let timer;
  const ended = started.exited.then((how) => {
    throw new Error(`${what}: the process ended (${how}): ${started.output()}`);
  });
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: not in ${ms} ms: ${started.output()}`)), ms);
  });
  try {
    return await Promise.race([promise, started.failed, ended, late]);
  } finally {
    clearTimeout(timer);
  }
}

// One entry of an X authority file: the cookie for display `number` ('' for any) on any host.
function authorityEntry(number, cookie) {
  const field = (bytes) => {
    const length = Buffer.alloc(2);
    length.writeUInt16BE(bytes.length);
    return Buffer.concat([length, bytes]);
  };
  const anyHost = Buffer.from([0xff, 0xff]);
  return Buffer.concat([
    anyHost, field(Buffer.alloc(0)), field(Buffer.from(number)), field(Buffer.from('MIT-MAGIC-COOKIE-1')),
    field(cookie)
  ]);
}

// Xvfb picks a free display itself and writes its number to the descriptor given. Only clients that hold the
// cookie in `authority` may connect to it, as with xvfb-run.
async function startXvfb(env, authority) {
  const cookie = randomBytes(16);
  writeFileSync(authority, authorityEntry('', cookie), {mode: 0o600});
  const args =
      ['-displayfd', '3', '-auth', authority, '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'];
  const xvfb = startProcess(programs.xvfb, args, {env}, 1);
  const numberWritten = new Promise((resolve) => {
    let text = '';
    xvfb.child.stdio[3].on('data', (chunk) => {
      text += chunk.toString();
      if (text.includes('\n')) resolve(text.trim());
    });
  });
  try {
    const display = await whileRunning(numberWritten, xvfb, 'Xvfb opening a display', 20000);
    // Clients look the cookie up by the display's number.
    appendFileSync(authority, authorityEntry(display, cookie));
    return {xvfb, display: `:${display}`};
  } catch (error) {
    await stopProcess(xvfb);
    throw error;
  }
}

async function freePort() {
  const server = createServer();
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const {port} = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// Processes still running when node exits (a failure before close, or Ctrl-C: they run in process groups of
// their own, which a terminal's signal does not reach) are ended with it, and their folders removed.
const running = new Set();
const folders = new Set();
function endLeftovers() {
  for (const started of running)
    try {
      process.kill(-started.child.pid, 'SIGKILL');
    } catch {
      // gone already
    }
  running.clear();
  for (const folder of folders)
    rmSync(folder, {recursive: true, force: true});
  folders.clear();
}
let watchingExit = false;
function endLeftoversOnExit() {
  if (watchingExit) return;
  watchingExit = true;
  process.once('exit', endLeftovers);
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP'])
    process.once(signal, () => {
      endLeftovers();
      process.kill(process.pid, signal);
    });
}

// { browser, close }: browser.newPage() opens a window (a WebDriver session) and gives its page. `proxy`
// ("host:port"): where the browser sends every plain HTTP request, whatever its server. (HTTPS requests did
// not reach a proxy so named with WebKitGTK 2.50.6: those are not seen there.)
export async function startWebKit({proxy} = {}) {
  endLeftoversOnExit();
  const home = mkdtempSync(path.join(os.tmpdir(), 'quillomat-webkit-'));
  folders.add(home);
  const started = [];
  const stopAll = async () => {
    for (const one of started.reverse()) {
      await stopProcess(one);
      running.delete(one);
    }
    rmSync(home, {recursive: true, force: true});
    folders.delete(home);
  };
  try {
    mkdirSync(path.join(home, 'config', 'gtk-3.0'), {recursive: true});
    writeFileSync(path.join(home, 'config', 'gtk-3.0', 'gtk.css'), toolbarStyle);
    // MiniBrowser's settings, caches and data stay in the private folder; no accessibility bus is looked for.
    const env = {
      ...process.env,
      XDG_CONFIG_HOME: path.join(home, 'config'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
      XDG_DATA_HOME: path.join(home, 'data'),
      NO_AT_BRIDGE: '1',
      GDK_BACKEND: 'x11',
    };
    delete env.WAYLAND_DISPLAY;
    env.XAUTHORITY = path.join(home, 'Xauthority');
    const {xvfb, display} = await startXvfb(env, env.XAUTHORITY);
    started.push(xvfb);
    running.add(xvfb);
    env.DISPLAY = display;

    const port = await freePort();
    const driver = startProcess(programs.driver, [`--port=${port}`, '--host=local'], {env});
    started.push(driver);
    running.add(driver);
    const base = `http://127.0.0.1:${port}`;
    await whileRunning(untilReady(base, 20000), driver, 'WebKitWebDriver starting', 25000);

    const openSession = async () => {
      const capabilities = {browserName: 'MiniBrowser'};
      if (proxy !== undefined) capabilities.proxy = {proxyType: 'manual', httpProxy: proxy};
      const session = await WebDriverSession.create(base, capabilities);
      // A case may wait in the page for up to a minute for one state; the case's own timeout ends it first.
      await session.setTimeouts({script: 200000, pageLoad: 60000, implicit: 0});
      return session;
    };
    const browser = {
      newPage: async () => new WebDriverPage(await openSession()),
      version: async () => {
        const session = await openSession();
        try {
          return `WebKitGTK ${session.capabilities.browserVersion} (${session.capabilities.browserName}) on ${
              display}`;
        } finally {
          await session.delete();
        }
      },
    };
    return {browser, close: stopAll};
  } catch (error) {
    await stopAll();
    throw error;
  }
}
