// One game on both builds: the page's math is the desktop's bit for bit, a
// desktop run proves itself in the page and a page's run on the desktop, at
// a desktop's and a phone's screen size, and a run that does not shows
// where the builds part.
//
//   RS_WEB_URL   the served build; RS_NATIVE   the desktop program (scripts/web-test sets both)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { gunzipSync, gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { launchBrowser, openGame, waitForState, tap, findUi } from './game_page.mjs';
import { nativeProgram, native, nativeRecording, verifyInPage, verifyNatively, pageRecordings,
         explainDifference, pageWith, tempFolder } from './cross_platform.mjs';
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const url = process.env.RS_WEB_URL;
const DESKTOP = { width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true };
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const SLOW = 240000;  // ms: drawing in software is what takes the time

let browser;
const problems = [];

before(async () => {
  assert.ok(url, 'RS_WEB_URL is not set (run scripts/web-test)');
  assert.ok(nativeProgram, 'RS_NATIVE is not set (run scripts/web-test)');
  browser = await launchBrowser(puppeteer);
});
after(async () => {
  if (browser) await browser.close();
});

test('the page computes the desktop math table bit for bit', async () => {
  const page = await openGame(browser, url + '?attract-after=0', DESKTOP, problems);
  await page.waitForFunction(() => window.rotorstorm && window.rotorstorm.state(), { timeout: SLOW });
  const table = await page.evaluate(() => UTF8ToString(Module._rs_web_math_table()));
  const fixture = readFileSync(new URL('../fixtures/portable_math.txt', import.meta.url), 'utf8');
  const a = table.split('\n'), b = fixture.split('\n');
  const line = a.findIndex((l, i) => l !== b[i]);
  assert.equal(line, -1, `line ${line + 1}: the page's "${a[line]}", the desktop's "${b[line]}"`);
  assert.equal(a.length, b.length);
  await page.browserContext().close();
});

for (const [name, size] of [['desktop', ['--size', '1280x720']], ['phone', ['--size', '1170x2532', '--phone', '480']]]) {
  test(`a desktop bot run to its game over at ${name} size proves itself in the page`, async () => {
    // The first of a few seeds whose autopilot falls on HARD within 60,000 frames.
    let replay = null;
    for (let seed = 11; seed < 21 && !replay; ++seed) {
      const r = nativeRecording(['--scene', 'scroller_1', '--bot', '--seed', String(seed), '--difficulty', 'hard',
                                 '--until-game-over', '--frames', '60000', ...size]);
      if (/\n\d+ end -?\d+ (0|-\d+) [0-9a-f]+\n$/.test(gunzipSync(r).toString())) replay = r;
    }
    assert.ok(replay, 'a game over within 60,000 frames');
    const v = await verifyInPage(browser, url, replay);
    assert.ok(v.ok, await explainDifference(browser, url, replay, v.line));
    assert.match(v.line, /health (0|-\d+)$/, `the run ended in its game over: ${v.line}`);
  });
}

// The page's session ends after --frames: its recording is whole, end line and all.
async function recordInPage(viewport, query, play) {
  const page = await openGame(browser, url + query, viewport, problems);
  await waitForState(page, (s) => s.frame > 0, SLOW, 'the game');
  if (play) await play(page);
  await waitForState(page, (s) => s.platform.ended, SLOW, 'the end of the session');
  const [replay] = await pageRecordings(page);
  await page.browserContext().close();
  assert.ok(replay, 'the page recorded the session');
  return replay;
}

for (const [name, viewport] of [['desktop', DESKTOP], ['phone', PHONE]]) {
  test(`a bot run recorded in the page at ${name} size proves itself on the desktop`, async () => {
    const replay = await recordInPage(viewport, '?scene=scroller_1&bot&seed=5&frames=1500');
    const v = verifyNatively(replay);
    assert.ok(v.ok, v.line);
  });
}

