// The cross-check of make soak: ten-minute autopilot sessions of the
// shooter, one a seed, recorded by the desktop program and proven by the
// page; a session that does not verify is reported with the first frame
// and object where the two builds part. Exit status 1 if any fails.
//
//   RS_WEB_URL=... RS_NATIVE=... node tests/web/cross_check.mjs [SEEDS] [FRAMES]   (20, 36000)
import puppeteer from 'puppeteer-core';
import { launchBrowser } from './game_page.mjs';
import { nativeRecording, verifyInPage, explainDifference } from './cross_platform.mjs';

const url = process.env.RS_WEB_URL;
const seeds = Number(process.argv[2] || 20), frames = Number(process.argv[3] || 36000);
const browser = await launchBrowser(puppeteer);
let failed = 0;
try {
  for (let seed = 1; seed <= seeds; ++seed) {
    const size = seed % 2 ? ['--size', '1280x720'] : ['--size', '1170x2532', '--phone', '480'];
    const difficulty = ['easy', 'normal', 'hard'][seed % 3];  // each its enemies, drops and bosses
    const started = Date.now();
    const replay = nativeRecording(['--scene', 'scroller_1', '--bot', '--seed', String(seed), '--difficulty',
                                    difficulty, '--frames', String(frames), ...size]);
    const v = await verifyInPage(browser, url, replay);
    const took = ((Date.now() - started) / 1000).toFixed(1);
    if (v.ok) {
      console.log(`cross-check: seed ${seed} (${size[1]}, ${difficulty}): ${v.line} (${took} s)`);
    } else {
      ++failed;
      console.log(`cross-check: FAIL seed ${seed} (${size[1]}, ${difficulty}): ${await explainDifference(browser, url, replay, v.line)}`);
    }
  }
} finally {
  await browser.close();
}
console.log(`cross-check: ${seeds - failed} of ${seeds} sessions of ${frames} frames recorded on the desktop verified in the browser`);
process.exit(failed ? 1 : 0);
