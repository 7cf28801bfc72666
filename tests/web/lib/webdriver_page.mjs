// A page driven over WebDriver with the part of puppeteer's Page API the browser cases use, so that one table
// of cases runs in every browser: evaluate, keyboard, mouse, touchscreen, click and $ (with tap), goto,
// setViewport and close.
import {UnsupportedByDriver} from './webdriver.mjs';

// Puppeteer's names of the keys that are no single character, as the protocol's code points.
const keyCodePoints = {
  Backspace: '\uE003',
  Tab: '\uE004',
  Enter: '\uE007',
  Shift: '\uE008',
  Control: '\uE009',
  Alt: '\uE00A',
  Escape: '\uE00C',
  PageUp: '\uE00E',
  PageDown: '\uE00F',
  End: '\uE010',
  Home: '\uE011',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
  Delete: '\uE017',
  Meta: '\uE03D',
};

function keyValue(key) {
  if ([...key].length === 1) return key;
  const value = keyCodePoints[key];
  if (value === undefined) throw new Error(`no WebDriver key for "${key}"`);
  return value;
}

// A script for the protocol's "execute async script": runs the function `source` with the arguments given
// and hands back what it resolves to, or the error it throws, so that the two can be told apart. (Not under
// the name "error": the driver would take that for an error of its own.)
function asyncScript(source) {
  return `const done = arguments[arguments.length - 1];
const args = Array.prototype.slice.call(arguments, 0, arguments.length - 1);
Promise.resolve()
  .then(() => (${source}).apply(null, args))
  .then((value) => done(value === undefined ? {undefined: true} : {value}),
        (error) => done({thrown: String(error) + '\\n' + ((error && error.stack) || '')}));`;
}

const noTouchInput =
    'WebKitGTK\'s WebDriver has no touch input: it turns pointer actions of type "touch" into mouse ' +
    'events (pointerType "mouse", no touch events)';

export class WebDriverPage {
  // `session`: a WebDriverSession.
  constructor(session) {
    this.session = session;
    this.keyboard = {
      press: (key) =>
          this.#keys([{type: 'keyDown', value: keyValue(key)}, {type: 'keyUp', value: keyValue(key)}]),
      down: (key) => this.#keys([{type: 'keyDown', value: keyValue(key)}]),
      up: (key) => this.#keys([{type: 'keyUp', value: keyValue(key)}]),
    };
    // The mouse keeps its place and buttons between calls, as the driver keeps its input state per session.
    this.mouse = {
      move: (x, y, {steps = 1} = {}) => this.#mouseMove(x, y, steps),
      click: (x, y, {count = 1} = {}) => this.#mouseClick(x, y, count),
      down: () => this.#mouseActions([{type: 'pointerDown', button: 0}]),
      up: () => this.#mouseActions([{type: 'pointerUp', button: 0}]),
    };
    const noTouch = () => Promise.reject(new UnsupportedByDriver(noTouchInput));
    this.touchscreen = {touchStart: noTouch, touchMove: noTouch, touchEnd: noTouch};
    this.mouseAt = {x: 0, y: 0};
  }

  #keys(actions) { return this.session.performActions([{type: 'key', id: 'keyboard', actions}]); }

  #mouseActions(actions) {
    return this.session.performActions(
        [{type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'}, actions}]);
  }

  static #moveTo(x, y) { return {type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration: 0}; }

  // Presses and releases `count` times in one sequence, which the page sees as one click of that count (a
  // double click for two).
  async #mouseClick(x, y, count) {
    const actions = [WebDriverPage.#moveTo(x, y)];
    for (let i = 0; i < count; i++)
      actions.push({type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0});
    await this.#mouseActions(actions);
    this.mouseAt = {x, y};
  }

  // The protocol takes whole CSS pixels; `steps` moves go there in a line, as puppeteer's do.
  async #mouseMove(x, y, steps) {
    const from = this.mouseAt;
    const moves = [];
    for (let i = 1; i <= steps; i++)
      moves.push(
          WebDriverPage.#moveTo(from.x + ((x - from.x) * i) / steps, from.y + ((y - from.y) * i) / steps));
    await this.#mouseActions(moves);
    this.mouseAt = {x, y};
  }

  // Runs `fn` in the page with `args` (JSON values) and returns what it returns or resolves to.
  async evaluate(fn, ...args) {
    if (typeof fn !== 'function') throw new TypeError('evaluate takes a function');
    const result = await this.session.executeAsync(asyncScript(fn.toString()), args);
    if (result?.thrown !== undefined) throw new Error(`in the page: ${result.thrown}`);
    return result?.undefined ? undefined : result?.value;
  }

  // Waits for the page's load event, as the driver's navigation does.
  async goto(url) { await this.session.navigateTo(url); }

  // Sizes the window so that the page's own viewport (innerWidth x innerHeight) is as asked: the window is
  // larger by its frame and toolbar, measured here rather than assumed.
  async setViewport({width, height, hasTouch = false, isMobile = false}) {
    if (isMobile) throw new UnsupportedByDriver('WebDriver has no mobile emulation');
    // hasTouch asks for touch emulation, which WebKitGTK's driver lacks: the page then sees a fine pointer,
    // which a case that needs a coarse one checks for itself.
    void hasTouch;
    const inner = () => this.evaluate(() => ({width: innerWidth, height: innerHeight}));
    for (let attempt = 0; attempt < 3; attempt++) {
      const [rect, now] = [await this.session.windowRect(), await inner()];
      if (now.width === width && now.height === height) return;
      await this.session.setWindowRect(
          {width: width + rect.width - now.width, height: height + rect.height - now.height});
    }
    const now = await inner();
    if (now.width !== width || now.height !== height)
      throw new Error(`the viewport came out ${now.width} x ${now.height}, not ${width} x ${height}`);
  }

  // The first element `selector` finds, as a handle with tap(), or null.
  async $(selector) {
    const element = await this.session.findElement(selector);
    if (element === null) return null;
    return {
      tap: () => Promise.reject(new UnsupportedByDriver(noTouchInput)),
    };
  }

  // The protocol's element click: scrolled into view, clicked at its centre with the mouse.
  async click(selector) {
    const element = await this.session.findElement(selector);
    if (element === null) throw new Error(`no element matches ${selector}`);
    await this.session.clickElement(element);
  }

  async close() { await this.session.delete(); }
}
