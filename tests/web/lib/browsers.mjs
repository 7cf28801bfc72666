// Starting the three browsers the page is tested in, each from an empty profile of its own: Chromium and
// Firefox headless through puppeteer-core, WebKit (WebKitGTK) through its WebDriver on a private X display.
import {mkdtempSync, rmSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {startWebKit} from './webkit.mjs';

const browserNames = ['chromium', 'firefox', 'webkit'];

const executables = {
  chromium: process.env.QUILLOMAT_CHROMIUM ?? '/usr/bin/chromium',
  firefox: process.env.QUILLOMAT_FIREFOX ?? '/usr/bin/firefox-esr',
};

// Chromium tries connections of its own at start (component updates, sync, field trials) unless told not
// to; on a closed network those fail and fill the log. As root it needs --no-sandbox.
const chromiumFlags = [
  '--disable-gpu',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-default-apps',
  '--disable-extensions',
  '--metrics-recording-only',
  '--password-store=basic',
];

// { browser, close } for `name`; `headless` false opens a real window on $DISPLAY, and `defaultViewport` null
// lets the page fill that window. `coarsePointer` makes Firefox report a touch screen as its only pointer
// (over WebDriver BiDi puppeteer-core cannot emulate touch in a page there); Chromium gets it per page.
// WebKit takes none of these: its pages get a window of their own on a private display, and no touch. It
// takes `proxy` ("host:port") for its plain HTTP requests, which its driver does not report.
export async function startBrowser(
    name, {headless = true, extraArgs = [], defaultViewport, coarsePointer = false, proxy} = {}) {
  if (name === 'webkit') return startWebKit({proxy});
  const profile = mkdtempSync(path.join(os.tmpdir(), `quillomat-${name}-`));
  const common = {executablePath: executables[name], headless, userDataDir: profile, protocolTimeout: 60000};
  if (defaultViewport !== undefined) common.defaultViewport = defaultViewport;
  let browser;
  if (name === 'chromium') {
    const args = [...chromiumFlags, ...extraArgs];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({...common, browser: 'chrome', args, pipe: true});
  } else if (name === 'firefox') {
    browser = await puppeteer.launch({
      ...common,
      browser: 'firefox',
      args: extraArgs,
      extraPrefsFirefox: {
        // No connections of its own: updates, telemetry, captive portal and connectivity checks.
        'app.update.enabled': false,
        'network.captive-portal-service.enabled': false,
        'network.connectivity-service.enabled': false,
        'toolkit.telemetry.enabled': false,
        'datareporting.policy.dataSubmissionEnabled': false,
        'browser.safebrowsing.update.enabled': false,
        'extensions.update.enabled': false,
        // 1: a coarse pointer only, no hover.
        ...(coarsePointer ? {'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1} : {}),
      },
    });
  } else {
    throw new Error(`no such browser: ${name} (one of ${browserNames.join(', ')})`);
  }
  return {
    browser,
    close: async () => {
      try {
        await browser.close();
      } finally {
        rmSync(profile, {recursive: true, force: true});
      }
    },
  };
}
