// The web album as a visitor meets it, in Debian's Chromium and Firefox ESR:
// served over HTTP (no charset sent, as common servers do) and from disk, on a
// wide screen, on a phone, by keyboard, and checked by axe.
//
// MUSALBUM_BUILD names the musalbum-build program. Run by ctest.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const build = process.env.MUSALBUM_BUILD;
const BROWSERS = [
  { name: 'chromium', browser: 'chrome', executablePath: '/usr/bin/chromium' },
  { name: 'firefox', browser: 'firefox', executablePath: '/usr/bin/firefox-esr' },
];
const WCAG = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

let work;
let server;
let base;

// One site folder per option set, each with its own copy of the music.
function makeSite(name, options, made = []) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  execFileSync('python3', [path.join(here, 'make_site.py'), dir, ...made]);
  execFileSync(build, [path.join(dir, 'album.mal'), path.join(dir, 'index.htm'), '--lang', 'ru', ...options]);
  return dir;
}

before(() => {
  assert.ok(build && fs.existsSync(build), 'MUSALBUM_BUILD must name musalbum-build');
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'musalbum-browser-'));
  fs.chmodSync(work, 0o755);  // VLC runs as another user when the tests run as root
  makeSite('classic', []);
  makeSite('modern', ['--modern-pages', 'on', '--player', 'on', '--extended-playlists', 'on']);
  makeSite('windows', [], ['--windows']);
  // Like python3 -m http.server, Apache and nginx by default: a type without a charset.
  server = http.createServer((req, res) => {
    const file = path.join(work, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(work) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const types = { '.htm': 'text/html', '.gif': 'image/gif', '.js': 'text/javascript', '.wav': 'audio/wav',
      '.m3u': 'audio/x-mpegurl', '.m3u8': 'audio/x-mpegurl' };
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    base = `http://127.0.0.1:${server.address().port}`;
    resolve();
  }));
});

after(() => {
  server?.close();
  if (work)
    fs.rmSync(work, { recursive: true, force: true });
});

async function launch(b) {
  const options = { browser: b.browser, executablePath: b.executablePath, headless: true };
  if (b.browser === 'chrome') {
    options.args = ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
  } else {
    options.extraPrefsFirefox = { 'media.autoplay.default': 0 };
  }
  return puppeteer.launch(options);
}

async function axe(frame) {
  await frame.evaluate(axeSource);
  return frame.evaluate(async (tags) => {
    const r = await window.axe.run(document, { runOnly: { type: 'tag', values: tags }, iframes: false });
    return r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }, WCAG);
}

// The songs the page's player starts, in order (short songs follow one another fast).
function recordPlays(frame) {
  return frame.evaluate(() => {
    const audio = document.getElementById('musalbum-player');
    window.musalbumPlayed = [];
    audio.addEventListener('play', () => window.musalbumPlayed.push(audio.currentSrc));
  });
}

async function firstPlayed(frame) {
  await frame.waitForFunction(() => window.musalbumPlayed.length > 0, { timeout: 10000 });
  return frame.evaluate(() => window.musalbumPlayed[0]);
}

function sitePages(dir) {
  return fs.readdirSync(path.join(work, dir)).filter((f) => f.endsWith('.htm')).sort();
}

