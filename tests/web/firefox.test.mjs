// The browser build's play, touch-free, in Firefox ESR (the second engine
// phones use): the title drawn, START from the keyboard, the helicopter
// steered and firing, the sound's AudioWorklet player, and the pause menu
// after the page was hidden. (Firefox starts a sound context only with a
// sound card, which this machine lacks: that the sound runs is Chromium's
// test.)
//
//   RS_WEB_URL       the served build (scripts/web-test sets it)
//   RS_FIREFOX       the browser (default: firefox-esr on the PATH)
//   RS_WEB_SHOTS     a folder for screenshots (optional)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import puppeteer from 'puppeteer-core';
import { launchFirefox, openGame, gameState, waitForState, findUi, soundState, setHidden } from './game_page.mjs';

const url = process.env.RS_WEB_URL;
const shots = process.env.RS_WEB_SHOTS;
if (shots) mkdirSync(shots, { recursive: true });
const SLOW = 90000;

let browser;
const problems = [];

before(async () => {
  assert.ok(url, 'RS_WEB_URL is not set (run scripts/web-test)');
  browser = await launchFirefox(puppeteer);
});
after(async () => {
  if (browser) await browser.close();
});

async function waitFrames(page, frames) {
  const now = await gameState(page);
  return waitForState(page, (st) => st.platform.frames >= now.platform.frames + frames, SLOW, `${frames} frames`);
}

test('Firefox plays it from the keyboard through its sound worklet, and pauses behind a hidden page', async () => {
  const page = await openGame(browser, url + '?attract-after=0', { width: 960, height: 540 }, problems);
  const title = await waitForState(page, (st) => st.scene === 'title' && st.frame > 30, SLOW, 'the title');
  assert.deepEqual(title.platform.drawable, [960, 540]);
  assert.ok(title.texts.some((t) => t.text === 'START'), 'START is drawn');
  if (shots) await page.screenshot({ path: `${shots}/firefox-title.png` });

  // The menu's focus starts on START: Return presses it.
  await page.keyboard.press('Enter');
  const play = await waitForState(page, (st) => st.scene === 'scroller_1' && st.heli, SLOW, 'the game from the keyboard');
  assert.equal((await soundState(page)).kind, 'worklet', 'the sound is played by the AudioWorklet');
  const from = (await waitFrames(page, 30)).heli;
  await page.keyboard.down(' ');
  await page.keyboard.down('ArrowLeft');
  const steered = await waitFrames(page, 45);
  await page.keyboard.up('ArrowLeft');
  await page.keyboard.up(' ');
  assert.ok(Math.abs(steered.heli[0] - from[0]) > 1, `the helicopter steers (${from} to ${steered.heli})`);
  assert.ok(findUi(steered, 'SCORE_text'), 'the HUD shows the score');
  if (shots) await page.screenshot({ path: `${shots}/firefox-play.png` });

  await setHidden(page, true);
  const hidden = await gameState(page);
  await new Promise((r) => setTimeout(r, 500));
  assert.equal((await gameState(page)).frame, hidden.frame, 'no frames while hidden');
  await setHidden(page, false);
  await waitForState(page, (st) => findUi(st, 'continue_button') && st.frame > hidden.frame, SLOW,
                     'the pause menu after the page was shown again');
  assert.ok(play.frame > title.frame);
  await page.close();
});

test('no page errors, console errors or game errors in Firefox', () => {
  assert.deepEqual(problems, []);
});
