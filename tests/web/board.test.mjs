// The page on a board of runs: rotorstorm-board serves the site itself
// (--web: the page's own server, so no address is typed), the player turns
// ONLINE BOARD on in the options, plays a run on HARD to its game over, and
// the board plays it again, finds it true and lists it; the title's WORLD
// view, fetched by the page, shows it.
//
//   RS_WEB_SITE  the site's folder; RS_BOARD  rotorstorm-board (scripts/web-test sets both)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { launchBrowser, openGame, gameState, waitForState, tap } from './game_page.mjs';

const site = process.env.RS_WEB_SITE;
const boardProgram = process.env.RS_BOARD;
const DESKTOP = { width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true };
const SLOW = 240000;  // ms: drawing in software is what takes the time

let browser, board, folder, origin;
const problems = [];

// The board on a free port of 127.0.0.1, with SQLite in a folder of its own.
function startBoard() {
  folder = mkdtempSync(join(tmpdir(), 'rs-board-web-'));
  board = spawn(boardProgram, ['--web', site, '--listen', '127.0.0.1:0', '--db', `sqlite:${folder}/board.db`,
                               '--verifiers', '1'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let said = '';
    board.stdout.on('data', (d) => {
      said += d;
      const m = said.match(/listening on 127\.0\.0\.1:(\d+)/);
      if (m) resolve(`http://127.0.0.1:${m[1]}`);
    });
    board.on('exit', (code) => reject(new Error(`rotorstorm-board ended (${code}): ${said}`)));
  });
}

before(async () => {
  assert.ok(site && boardProgram, 'RS_WEB_SITE or RS_BOARD is not set (run scripts/web-test)');
  origin = await startBoard();
  browser = await launchBrowser(puppeteer);
});
after(async () => {
  if (browser) await browser.close();
  if (board) board.kill('SIGTERM');
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const shown = (s, name, parent) => s.ui.find((e) => e.name === name && (!parent || e.parent === parent));

async function tapWhenShown(page, name, parent, what) {
  const s = await waitForState(page, (st) => shown(st, name, parent), SLOW, what);
  await tap(page, shown(s, name, parent));
}

test('a run played in the page served by the board is proven, ranked and listed in its WORLD view', async () => {
  const page = await openGame(browser, `${origin}/?attract-after=0`, DESKTOP, problems);
  await tapWhenShown(page, 'options_button', 'Canvas', 'the title');
  await tapWhenShown(page, 'toggle', 'board', 'the options');
  await waitForState(page, (s) => s.board.state !== 'off', SLOW, 'the online board on');
  await tapWhenShown(page, 'back_button', 'box', 'the options');
  // The options are gone before HARD is touched: a slow page would else take the touch there.
  await waitForState(page, (s) => !shown(s, 'back_button', 'box'), SLOW, 'the options to close');
  await tapWhenShown(page, 'hard', 'difficulty', 'the title again');
  await tapWhenShown(page, 'start_button', 'Canvas', 'the title');
  await waitForState(page, (s) => s.scene === 'scroller_1' && s.heli, SLOW, 'the game');
  // Fire held, standing still: on HARD a short run with some points.
  await page.keyboard.down('Space');
  const over = await waitForState(page, (s) => s.hp <= 0, SLOW, 'the game over');
  await page.keyboard.up('Space');
  const proven = await waitForState(page, (s) => s.board.state === 'verified', SLOW, 'the board to prove the run');
  assert.equal(proven.board.sent, 1);
  assert.equal(proven.board.proven, over.score, 'the board proved the score the page played');

  const listed = await (await fetch(`${origin}/api/board?period=day&difficulty=hard`)).json();
  assert.equal(listed.runs.length, 1, JSON.stringify(listed));
  assert.equal(listed.runs[0].score, over.score);
  assert.match(listed.runs[0].player, /^PILOT-[0-9A-F]{4}$/, 'the name made for a player who chose none');

  // The title of the next visit: its WORLD view, from the page's own server.
  await page.reload({ waitUntil: 'load' });
  await tapWhenShown(page, 'world_tab', 'BestRuns', 'the title after a reload');
  const row = `1. ${listed.runs[0].player}  ${over.score}`;
  await waitForState(page, (s) => (shown(s, 'text', 'row0') || {}).text?.startsWith(row), SLOW,
                     `the WORLD view's first row "${row}"`);
  const s = await gameState(page);
  assert.equal(s.board.rows, 1);
  // The page's requests to its board go on in the background: the reload
  // above and the close below cut off any still under way, which is no fault.
  await page.browserContext().close();
  assert.deepEqual(problems.filter((p) => !/\/api\/\S* failed: net::ERR_ABORTED$/.test(p)), []);
});
