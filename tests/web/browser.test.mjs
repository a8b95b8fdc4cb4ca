// The browser build played in Chromium: title, touch to start, steering by
// finger, the HUD, the best score and the table of best runs across a reload,
// replays behind the idle title and from the table, phones (a notch's safe
// area, every caption drawn, a replay left by a tap, the pause menu after
// the page was hidden), the installable page played offline, and no errors
// on the way. The game's state comes from the page's hook
// (window.rotorstorm.state()); pixels are read only where colours are what
// is checked.
//
//   RS_WEB_URL       the served build (scripts/web-test sets it)
//   RS_WEB_SITE      its folder (scripts/web-test sets it)
//   RS_CHROMIUM      the browser (default: chromium on the PATH)
//   RS_WEB_SHOTS     a folder for screenshots (optional)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';
import { decodePng } from './png.mjs';
import {
  launchBrowser, openGame, gameState, waitForState, tap, findUi, coveredByFullscreenButton, soundState,
  setHidden, inside, safeArea, soundPeak,
} from './game_page.mjs';

const url = process.env.RS_WEB_URL;
const shots = process.env.RS_WEB_SHOTS;
const site = process.env.RS_WEB_SITE;  // the site's folder, for a copy of it
if (shots) mkdirSync(shots, { recursive: true });
const DESKTOP = { width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_TURNED = { ...PHONE, width: 844, height: 390 };
// A notch and rounded corners (CSS pixels), upright and turned.
const NOTCH = { top: 47, left: 0, right: 0, bottom: 34 };
const NOTCH_TURNED = { top: 0, left: 47, right: 47, bottom: 21 };

let browser;
const problems = [];  // page errors and console errors of every page

before(async () => {
  assert.ok(url, 'RS_WEB_URL is not set (run scripts/web-test)');
  browser = await launchBrowser(puppeteer);
});
after(async () => {
  if (browser) await browser.close();
});

async function open(viewport, query = '') {
  return openGame(browser, url + query, viewport, problems);
}

async function screenshot(page, name) {
  const png = await page.screenshot({ type: 'png' });
  if (shots) await page.screenshot({ path: `${shots}/${name}.png` });
  return decodePng(png);
}

// Times are counted in the game's frames: a loaded machine drawing in
// software may run far below 60 a second, which says nothing of the game.
const SLOW = 90000;  // ms to wait for anything at all

async function startGame(page) {
  const title = await gameState(page);
  const start = findUi(title, 'start_button');
  assert.ok(start, 'the title has a start button');
  await tap(page, start);
  const began = title.platform.frames;
  const s = await waitForState(page, (st) => st.scene === 'scroller_1' && st.heli, SLOW,
                               'the game scene after a touch on START');
  return { state: s, seconds: (s.platform.frames - began) / 60 };
}

async function waitFrames(page, frames) {
  const now = await gameState(page);
  return waitForState(page, (st) => st.platform.frames >= now.platform.frames + frames, SLOW,
                      `${frames} frames`);
}

function near(actual, expected, tolerance) {
  return actual.every((v, i) => Math.abs(v - expected[i]) <= tolerance);
}

test('the title draws in its colours, without an exit button, and Escape stays on it', async () => {
  const page = await open(DESKTOP);
  const s = await waitForState(page, (st) => st.scene === 'title' && st.frame > 30, SLOW, 'the title');
  assert.deepEqual(s.platform.drawable, [1280, 720]);
  assert.equal(s.showing, '', 'no replay before 20 s idle');
  assert.equal(findUi(s, 'exit_button'), undefined, 'no exit button in a browser');
  const best = findUi(s, 'best_score');
  assert.ok(best && best.text === '0', 'the best score of a new player is shown as 0');

  assert.deepEqual(await coveredByFullscreenButton(page, s), [], 'the fullscreen button covers nothing');
  const img = await screenshot(page, 'title-1280x720');
  const colours = new Set();
  for (let y = 0; y < img.height; y += 16)
    for (let x = 0; x < img.width; x += 16) colours.add(img.pixel(x, y).map((v) => v >> 4).join());
  assert.ok(colours.size > 40, `the title is not blank (${colours.size} colours)`);
  const start = findUi(s, 'start_button');
  const at = (r, fx, fy) => img.pixel(Math.round(r[0] + fx * r[2]), Math.round(r[1] + fy * r[3]));
  const button = at(start.rect, 0.1, 0.8);
  assert.ok(button[0] > 200 && button[1] > 100 && button[1] < 180 && button[2] < 80,
            `START is orange (${button})`);
  const sky = img.pixel(20, 20);
  assert.ok(sky[0] > 200 && sky[1] > 140 && sky[2] > 80 && sky[2] < 170, `the sky is a warm dusk (${sky})`);
  const grass = img.pixel(20, 380);
  assert.ok(grass[1] > grass[0] && grass[1] > grass[2] && grass[1] > 120, `the ground is green (${grass})`);

  await page.keyboard.press('Escape');
  const after = await waitFrames(page, 30);
  assert.equal(after.scene, 'title');
  assert.ok(after.frame > s.frame, 'the title runs on after Escape');

  // A full table of best runs reaches down the right side: clear of the button too.
  await page.evaluate(() => new Promise((done) => {
    let text = 'rotorstorm-runs 1\n';
    for (let i = 0; i < 10; ++i) text += `${9000 - 500 * i} 1798000000 ${200 - 10 * i} gone.replay 0 9\n`;
    FS.writeFile('/store/runs.txt', text + 'end\n');
    FS.syncfs(false, done);
  }));
  await page.goto(url + '?attract-after=0', { waitUntil: 'load' });  // its replays are made up
  const full = await waitForState(page, (st) => st.scene === 'title' && st.frame > 10, SLOW, 'the title with its table');
  assert.equal(full.runs, 10, 'the table read back');
  assert.deepEqual(await coveredByFullscreenButton(page, full), [], 'the fullscreen button covers no row');
  await page.close();
});

test('START by touch, a finger on the ground steers, the HUD shows the score, hidden pauses', async () => {
  const page = await open(DESKTOP);
  await waitForState(page, (st) => st.scene === 'title' && st.frame > 10, SLOW, 'the title');
  const { state: s, seconds } = await startGame(page);
  assert.deepEqual(await soundState(page), { state: 'running', kind: 'worklet' },
                   'sound plays through the AudioWorklet once the player has touched the page');
  const peak = await soundPeak(page, 600);
  assert.ok(peak > 0.02 && peak <= 1, `the music is heard (peak ${peak.toFixed(3)})`);
  assert.ok(seconds < 5, `the game is reached in ${seconds.toFixed(1)} s of frames`);

  // The helicopter alone for a second, then with a finger held on the ground
  // to its left for a second.
  const settle = await waitFrames(page, 30);
  await screenshot(page, 'play-1280x720');
  const alone = await waitFrames(page, 60);
  const driftAlone = Math.hypot(alone.heli[0] - settle.heli[0], alone.heli[2] - settle.heli[2]);
  const client = await page.createCDPSession();
  const finger = { x: DESKTOP.width * 0.2, y: DESKTOP.height * 0.75, id: 1 };
  await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger] });
  const held = await gameState(page);
  const moved = await waitFrames(page, 60);
  await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const dx = moved.heli[0] - held.heli[0], dz = moved.heli[2] - held.heli[2];
  assert.ok(Math.hypot(dx, dz) > 1.0 && Math.hypot(dx, dz) > 3 * driftAlone,
            `the helicopter follows the finger (moved ${dx.toFixed(2)}, ${dz.toFixed(2)}; alone ${driftAlone.toFixed(2)})`);

  const hud = await gameState(page);
  const score = findUi(hud, 'SCORE_text');
  assert.ok(score, 'the HUD has a score');
  assert.equal(score.text, String(hud.score), 'the HUD shows the score');
  assert.ok(findUi(hud, 'score_caption'), 'the score has its caption');
  assert.deepEqual(await coveredByFullscreenButton(page, hud), [], 'the fullscreen button covers nothing');

  // Hidden, the game and its sound stand still; shown again, it waits in
  // its pause menu.
  await setHidden(page, true);
  const hiddenAt = await gameState(page);
  await new Promise((r) => setTimeout(r, 1000));
  const stillHidden = await gameState(page);
  assert.ok(stillHidden.platform.paused, 'paused while hidden');
  assert.equal(stillHidden.frame, hiddenAt.frame, 'no frames while hidden');
  assert.equal((await soundState(page)).state, 'suspended', 'no sound while hidden');
  await setHidden(page, false);
  const back = await waitForState(page, (st) => !st.platform.paused && findUi(st, 'continue_button'), SLOW,
                                  'the pause menu after the page is shown again');
  assert.equal((await soundState(page)).state, 'running', 'the sound is back');
  await tap(page, findUi(back, 'continue_button'));
  await waitForState(page, (st) => !findUi(st, 'continue_button') && st.frame > back.frame + 10, SLOW,
                     'play going on after CONTINUE');
  await page.close();
});

