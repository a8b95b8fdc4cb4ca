// One game on both builds: runs recorded by the desktop program proven in
// the page, runs recorded in the page proven by the desktop program, and,
// where they part, the first frame and object that differ.
//
//   RS_NATIVE   the desktop program (scripts/web-test sets it)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openGame } from './game_page.mjs';

export const nativeProgram = process.env.RS_NATIVE;
const SLOW = 120000;  // ms for anything a page does

// The desktop program with these arguments: its status and output.
export function native(args) {
  const r = spawnSync(nativeProgram, args, { encoding: 'utf8', maxBuffer: 1 << 28 });
  if (r.error) throw new Error(`${nativeProgram}: ${r.error.message}`);
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

export function tempFolder() {
  return mkdtempSync(join(tmpdir(), 'rs-cross-'));
}

// A page of the game whose data folder holds `files` ({name: bytes}), then
// opened at `query`: the page's program runs with them from its start.
export async function pageWith(browser, url, files, query, problems) {
  const page = await openGame(browser, url + '?attract-after=0', { width: 640, height: 360 }, problems);
  await page.waitForFunction(() => window.rotorstorm && window.rotorstorm.state(), { timeout: SLOW });
  await page.evaluate((all) => new Promise((done) => {
    for (const [name, bytes] of Object.entries(all)) FS.writeFile('/store/' + name, new Uint8Array(bytes));
    FS.syncfs(false, done);
  }), Object.fromEntries(Object.entries(files).map(([n, b]) => [n, [...b]])));
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(url + query, { waitUntil: 'load' });
  return { page, lines };
}

// The page's own headless verification of a replay: { ok, line }.
export async function verifyInPage(browser, url, replay) {
  const problems = [];  // a failed proof shows as the page's message
  const { page, lines } = await pageWith(browser, url, { 'proof.replay': replay },
                                         '?replay=/store/proof.replay&headless&verify', problems);
  const said = () => lines.find((l) => /^replay \/store\/proof\.replay: verified/.test(l)) ||
                     lines.find((l) => /rotorstorm: (error: )?replay /.test(l));
  const until = Date.now() + SLOW;
  while (!said() && Date.now() < until) await new Promise((r) => setTimeout(r, 100));
  await page.browserContext().close();
  const line = said() || `no verdict from the page in ${SLOW / 1000} s`;
  return { ok: /: verified/.test(line), line };
}

// The trace of a replay's frames [from, to) in the page, as text.
async function traceInPage(browser, url, replay, from, to) {
  const { page } = await pageWith(browser, url, { 'proof.replay': replay },
                                  `?replay=/store/proof.replay&headless&frames=${to}&trace=/store/t.jsonl&trace-from=${from}`, []);
  const text = await page.waitForFunction(() => {
    try {
      return typeof FS !== 'undefined' && window.rotorstorm && new TextDecoder().decode(FS.readFile('/store/t.jsonl'));
    } catch (e) {
      return false;
    }
  }, { timeout: SLOW, polling: 200 }).then((h) => h.jsonValue());
  await page.browserContext().close();
  return text;
}

function sameNumber(a, b) {
  return Math.fround(a) === Math.fround(b) || (Number.isNaN(a) && Number.isNaN(b));
}

// The first path inside two values where they differ (numbers as floats).
function differs(a, b, path) {
  if (typeof a === 'number' && typeof b === 'number') return sameNumber(a, b) ? null : path;
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null)) return path;
  if (a === null || typeof a !== 'object') return a === b ? null : path;
  const keys = Array.isArray(a) ? [...a.keys()] : [...new Set([...Object.keys(a), ...Object.keys(b)])];
  if (Array.isArray(a) && a.length !== b.length) return `${path}.length`;
  for (const k of keys) {
    const d = differs(a[k], b[k], `${path}${Array.isArray(a) ? `[${k}]` : `.${k}`}`);
    if (d) return d;
  }
  return null;
}

