// Opening the browser build in Chromium (or Firefox) and talking to its
// test hook.
import { execFileSync } from 'node:child_process';

function onPath(name, hint) {
  try {
    return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error(`no ${name} on the PATH (${hint})`);
  }
}

// Debian's Chromium, headless, with WebGL 2 drawn by SwiftShader (no GPU).
export async function launchBrowser(puppeteer) {
  const executablePath = process.env.RS_CHROMIUM || onPath('chromium', 'scripts/install-deps --web installs it');
  return puppeteer.launch({
    executablePath,
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-background-timer-throttling',
           '--disable-renderer-backgrounding'],
  });
}

// Debian's Firefox ESR over WebDriver BiDi, in a window (it draws WebGL 2
// only with a display: scripts/web-test gives it Xvfb), WebGL allowed on
// the software renderer.
export async function launchFirefox(puppeteer) {
  const executablePath = process.env.RS_FIREFOX || onPath('firefox-esr', 'scripts/install-deps --web installs it');
  return puppeteer.launch({
    browser: 'firefox',
    executablePath,
    headless: false,
    extraPrefsFirefox: { 'webgl.force-enabled': true },
  });
}

const pageProblems = new WeakMap();

// A page with the game in a profile of its own (an empty store), its errors
// collected into `problems`.
export async function openGame(browser, url, viewport, problems) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  pageProblems.set(page, problems);
  page.on('pageerror', (e) => problems.push(`${url}: page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`${url}: console error: ${m.text()}`);
  });
  page.on('requestfailed', (r) => problems.push(`${url}: ${r.url()} failed: ${r.failure().errorText}`));
  await page.setViewport(viewport);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// The game's state, or null before it runs (or while the page loads again).
// Errors the game logs count as problems too.
export async function gameState(page) {
  const s = await page.evaluate(() => (window.rotorstorm ? window.rotorstorm.state() : null)).catch((e) => {
    if (/context was destroyed|navigat/i.test(e.message)) return null;
    throw e;
  });
  if (s && s.errors > 0) {
    const problems = pageProblems.get(page);
    const note = `the game logged ${s.errors} errors`;
    if (problems && !problems.includes(note)) problems.push(note);
  }
  return s;
}

export async function waitForState(page, predicate, timeoutMs, what) {
  const until = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < until) {
    last = await gameState(page);
    if (last && predicate(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  const seen = last ? `scene ${last.scene}, frame ${last.frame}, score ${last.score}, best ${last.best}` : 'no game state';
  throw new Error(`waited ${timeoutMs / 1000} s for ${what}; saw ${seen}`);
}

// The UI element of that name that is shown now.
export function findUi(state, name) {
  return state.ui.find((e) => e.name === name);
}

// A tap with one finger on the middle of a UI element (its rectangle is in
// drawable pixels; the page's coordinates are CSS pixels).
export async function tap(page, element) {
  const s = await gameState(page);
  const scale = s.platform.window[0] / s.platform.drawable[0];
  const [x, y, w, h] = element.rect;
  await page.touchscreen.tap((x + w / 2) * scale, (y + h / 2) * scale);
}

// The game's UI elements that the page's fullscreen button covers (small
// elements only: panels behind the whole screen do not count, nor plain
// layout boxes, which draw nothing and take no touch).
export async function coveredByFullscreenButton(page, state) {
  const box = await page.$eval('#fullscreen', (b) => {
    if (b.hidden) return null;
    const r = b.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
  if (!box) return [];
  const scale = state.platform.drawable[0] / state.platform.window[0];
  const [sw, sh] = state.platform.drawable;
  return state.ui.filter((e) => {
    const [x, y, w, h] = e.rect;
    if (w * h > 0.25 * sw * sh || e.kind === 'UIElement') return false;
    return x < (box.x + box.w) * scale && x + w > box.x * scale &&
           y < (box.y + box.h) * scale && y + h > box.y * scale;
  }).map((e) => e.name);
}

// The game's sound output: its context's state ("running", "suspended":
// browsers hold sound back until the player touches or presses something,
// or "none") and its player ("worklet", "script" or "none").
export async function soundState(page) {
  return page.evaluate(() => window.rotorstorm.sound());
}

// The loudest sample the sound player puts out over `ms` milliseconds.
export async function soundPeak(page, ms) {
  return page.evaluate((ms) => new Promise((done) => {
    const { context, node } = window.Module.rsSound;
    const analyser = context.createAnalyser();
    analyser.fftSize = 2048;
    node.connect(analyser);
    const data = new Float32Array(analyser.fftSize);
    const until = performance.now() + ms;
    let peak = 0;
    (function look() {
      analyser.getFloatTimeDomainData(data);
      for (const v of data) peak = Math.max(peak, Math.abs(v));
      if (performance.now() < until) return setTimeout(look, 40);
      node.disconnect(analyser);
      done(peak);
    })();
  }), ms);
}

// Hides the page or shows it again, as switching tabs or apps does.
export async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Whether rectangle [x, y, w, h] lies inside `outer` (with `slack` pixels).
export function inside(rect, outer, slack = 0.5) {
  const [x, y, w, h] = rect, [ox, oy, ow, oh] = outer;
  return x >= ox - slack && y >= oy - slack && x + w <= ox + ow + slack && y + h <= oy + oh + slack;
}

// The screen's safe area in drawable pixels, as [x, y, w, h] from the top left.
export function safeArea(state) {
  const [w, h] = state.platform.drawable;
  const [left, right, bottom, top] = state.traits.safe;
  return [left, top, w - left - right, h - top - bottom];
}