test('the best score and the run survive a reload; the run plays from the table and when idle', async () => {
  // Fire held while sweeping left and right, as a new player plays: the
  // helicopter scores and is worn down; the game over keeps the score as the
  // best, and the run enters the table. (Small, as drawing in software is
  // what takes the time here.)
  const small = { width: 640, height: 360, deviceScaleFactor: 1, hasTouch: true };
  const page = await open(small, '?scene=scroller_1');
  const s = await waitForState(page, (st) => st.scene === 'scroller_1' && st.heli, SLOW, 'the game');
  await page.keyboard.down('Space');
  let over = null, last = null, right = true;
  for (const until = Date.now() + 4 * SLOW; !over && Date.now() < until; right = !right) {
    const key = right ? 'ArrowRight' : 'ArrowLeft';
    await page.keyboard.down(key);
    await new Promise((r) => setTimeout(r, 1200));
    await page.keyboard.up(key);
    last = await gameState(page);
    if (last && last.best > 0) over = last;
  }
  await page.keyboard.up('Space');
  assert.ok(over, `a game over with a score; saw frame ${last && last.frame}, score ${last && last.score}`);
  assert.ok(over.frame > s.frame);
  assert.equal(over.best, over.score, 'the score of the game is the best');
  console.log(`# game over at frame ${over.frame} with ${over.score} points`);
  // The run is over 3 s after the game over: then it is in the table.
  await waitForState(page, (st) => st.runs === 1, SLOW, 'the run in the table');
  const replays = await page.evaluate(() =>
    FS.readdir('/store/replays').filter((n) => n.endsWith('.replay'))
      .map((n) => Array.from(FS.readFile('/store/replays/' + n).subarray(0, 2))));
  assert.deepEqual(replays, [[0x1f, 0x8b]], 'one recording, gzip');
  await page.waitForFunction(() => !window.rotorstorm.saving(), { timeout: SLOW });

  // Idle for 2 s (not 20) after the reload: the run plays behind the title.
  await page.goto(url + '?attract-after=2', { waitUntil: 'load' });
  const title = await waitForState(page, (st) => st.scene === 'title' && st.frame > 5, SLOW, 'the title again');
  assert.equal(title.best, over.best, 'the store kept the best score');
  assert.equal(findUi(title, 'best_score').text, String(over.best), 'the title shows it');
  assert.equal(title.runs, 1, 'the table kept the run');
  const row = title.ui.find((e) => e.kind === 'UIText' && e.text.startsWith(`1. ${over.score} `));
  assert.ok(row, `the table's first row shows the score (${title.ui.filter((e) => e.kind === 'UIText').map((e) => e.text)})`);
  assert.equal(title.showing, '');

  const attract = await waitForState(page, (st) => st.showing === 'REPLAY', SLOW, 'the run behind the idle title');
  assert.equal(attract.shown.scene, 'scroller_1');
  assert.ok(attract.shown.silent, 'played without sound');
  assert.ok(attract.shown.under_title, 'the title over it');
  await waitForState(page, (st) => st.shown && st.shown.frame > attract.shown.frame + 30, SLOW, 'the run playing');
  await screenshot(page, 'attract-640x360');
  // A touch away from the buttons: the title at once, and only the title.
  await page.touchscreen.tap(small.width * 0.3, small.height * 0.9);
  const back = await waitFrames(page, 2);
  assert.equal(back.showing, '', 'a touch brings the title back');
  assert.equal(back.scene, 'title');

  // Its row in the table plays it, full screen, until Escape.
  await tap(page, findUi(back, 'row0'));
  const watched = await waitForState(page, (st) => st.showing === 'REPLAY', SLOW, 'the run from its row');
  assert.ok(!watched.shown.under_title, 'watched without the title over it');
  assert.ok(!watched.shown.silent, 'watched with its sound');
  await waitForState(page, (st) => st.shown && st.shown.frame > watched.shown.frame + 30, SLOW, 'the run playing');
  await page.keyboard.press('Escape');
  const after = await waitFrames(page, 2);
  assert.equal(after.showing, '', 'Escape ends watching');
  assert.equal(after.scene, 'title');

  // On a phone turned on its side, behind a notch: the replay shows a
  // fingertip-sized BACK inside the safe area; a tap on it, or the back
  // gesture, brings the title back.
  const client = await page.createCDPSession();
  await client.send('Emulation.setSafeAreaInsetsOverride', { insets: NOTCH_TURNED });
  await page.setViewport(PHONE_TURNED);
  const phone = await waitForState(page, (st) => st.platform.drawable[0] === 2532 && st.traits.safe[0] > 0, SLOW,
                                   'the phone-sized title');
  await tap(page, findUi(phone, 'row0'));
  const replay = await waitForState(page, (st) => st.showing === 'REPLAY' && st.shown.frame > 30, SLOW,
                                    'the run on the phone');
  assert.ok(inside(replay.back, safeArea(replay)), `BACK ${replay.back} inside the safe area ${safeArea(replay)}`);
  assert.ok(replay.back[2] >= 144 && replay.back[3] >= 144, `BACK is a fingertip (${replay.back})`);
  assert.ok(replay.texts.some((t) => t.text === 'BACK'), 'BACK is drawn');
  await screenshot(page, 'replay-phone');
  const [bx, by, bw, bh] = replay.back;
  const cssScale = replay.platform.window[0] / replay.platform.drawable[0];
  await page.touchscreen.tap((bx + bw / 2) * cssScale, (by + bh / 2) * cssScale);
  const tapped = await waitFrames(page, 2);
  assert.equal(tapped.showing, '', 'a tap on BACK ends watching');
  assert.equal(tapped.scene, 'title');
  await tap(page, findUi(tapped, 'row0'));
  await waitForState(page, (st) => st.showing === 'REPLAY', SLOW, 'the run once more');
  await page.goBack();
  const gone = await waitForState(page, (st) => st.showing === '', SLOW, 'the title after the back gesture');
  assert.equal(gone.scene, 'title');
  assert.ok(page.url().startsWith(url), 'still on the game page');
  await page.close();
});

