// The browser build's frame figures (a benchmark, not a test): frames drawn
// a second on the page, steps a second, and the game's own milliseconds a
// drawn frame (events, its steps, draw calls; not the software rasteriser's
// time), for the title and for play with the autopilot, at 1280x720 in
// headless Chromium.
// Prints `name: value unit` lines as scripts/bench does.
import puppeteer from 'puppeteer-core';
import { launchBrowser, openGame, waitForState } from './game_page.mjs';

const url = process.env.RS_WEB_URL;
const SECONDS = 5;
const problems = [];

function figure(name, value, unit) {
  console.log(`${name}: ${Number(value.toPrecision(4))} ${unit}`);
}

async function measure(browser, name, query, ready) {
  const page = await openGame(browser, url + query, { width: 1280, height: 720 }, problems);
  const first = await waitForState(page, ready, 30000, name);
  await new Promise((r) => setTimeout(r, SECONDS * 1000));
  const last = await waitForState(page, () => true, 1000, name);
  const a = first.platform, b = last.platform;
  const frames = b.frames - a.frames;
  figure(`web_${name}_fps`, frames / (b.seconds - a.seconds), 'frames/s');
  figure(`web_${name}_work_per_frame`, (1000 * (b.work_seconds - a.work_seconds)) / frames, 'ms');
  // Drawing slowly, the page takes the missing steps before each drawing.
  figure(`web_${name}_steps_per_second`, (b.steps - a.steps) / (b.seconds - a.seconds), 'steps/s');
  figure(`web_${name}_steps_per_frame`, (b.steps - a.steps) / frames, 'x');
  figure(`web_${name}_animation_frames_per_frame`, (b.animation_frames - a.animation_frames) / frames, 'x');
  if (last.inline_load_ms > 0) figure(`web_${name}_inline_scene_load`, last.inline_load_ms, 'ms');
  await page.close();
}

const browser = await launchBrowser(puppeteer);
try {
  await measure(browser, 'title', '', (s) => s.scene === 'title' && s.frame > 60);
  await measure(browser, 'scroller_1', '?bot&scene=loading',
                (s) => s.scene === 'scroller_1' && s.frame > 60);
} finally {
  await browser.close();
}
for (const p of problems) console.log(`web: ${p}`);
