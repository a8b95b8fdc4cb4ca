// Opening the browser build in Chromium and talking to its test hook.
import { execFileSync } from 'node:child_process';

// Debian's Chromium, headless, with WebGL 2 drawn by SwiftShader (no GPU).
export async function launchBrowser(puppeteer) {
  let executablePath = process.env.RS_CHROMIUM;
  if (!executablePath) {
    try {
      executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
    } catch {
      throw new Error('no chromium on the PATH (scripts/install-deps --web installs it)');
    }
  }
  return puppeteer.launch({
    executablePath,
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--disable-background-timer-throttling',
           '--disable-renderer-backgrounding'],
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

// The game's state, or null before it runs. Errors the game logs count as
// problems too.
export async function gameState(page) {
  const s = await page.evaluate(() => (window.rotorstorm ? window.rotorstorm.state() : null));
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

// The state of the game's sound output: "running", "suspended" (browsers
// hold sound back until the player touches or presses something), or "none".
export async function soundState(page) {
  return page.evaluate(() => {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    return ctx ? ctx.state : 'none';
  });
}