test('with no runs kept, the idle title shows the autopilot, and a key ends it', async () => {
  const small = { width: 640, height: 360, deviceScaleFactor: 1, hasTouch: true };
  const page = await open(small, '?attract-after=1');
  await waitForState(page, (st) => st.scene === 'title', SLOW, 'the title');
  const demo = await waitForState(page, (st) => st.showing === 'DEMO', SLOW, 'the demo behind the idle title');
  assert.equal(demo.shown.scene, 'scroller_1');
  await waitForState(page, (st) => st.shown && st.shown.frame > demo.shown.frame + 30, SLOW, 'the demo flying');
  await page.keyboard.press('KeyX');
  const back = await waitFrames(page, 2);
  assert.equal(back.showing, '', 'a key brings the title back');
  assert.equal(back.scene, 'title');
  await page.close();
});

test('a phone-sized screen at pixel ratio 3 shows the whole HUD, upright and turned', async () => {
  const page = await open(PHONE);
  const s = await waitForState(page, (st) => st.scene === 'title' && st.frame > 10, SLOW, 'the title');
  assert.deepEqual(s.platform.window, [390, 844]);
  assert.deepEqual(s.platform.drawable, [1170, 2532], 'drawn at the device pixel ratio');
  assert.deepEqual(await coveredByFullscreenButton(page, s), [], 'the fullscreen button covers nothing');
  await screenshot(page, 'title-phone');
  const { state } = await startGame(page);
  const play = await waitFrames(page, 10);
  const hudOnScreen = (st) => {
    const [w, h] = st.platform.drawable;
    for (const name of ['SCORE_text', 'score_caption', 'SCOREin_memory_text', 'best_caption',
                        'health_ring', 'health_value', 'pause_button']) {
      const el = findUi(st, name);
      assert.ok(el, `the HUD has ${name}`);
      const [x, y, ew, eh] = el.rect;
      assert.ok(x >= 0 && y >= 0 && x + ew <= w && y + eh <= h,
                `${name} is on the screen (${el.rect} in ${w}x${h})`);
    }
  };
  hudOnScreen(play);
  await screenshot(page, 'play-phone');

  // Turned on its side: the canvas follows, still at full resolution.
  await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width });
  const turned = await waitForState(page, (st) => st.platform.drawable[0] === 2532, SLOW, 'the turned screen');
  assert.deepEqual(turned.platform.drawable, [2532, 1170]);
  hudOnScreen(await waitFrames(page, 2));
  await page.close();
});

