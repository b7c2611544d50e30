// The modern pages as Lighthouse judges them, in Debian's Chromium: the index
// page and an album page of a site with every option on, served over HTTP,
// with the phone and the desktop settings. Every category must score 1 (its best of
// up to three runs: performance is timed on a machine other tests may load).
//
// MUSALBUM_BUILD names the musalbum-build program. Run by ctest.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import * as chromeLauncher from 'chrome-launcher';
import { ALL_OPTIONS, makeSite, serve } from './fixture.mjs';

const build = process.env.MUSALBUM_BUILD;
const CHROME = '/usr/bin/chromium';
const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];

let work;
let server;
let base;

before(async () => {
  assert.ok(build && fs.existsSync(build), 'MUSALBUM_BUILD must name musalbum-build');
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'musalbum-lighthouse-'));
  makeSite(build, work, 'site', ALL_OPTIONS, ['--full']);
  ({ server, base } = await serve(work));
});

after(() => {
  server?.close();
  if (work)
    fs.rmSync(work, { recursive: true, force: true });
});

// The audits that cost a category points, with what Lighthouse saw.
function shortfalls(lhr) {
  const out = [];
  for (const id of CATEGORIES) {
    for (const ref of lhr.categories[id].auditRefs) {
      const audit = lhr.audits[ref.id];
      if (ref.weight > 0 && audit.score !== null && audit.score < 1)
        out.push(`${id}/${ref.id}: ${audit.score} ${audit.displayValue || ''}`);
    }
  }
  return out;
}

test('Lighthouse scores 1 in every category', async (t) => {
  if (!fs.existsSync(CHROME)) {
    t.skip(`${CHROME} is not installed (scripts/install-deps.sh installs it)`);
    return;
  }
  const chrome = await chromeLauncher.launch({
    chromePath: CHROME,
    chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  try {
    const found = [];
    for (const [preset, config] of [['phone', undefined], ['desktop', desktopConfig]]) {
      for (const page of ['index.htm', 'tracks0_0.htm']) {
        // Performance is timed on this machine, which the other tests may be loading:
        // a page gets up to three runs and each category its best score of them.
        const best = Object.fromEntries(CATEGORIES.map((id) => [id, 0]));
        for (let run = 1; run <= 3 && Object.values(best).some((score) => score !== 1); ++run) {
          const result = await lighthouse(`${base}/site/${page}`,
            { port: chrome.port, logLevel: 'error', onlyCategories: CATEGORIES }, config);
          if (result.lhr.runtimeError) {
            found.push(`${preset} ${page}: ${result.lhr.runtimeError.message}`);
            break;
          }
          const scores = Object.fromEntries(CATEGORIES.map((id) => [id, result.lhr.categories[id].score]));
          t.diagnostic(`${preset} ${page} run ${run}: ${JSON.stringify(scores)}`);
          for (const s of shortfalls(result.lhr))
            t.diagnostic(`  ${s}`);
          for (const id of CATEGORIES)
            best[id] = Math.max(best[id], scores[id] ?? 0);
        }
        for (const [id, score] of Object.entries(best)) {
          if (score !== 1)
            found.push(`${preset} ${page} ${id}: ${score}`);
        }
      }
    }
    assert.deepEqual(found, []);
  } finally {
    await chrome.kill();
  }
});