test('a touch run in the page, turned on its side and back, proves itself on the desktop', async () => {
  const replay = await recordInPage(PHONE, '?frames=1800', async (page) => {
    // A while on the title first: the page shows no exit button, and the
    // desktop must play the title as the page had it.
    const title = await waitForState(page, (s) => s.scene === 'title' && s.frame > 130, SLOW, 'the title');
    await tap(page, findUi(title, 'start_button'));
    await waitForState(page, (s) => s.scene === 'scroller_1' && s.heli, SLOW, 'the game');
    const client = await page.createCDPSession();
    // Fly by a finger held on the ground, sliding left and right, then turn the phone.
    const drag = async (w, h) => {
      const points = [[0.3, 0.7], [0.7, 0.6], [0.5, 0.8], [0.2, 0.65]];
      await client.send('Input.dispatchTouchEvent',
                        { type: 'touchStart', touchPoints: [{ x: w * points[0][0], y: h * points[0][1], id: 1 }] });
      for (const [fx, fy] of points.slice(1)) {
        await new Promise((r) => setTimeout(r, 300));
        await client.send('Input.dispatchTouchEvent',
                          { type: 'touchMove', touchPoints: [{ x: w * fx, y: h * fy, id: 1 }] });
      }
      await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    await drag(PHONE.width, PHONE.height);
    await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width });
    await waitForState(page, (s) => s.platform.drawable[0] > s.platform.drawable[1], SLOW, 'the turned screen');
    await drag(PHONE.height, PHONE.width);
    await page.setViewport(PHONE);
    await waitForState(page, (s) => s.platform.drawable[0] < s.platform.drawable[1], SLOW, 'upright again');
    await drag(PHONE.width, PHONE.height);
  });
  const v = verifyNatively(replay);
  assert.ok(v.ok, v.line);
  assert.match(gunzipSync(replay).toString(), /\n\d+ size \d+ \d+\n/, 'the turns are in the replay');
});

// Fire held and no steering: a new player's first game, over soon.
const FIRE_HELD = '0 key space down\n';

test('a run that ended in the page proves itself after a reload; the one the page was hidden in stays unended', async () => {
  // A seed whose first game is over soon, found on the desktop.
  const dir = tempFolder();
  let seed = 0, over = 0;
  try {
    writeFileSync(join(dir, 'fire.txt'), FIRE_HELD);
    for (let s = 1; s <= 40 && !over; ++s) {
      const r = native(['--headless', '--scene', 'scroller_1', '--seed', String(s), '--difficulty', 'hard',
                        '--input', join(dir, 'fire.txt'),
                        '--until-game-over', '--frames', '3000', '--stats', '--data-dir', dir]);
      const stats = JSON.parse(r.stdout);
      if (stats.heli_HP <= 0) [seed, over] = [s, stats.frames];
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  assert.ok(over > 0, 'a game over within 3000 frames');
  // After it, Return on the game-over panel starts a second run.
  const script = FIRE_HELD + `${over + 240} key return down\n${over + 241} key return up\n`;
  const { page } = await pageWith(browser, url, { 'in.txt': Buffer.from(script) },
                                  `?scene=scroller_1&seed=${seed}&difficulty=hard&input=/store/in.txt`, problems);
  await waitForState(page, (s) => s.runs === 1 && s.frame > over + 600, SLOW,
                     'the first run in the table and the second under way');
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
    window.dispatchEvent(new Event('pagehide'));
  });
  await page.waitForFunction(() => !window.rotorstorm.saving(), { timeout: SLOW });
  const context = page.browserContext();
  await page.close();  // and gone, as a phone may close a hidden tab

  const again = await context.newPage();
  await again.goto(url + '?attract-after=0', { waitUntil: 'load' });
  const title = await waitForState(again, (s) => s.scene === 'title', SLOW, 'the title after the reload');
  assert.equal(title.runs, 1, 'the table kept the run');
  const [row] = await again.evaluate(() =>
    new TextDecoder().decode(FS.readFile('/store/runs.txt')).split('\n').slice(1, 2));
  const [, , , name, , end] = row.split(' ');
  const replay = Buffer.from(await again.evaluate((n) => Array.from(FS.readFile('/store/replays/' + n)), name));
  await context.close();

  const proofs = [['the desktop', verifyNatively(replay)], ['the page', await verifyInPage(browser, url, replay)]];
  for (const [where, v] of proofs) {
    assert.ok(v.ok, `${where}: ${v.line}`);
    assert.match(v.line, new RegExp(`verified to frame ${end}, its last end .*cut short at frame \\d+ after it, in a run that did not end`),
                 `${where}: the row's run is proven, the second one not ended: ${v.line}`);
  }
});

test('a run whose builds part is reported with the first frame and object that differ', async () => {
  // Played with the C library's math (as replays from before the portable
  // math are), the builds part: the browser's C library is not the desktop's.
  const replay = nativeRecording(['--scene', 'scroller_1', '--bot', '--seed', '3', '--frames', '1200']);
  const old = gzipSync(Buffer.from(gunzipSync(replay).toString().replace('\nmath portable\n', '\n')));
  const v = await verifyInPage(browser, url, old);
  assert.ok(!v.ok, 'in the page it differs');
  const why = await explainDifference(browser, url, old, v.line);
  assert.match(why, /first difference: frame \d+: (object \d+ \(.+\) )?\S+ desktop .+, browser .+/, why);
  console.log(why);
});

test('no page errors', () => {
  assert.deepEqual(problems, []);
});