// Every text of the UI shown now is drawn (the page's record of the last
// drawing), inside its element's box.
function checkTextsDrawn(state, where) {
  const shown = state.ui.filter((e) => e.kind === 'UIText' && e.text && e.text.trim());
  assert.ok(shown.length > 5, `${where}: texts in the UI`);
  for (const e of shown) {
    const drawn = state.texts.filter((t) => t.text === e.text);
    assert.ok(drawn.length > 0, `${where}: '${e.text}' (${e.name}) is drawn`);
    assert.ok(drawn.some((t) => inside(t.rect, e.rect, 2)),
              `${where}: '${e.text}' drawn at ${drawn.map((t) => t.rect)} inside its box ${e.rect}`);
  }
}

// Every control shown keeps inside the safe area, a fingertip across.
function checkControls(state, where) {
  const safe = safeArea(state), finger = 48 * state.traits.dpi / 160;
  const controls = state.ui.filter((e) => ['UIButton', 'VirtualButton', 'VirtualJoystick'].includes(e.kind));
  assert.ok(controls.length > 0, `${where}: controls`);
  for (const c of controls) {
    assert.ok(inside(c.rect, safe), `${where}: ${c.name} ${c.rect} inside the safe area ${safe}`);
    assert.ok(c.rect[2] >= finger - 1 && c.rect[3] >= finger - 1, `${where}: ${c.name} ${c.rect} a fingertip (${finger})`);
  }
}