for (const b of BROWSERS) {
  test(b.name, async (t) => {
    if (!fs.existsSync(b.executablePath)) {
      t.skip(`${b.executablePath} is not installed (scripts/install-deps.sh installs it)`);
      return;
    }
    const browser = await launch(b);
    try {
      await t.test('over HTTP, Cyrillic names read right', async () => {
        const page = await browser.newPage();
        for (const [dir, file] of [['classic', 'list.htm'], ['classic', 'tracks1_0.htm'], ['classic', 'head.htm'],
          ['modern', 'index.htm']]) {
          await page.goto(`${base}/${dir}/${file}`);
          const text = await page.evaluate(() => document.body.innerText);
          assert.match(text, /Ансамбль «Рассвет»|Утренние песни|Первый луч|Музыка/, `${dir}/${file}: ${text}`);
          assert.equal(await page.evaluate(() => document.characterSet), 'UTF-8', `${dir}/${file}`);
        }
        await page.close();
      });

      await t.test('an album file made on Windows: names read right, every song plays', async () => {
        const page = await browser.newPage();
        for (const origin of [base, 'file://' + work]) {
          for (const file of ['tracks0_0.htm', 'tracks0_1.htm', 'tracks1_0.htm']) {
            await page.goto(`${origin}/windows/${file}`);
            const songs = await page.$$eval('a[href$=".wav"]', (as) => as.map((a) => a.href));
            assert.ok(songs.length > 0, `${origin} ${file}`);
            for (const song of songs) {
              const ok = await page.evaluate((src) => new Promise((resolve) => {
                const audio = new Audio(src);
                audio.addEventListener('canplay', () => resolve(true));
                audio.addEventListener('error', () => resolve(false));
              }), song);
              assert.ok(ok, `${origin} ${file}: ${song}`);
            }
          }
          await page.goto(`${origin}/windows/tracks1_0.htm`);
          assert.match(await page.evaluate(() => document.body.innerText), /Первый луч/, origin);
        }
        await page.close();
      });

      await t.test('song links and the list use the frames\' fonts', async () => {
        const page = await browser.newPage();
        for (const origin of [base, 'file://' + work]) {
          await page.goto(`${origin}/classic/tracks0_0.htm`);
          const song = await page.$eval('a[href$=".wav"]', (a) => {
            const s = getComputedStyle(a);
            return [s.fontFamily, s.fontSize];
          });
          assert.match(song[0], /DejaVu Serif/, origin);
          assert.equal(song[1], '13px', origin);
          await page.goto(`${origin}/classic/list.htm`);
          const artist = await page.$eval('a[name]', (a) => getComputedStyle(a).fontFamily);
          assert.match(artist, /DejaVu Sans Mono/, origin);
        }
        await page.close();
      });

      await t.test('modern pages: no axe violations', async () => {
        const page = await browser.newPage();
        const found = [];
        for (const file of sitePages('modern')) {
          await page.goto(`${base}/modern/${file}`);
          for (const v of await axe(page.mainFrame()))
            found.push(`${file} ${v}`);
        }
        assert.deepEqual(found, []);
        await page.close();
      });

      await t.test('modern pages on a phone', async () => {
        const page = await browser.newPage();
        const touch = b.browser === 'chrome';
        await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: touch, hasTouch: touch });
        const press = (selector) => (touch ? page.tap(selector) : page.click(selector));
        await page.goto(`${base}/modern/index.htm`);
        const layout = await page.evaluate(() => {
          const small = [];
          const low = [];
          for (const e of document.querySelectorAll('nav summary, nav a')) {
            const r = e.getBoundingClientRect();
            if (parseFloat(getComputedStyle(e).fontSize) < 14)
              small.push(e.textContent);
            // Album links show once their artist is opened: measure the artists only here.
            if (r.height > 0 && r.height < 44 && !e.closest('footer'))
              low.push(e.textContent);
          }
          return { wide: document.documentElement.scrollWidth > document.documentElement.clientWidth, small, low };
        });
        assert.deepEqual(layout, { wide: false, small: [], low: [] });
        await press('#art1 > summary');
        assert.equal(await page.$eval('#art1', (d) => d.open), true);
        const albumHeight = await page.$eval('#art1 li a', (a) => a.getBoundingClientRect().height);
        assert.ok(albumHeight >= 44, `album link ${albumHeight} px high`);
        await Promise.all([page.waitForNavigation(), press('#art1 a[href="tracks1_0.htm"]')]);
        assert.match(page.url(), /\/modern\/tracks1_0\.htm$/);
        const album = await page.evaluate(() => ({
          songs: [...document.querySelectorAll('.songs a')].map((a) => a.textContent),
          wide: document.documentElement.scrollWidth > document.documentElement.clientWidth,
          fontSize: parseFloat(getComputedStyle(document.querySelector('.songs a')).fontSize),
        }));
        assert.deepEqual(album.songs, ['1. Первый луч', '2. Роса на траве']);
        assert.equal(album.wide, false);
        assert.ok(album.fontSize >= 14, `song text ${album.fontSize} px`);
        await Promise.all([page.waitForNavigation(), press('.back a')]);
        assert.match(page.url(), /\/modern\/index\.htm#art1$/);
        assert.equal(await page.$eval('#art1', (d) => d.open), true);
        await page.close();
      });

      await t.test('modern pages by keyboard alone', async () => {
        const page = await browser.newPage();
        await page.setViewport({ width: 1280, height: 900 });
        await page.goto(`${base}/modern/index.htm`);
        // Tab to the second artist's toggle; focus must show.
        let focused;
        for (let i = 0; i < 10; i++) {
          await page.keyboard.press('Tab');
          focused = await page.evaluate(() => {
            const e = document.activeElement;
            const s = getComputedStyle(e);
            return { tag: e.tagName, text: e.textContent, outline: s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) > 0 };
          });
          if (focused.tag === 'SUMMARY' && focused.text === 'Ансамбль «Рассвет»')
            break;
        }
        assert.equal(focused.text, 'Ансамбль «Рассвет»');
        assert.equal(focused.outline, true, 'focus is visible');
        await page.keyboard.press('Enter');
        assert.equal(await page.$eval('#art1', (d) => d.open), true);
        await page.keyboard.press(' ');
        assert.equal(await page.$eval('#art1', (d) => d.open), false, 'Space closes');
        await page.keyboard.press(' ');
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.getAttribute('href')), 'tracks1_0.htm');
        const frame = await (await page.$('iframe[name=album]')).contentFrame();
        await Promise.all([frame.waitForNavigation(), page.keyboard.press('Enter')]);
        assert.match(frame.url(), /tracks1_0\.htm$/);
        // On into the album area: the player's buttons, then the songs.
        for (let i = 0; i < 15; i++) {
          await page.keyboard.press('Tab');
          const href = await frame.evaluate(() => document.activeElement && document.activeElement.getAttribute('href'));
          if (href && href.endsWith('.wav'))
            break;
        }
        assert.match(await frame.evaluate(() => document.activeElement.getAttribute('href') || ''), /01%20/);
        await recordPlays(frame);
        await page.keyboard.press('Enter');
        assert.match(await firstPlayed(frame), /01%20%D0%9F%D0%B5%D1%80%D0%B2%D1%8B%D0%B9%20%D0%BB%D1%83%D1%87\.wav$/);
        const labels = await frame.$$eval('.musalbum-bar button', (bs) => bs.map((x) => x.getAttribute('aria-label')));
        assert.deepEqual(labels, ['Предыдущая композиция', 'Следующая композиция']);
        await page.close();
      });

      await t.test('modern pages: Play all plays in the page, playlists linked', async () => {
        const page = await browser.newPage();
        await page.goto(`${base}/modern/tracks0_0.htm`);
        await recordPlays(page.mainFrame());
        await page.click('a.musalbum-play-all');
        assert.match(await firstPlayed(page.mainFrame()), /01%20Dawn%20chorus\.wav$/);
        assert.match(page.url(), /tracks0_0\.htm$/, 'stays on the page');
        await page.goto(`${base}/modern/index.htm`);
        const links = await page.$$eval('nav a', (as) => as.map((a) => a.getAttribute('href')));
        for (const want of ['artist0.m3u8', 'artist1.m3u8', 'all.m3u8'])
          assert.ok(links.includes(want), want);
        await page.close();
      });
    } finally {
      await browser.close();
    }
  });
}

