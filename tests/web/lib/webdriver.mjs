// A client for the W3C WebDriver protocol (classic, over HTTP), as far as the browser cases need it:
// sessions, navigation, scripts, window size, elements and input actions.

// Thrown for input the driver cannot give the page; a case turns it into a stated skip.
export class UnsupportedByDriver extends Error {
  constructor(message) {
    super(message);
    this.name = 'UnsupportedByDriver';
  }
}

// The driver's answer to one command, or an Error naming the command and the driver's error.
async function command(base, method, route, body) {
  let response;
  try {
    response = await fetch(`${base}${route}`, {
      method,
      headers: body === undefined ? {} : {'Content-Type': 'application/json; charset=utf-8'},
      body: body === undefined ? undefined : JSON.stringify(body),
    });
  } catch (error) {
    throw new Error(
        `WebDriver ${method} ${route}: no answer from ${base}: ${error.cause?.message ?? error.message}`);
  }
  const text = await response.text();
  let reply;
  try {
    reply = JSON.parse(text);
  } catch {
    throw new Error(`WebDriver ${method} ${route}: HTTP ${response.status}, not JSON: ${text.slice(0, 200)}`);
  }
  if (!response.ok || reply?.value?.error !== undefined) {
    const {error = `HTTP ${response.status}`, message = ''} = reply?.value ?? {};
    throw new Error(`WebDriver ${method} ${route}: ${error}: ${message}`);
  }
  return reply.value;
}

// Waits until the driver at `base` says it is ready for a session, for up to `ms`.
export async function untilReady(base, ms) {
  const end = Date.now() + ms;
  let last = 'no answer';
  while (Date.now() < end) {
    try {
      const status = await command(base, 'GET', '/status');
      if (status?.ready) return;
      last = status?.message ?? 'not ready';
    } catch (error) {
      last = error.message;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`the WebDriver server at ${base} was not ready in ${ms} ms: ${last}`);
}

// The element reference key of the protocol.
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';

// One session: one browser window.
export class WebDriverSession {
  static async create(base, capabilities) {
    const {sessionId, capabilities: granted} =
        await command(base, 'POST', '/session', {capabilities: {alwaysMatch: capabilities}});
    return new WebDriverSession(base, sessionId, granted);
  }

  constructor(base, id, capabilities) {
    this.base = base;
    this.id = id;
    this.capabilities = capabilities;
  }

  send(method, route, body) { return command(this.base, method, `/session/${this.id}${route}`, body); }

  setTimeouts(timeouts) { return this.send('POST', '/timeouts', timeouts); }
  navigateTo(url) { return this.send('POST', '/url', {url}); }
  windowRect() { return this.send('GET', '/window/rect'); }
  setWindowRect(rect) { return this.send('POST', '/window/rect', rect); }
  executeAsync(script, args) { return this.send('POST', '/execute/async', {script, args}); }
  performActions(actions) { return this.send('POST', '/actions', {actions}); }

  // The element the CSS selector finds first, as its reference id, or null for none.
  async findElement(selector) {
    try {
      const found = await this.send('POST', '/element', {using: 'css selector', value: selector});
      if (typeof found?.[elementKey] !== 'string')
        throw new Error(`WebDriver gave no element for ${selector}`);
      return found[elementKey];
    } catch (error) {
      if (error.message.includes('no such element')) return null;
      throw error;
    }
  }

  clickElement(element) { return this.send('POST', `/element/${element}/click`, {}); }

  delete() { return this.send('DELETE', ''); }
}