test('on phones behind a notch every options caption is drawn, the controls keep to the safe area, and the pause menu waits after the page was hidden', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (e) => problems.push(`phones: page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`phones: console error: ${m.text()}`); });
  const client = await page.createCDPSession();
  const screens = [
    { name: 'phone-turned', viewport: PHONE_TURNED, insets: NOTCH_TURNED },
    { name: 'phone', viewport: PHONE, insets: NOTCH },
    { name: 'phone-2.6x', viewport: { ...PHONE, width: 412, height: 915, deviceScaleFactor: 2.625 }, insets: NOTCH },
  ];
  await client.send('Emulation.setSafeAreaInsetsOverride', { insets: screens[0].insets });
  await page.setViewport(screens[0].viewport);
  await page.goto(url + '?attract-after=0', { waitUntil: 'load' });
  for (const screen of screens) {
    await client.send('Emulation.setSafeAreaInsetsOverride', { insets: screen.insets });
    await page.setViewport(screen.viewport);
    const ratio = screen.viewport.deviceScaleFactor;
    const near = (a, b) => Math.abs(a - b) < 0.5;
    const title = await waitForState(page, (st) => st.scene === 'title' && st.frame > 10 &&
      st.platform.window[0] === screen.viewport.width && near(st.traits.safe[3], screen.insets.top * ratio) &&
      near(st.traits.safe[0], screen.insets.left * ratio), SLOW, `the title on the ${screen.name}`);
    assert.ok(near(title.traits.dpi, 160 * ratio), `the density reported (${title.traits.dpi})`);
    assert.ok(title.traits.touch, 'a touch screen reported');
    checkControls(title, `${screen.name} title`);
    await screenshot(page, `title-${screen.name}`);
    await tap(page, findUi(title, 'options_button'));
    const options = await waitForState(page, (st) => findUi(st, 'back_button') && st.texts.some((t) => t.text === 'LEFT-HANDED'),
                                       SLOW, `the options on the ${screen.name}`);
    for (const caption of ['OPTIONS', 'SOUND', 'MUSIC', 'SHOW FPS', 'SCREEN SHAKE', 'LEFT-HANDED', 'BACK'])
      assert.ok(options.texts.some((t) => t.text === caption), `${screen.name}: ${caption} drawn`);
    checkTextsDrawn(options, `${screen.name} options`);
    checkControls(options, `${screen.name} options`);
    await screenshot(page, `options-${screen.name}`);
    await tap(page, findUi(options, 'back_button'));
    await waitForState(page, (st) => !findUi(st, 'back_button'), SLOW, 'the title again');
  }

  const { state } = await startGame(page);
  const play = await waitFrames(page, 10);
  checkControls(play, 'phone play');
  for (const name of ['SCORE_text', 'SCOREin_memory_text', 'health_ring'])
    assert.ok(inside(findUi(play, name).rect, safeArea(play)), `${name} inside the safe area`);
  assert.ok(await page.evaluate(() => window.rotorstorm.awake()), 'the screen is kept awake in play');
  await setHidden(page, true);
  await new Promise((r) => setTimeout(r, 300));
  assert.equal((await soundState(page)).state, 'suspended', 'no sound while hidden');
  await setHidden(page, false);
  const paused = await waitForState(page, (st) => findUi(st, 'continue_button') && st.frame > state.frame, SLOW,
                                    'the pause menu after the page was hidden');
  checkControls(paused, 'phone pause menu');
  await screenshot(page, 'pause-after-hidden-phone');
  await context.close();
});

test('the page installs and plays offline: manifest, icons, service worker', async () => {
  const page = await open(PHONE);
  await waitForState(page, (st) => st.scene === 'title' && st.frame > 10, SLOW, 'the title');
  const client = await page.createCDPSession();
  const manifest = await client.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, [], 'the manifest parses');
  const m = JSON.parse(manifest.data);
  assert.equal(m.name, 'Rotorstorm');
  assert.equal(m.short_name, 'Rotorstorm');
  assert.equal(m.display, 'fullscreen');
  assert.equal(m.orientation, 'any');
  assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
  const want = ['192x192 any', '512x512 any', '192x192 maskable', '512x512 maskable'];
  assert.deepEqual(m.icons.map((i) => `${i.sizes} ${i.purpose}`).sort(), want.sort());
  const linked = await page.$$eval('link[rel="icon"], link[rel="apple-touch-icon"]', (ls) => ls.map((l) => l.href));
  const icons = [...m.icons.map((i) => ({ url: new URL(i.src, url).href, size: Number(i.sizes.split('x')[0]), purpose: i.purpose })),
                 { url: linked[0], size: 32, purpose: 'any' }, { url: linked[1], size: 180, purpose: 'maskable' }];
  for (const icon of icons) {
    const png = decodePng(Buffer.from(await (await fetch(icon.url)).arrayBuffer()));
    assert.equal(png.width, icon.size, `${icon.url} is ${icon.size} wide`);
    assert.equal(png.height, icon.size, `${icon.url} is ${icon.size} high`);
    // A maskable icon fills its square: a launcher cuts its own shape.
    const corner = png.pixel(0, 0)[3];
    assert.equal(corner, icon.purpose === 'maskable' ? 255 : 0, `${icon.url}'s corner`);
  }

  // The service worker takes the page, and with the network gone a reload
  // reaches the title and plays.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: SLOW });
  const installability = await client.send('Page.getInstallabilityErrors');
  // (A test's profile is a private one, where nothing installs.)
  const errors = installability.installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
  assert.deepEqual(errors, [], 'Chromium would install it');
  await page.setOfflineMode(true);
  const fromNetwork = [];
  page.on('response', (r) => { if (!r.fromServiceWorker() && r.url().startsWith(url)) fromNetwork.push(r.url()); });
  await page.reload({ waitUntil: 'load' });
  await waitForState(page, (st) => st.scene === 'title' && st.frame > 10, SLOW, 'the title offline');
  assert.deepEqual(fromNetwork, [], 'every file came from the offline copy');
  await startGame(page);
  const flying = await waitFrames(page, 30);
  assert.equal(flying.scene, 'scroller_1', 'playing offline');
  await screenshot(page, 'offline-play-phone');
  await page.setOfflineMode(false);
  await page.close();
});