function valueAt(v, path) {
  for (const part of path.match(/[^.[\]]+/g) || []) v = v === undefined || v === null ? v : v[part];
  return JSON.stringify(v);
}

// Where two traces first part: "frame F, object N (name): field desktop X, browser Y".
export function firstDifference(desktopTrace, browserTrace) {
  const a = desktopTrace.trim().split('\n'), b = browserTrace.trim().split('\n');
  for (let i = 0; i < Math.min(a.length, b.length); ++i) {
    const x = JSON.parse(a[i]), y = JSON.parse(b[i]);
    const { objects: xo, ...xTop } = x, { objects: yo, ...yTop } = y;
    let d = differs(xTop, yTop, '');
    if (d) return `frame ${x.frame}: ${d.slice(1)} desktop ${valueAt(xTop, d)}, browser ${valueAt(yTop, d)}`;
    const byId = new Map(yo.map((o) => [o.id, o]));
    for (const o of xo) {
      const other = byId.get(o.id);
      if (!other) return `frame ${x.frame}: object ${o.id} (${o.name}) only on the desktop`;
      d = differs(o, other, '');
      if (d) {
        return `frame ${x.frame}: object ${o.id} (${o.name}) ${d.slice(1)} desktop ${valueAt(o, d)}, ` +
               `browser ${valueAt(other, d)}`;
      }
    }
    if (yo.length !== xo.length) return `frame ${x.frame}: ${yo.length} objects in the browser, ${xo.length} on the desktop`;
  }
  return a.length === b.length ? null : `the traces end apart (${a.length} and ${b.length} frames)`;
}

// A replay that does not verify in the page: where the two builds first
// part, from traces of the last stretch before the frame its proof names.
export async function explainDifference(browser, url, replay, verdict) {
  const m = /from frame (\d+) on/.exec(verdict) || /frame (\d+)/.exec(verdict);
  if (!m) return verdict;
  const to = Number(m[1]) + 1, from = Math.max(0, to - 61);
  const dir = tempFolder();
  try {
    writeFileSync(join(dir, 'proof.replay'), replay);
    const r = native(['--replay', join(dir, 'proof.replay'), '--headless', '--frames', String(to), '--trace',
                      join(dir, 't.jsonl'), '--trace-from', String(from), '--data-dir', dir]);
    if (r.status !== 0) return `${verdict}; the desktop trace failed: ${r.stderr}`;
    const browserTrace = await traceInPage(browser, url, replay, from, to);
    const where = firstDifference(readFileSync(join(dir, 't.jsonl'), 'utf8'), browserTrace);
    return `${verdict}; first difference: ${where || 'none in the traces'}`;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A replay file recorded by the desktop program: its bytes.
export function nativeRecording(args) {
  const dir = tempFolder();
  try {
    const file = join(dir, 'run.replay');
    const r = native([...args, '--headless', '--data-dir', dir, '--record', file]);
    if (r.status !== 0) throw new Error(`${nativeProgram} ${args.join(' ')}: exit ${r.status}: ${r.stderr}`);
    return readFileSync(file);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The desktop program's verification of a replay's bytes: { ok, line }.
export function verifyNatively(replay) {
  const dir = tempFolder();
  try {
    writeFileSync(join(dir, 'run.replay'), replay);
    const r = native(['--replay', join(dir, 'run.replay'), '--headless', '--verify', '--data-dir', dir]);
    const line = (r.status === 0 ? r.stdout : r.stderr).trim().replaceAll(dir + '/', '');
    return { ok: r.status === 0, line };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The replays a page recorded into its data folder, newest last.
export async function pageRecordings(page) {
  const files = await page.evaluate(() =>
    FS.readdir('/store/replays').filter((n) => n.endsWith('.replay')).sort()
      .map((n) => Array.from(FS.readFile('/store/replays/' + n))));
  return files.map((b) => Buffer.from(b));
}