// The playlists in real players: every entry of every .m3u8 must open, from disk
// and over HTTP. mpv takes an entry of a local playlist as a literal path, so
// from disk it cannot open a name whose '#', '%' or '?' the playlist encodes (the
// encoding is what keeps those entries working over HTTP and in VLC). The test
// server sends .m3u8 as audio/x-mpegurl: VLC takes a playlist sent as
// application/vnd.apple.mpegurl (the type python's http.server and nginx give
// .m3u8) for a live stream's and plays none of its entries.
function entries(file) {
  return fs.readFileSync(file, 'utf8').split(/\r?\n/).filter((l) => l && !l.startsWith('#'));
}

// Asynchronous: the players fetch from this process's own HTTP server.
function run(program, args) {
  let argv = [program, ...args];
  if (program === 'cvlc' && process.getuid() === 0)  // VLC refuses to run as root
    argv = ['setpriv', '--reuid=nobody', '--regid=nogroup', '--clear-groups', 'env', `HOME=${work}`, ...argv];
  return new Promise((resolve) => {
    execFile(argv[0], argv.slice(1), { encoding: 'utf8', timeout: 60000, maxBuffer: 64 << 20 },
      (error, stdout, stderr) => resolve((stdout || '') + (stderr || '')));
  });
}

// The entries a player opened and those it failed to open, as it names them.
async function play(program, playlist) {
  if (program === 'mpv') {
    const out = await run('mpv', ['--no-config', '--ao=null', '--vo=null', '--msg-level=all=info', playlist]);
    const failed = [...out.matchAll(/^Failed to open (.*)\.$/gm)].map((m) => m[1]);
    const played = [...out.matchAll(/^Playing: (.*)$/gm)].map((m) => m[1]).filter((p) => p !== playlist);
    return { opened: played.filter((p) => !failed.includes(p)), failed };
  }
  const out = await run('cvlc', ['-I', 'dummy', '--play-and-exit', '--aout', 'dummy', '--vout', 'dummy', '-vv', playlist]);
  const opened = [...out.matchAll(/`([^']*)' successfully opened/g)].map((m) => m[1]).filter((u) => u.endsWith('.wav'));
  const failed = [...out.matchAll(/unable to open the MRL '([^']*)'/g)].map((m) => m[1]);
  return { opened, failed };
}

for (const player of ['mpv', 'cvlc']) {
  test(`playlists in ${player}`, async (t) => {
    const found = (await run('sh', ['-c', `command -v ${player}`])).trim();
    if (!found) {
      t.skip(`${player} is not installed (scripts/install-deps.sh installs it)`);
      return;
    }
    const dir = path.join(work, 'modern');
    const lists = fs.readdirSync(dir).filter((f) => f.endsWith('.m3u8')).sort();
    assert.ok(lists.includes('all.m3u8'));
    for (const list of lists) {
      const want = entries(path.join(dir, list));
      assert.ok(want.length > 0, list);
      for (const where of [path.join(dir, list), `${base}/modern/${list}`]) {
        const { opened, failed } = await play(player, where);
        const cannot = player === 'mpv' && !where.startsWith('http') ? want.filter((e) => /%2[35]|%3F/.test(e)) : [];
        assert.equal(opened.length, want.length - cannot.length, `${where}: opened ${opened.join(' | ')}`);
        assert.equal(failed.length, cannot.length, `${where}: failed ${failed.join(' | ')}`);
        for (const e of cannot)
          assert.ok(failed.some((f) => f.endsWith(e)), `${where}: ${e}`);
      }
    }
  });
}