// A copy of the site on a server of the test's own, so that a new version
// can be put in its place.
async function serveCopy() {
  const dir = mkdtempSync(join(tmpdir(), 'rs-site-'));
  cpSync(site, dir, { recursive: true });
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                  '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
  const server = createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
    const file = join(dir, normalize(name).replace(/^(\.\.[/\\])+/, ''));
    if (!existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { dir, url: `http://127.0.0.1:${server.address().port}/`,
           close: () => { server.close(); rmSync(dir, { recursive: true, force: true }); } };
}

test('an update replaces the old version cleanly at the next start', async () => {
  const copy = await serveCopy();
  try {
    const page = await openGame(browser, copy.url, DESKTOP, problems);
    await waitForState(page, (st) => st.scene === 'title', SLOW, 'the title');
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: SLOW });
    const [old] = await page.evaluate(() => caches.keys());
    assert.match(old, /^rotorstorm-[0-9a-f]{16}$/);

    // A new version on the server: the page still plays the old one, and
    // the new one waits beside it.
    writeFileSync(join(copy.dir, 'page.css'), readFileSync(join(copy.dir, 'page.css'), 'utf8') + '\n/* new */\n');
    const sw = readFileSync(join(copy.dir, 'sw.js'), 'utf8');
    writeFileSync(join(copy.dir, 'sw.js'), sw.replace(/const VERSION = '[0-9a-f]+'/, "const VERSION = 'new'"));
    await page.reload({ waitUntil: 'load' });
    await waitForState(page, (st) => st.scene === 'title', SLOW, 'the title of the old version');
    await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting,
                               { timeout: SLOW, polling: 200 });
    assert.doesNotMatch(await page.evaluate(() => fetch('page.css').then((r) => r.text())), /new/);

    // The next start hands over: the new files, the old cache gone.
    await page.reload({ waitUntil: 'load' });
    await waitForState(page, (st) => st.scene === 'title' && st.frame > 10, SLOW, 'the title of the new version');
    // (The old cache goes as the new version takes over, which the page's
    // start need not wait for.)
    await page.waitForFunction(async () => (await caches.keys()).join() === 'rotorstorm-new',
                               { timeout: SLOW, polling: 100 });
    assert.match(await page.evaluate(() => fetch('page.css').then((r) => r.text())), /new/);
    await page.close();
  } finally {
    copy.close();
  }
});

test('a game that cannot start says why on the page', async () => {
  const own = [];  // its errors are expected: kept apart
  const page = await openGame(browser, url + '?scene=no_such_scene', DESKTOP, own);
  await page.waitForSelector('#message:not([hidden])', { timeout: SLOW });
  const text = await page.$eval('#message-text', (m) => m.textContent);
  assert.match(text, /could not start/);
  assert.match(text, /no_such_scene/);
  assert.ok(own.some((p) => /no_such_scene/.test(p)), 'the reason is on the console too');
  await page.close();
});

test('without WebGL 2 the page says so and loads nothing more', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const loaded = [];
  page.on('request', (r) => loaded.push(r.url()));
  page.on('pageerror', (e) => problems.push(`no WebGL 2: page error: ${e.message}`));
  await page.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
    };
  });
  await page.goto(url, { waitUntil: 'load' });
  const text = await page.$eval('#message:not([hidden]) #message-text', (m) => m.textContent);
  assert.match(text, /needs WebGL 2/);
  assert.ok(!loaded.some((u) => /rotorstorm\.(js|wasm|data)$/.test(u)), 'the game is not downloaded');
  await context.close();
});

test('no page errors, console errors or game errors', () => {
  assert.deepEqual(problems, []);
});
