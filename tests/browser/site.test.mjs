// The web album as a visitor meets it, in Debian's Chromium and Firefox ESR:
// served over HTTP (no charset sent, as common servers do) and from disk, on a
// wide screen, on a phone, in the program's preview window, by keyboard, light
// and dark, and checked by axe.
//
// MUSALBUM_BUILD names the musalbum-build program. Run by ctest. With
// MUSALBUM_SHOTS naming a folder, screenshots of the full site go there.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { ALL_OPTIONS, makeSite as makeSiteIn, serve } from './fixture.mjs';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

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

function makeSite(name, options, made = [], lang = 'ru') {
  return makeSiteIn(build, work, name, options, made, lang);
}

before(async () => {
  assert.ok(build && fs.existsSync(build), 'MUSALBUM_BUILD must name musalbum-build');
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'musalbum-browser-'));
  fs.chmodSync(work, 0o755);  // VLC runs as another user when the tests run as root
  makeSite('classic', []);
  makeSite('modern', ['--modern-pages', 'on', '--player', 'on', '--extended-playlists', 'on']);
  makeSite('windows', [], ['--windows']);
  makeSite('full', ALL_OPTIONS, ['--full']);
  makeSite('full-en', ALL_OPTIONS, ['--full'], 'en');
  // Like python3 -m http.server, Apache and nginx by default: a type without a charset.
  return serve(work).then((served) => {
    server = served.server;
    base = served.base;
  });
});

after(() => {
  server?.close();
  if (work)
    fs.rmSync(work, { recursive: true, force: true });
});

// scheme: Firefox's colour scheme, fixed for the browser's life ('dark' or
// none); Chromium's is set per page (setScheme).
async function launch(b, scheme) {
  const options = { browser: b.browser, executablePath: b.executablePath, headless: true };
  if (b.browser === 'chrome') {
    options.args = ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
  } else {
    options.extraPrefsFirefox = { 'media.autoplay.default': 0 };
    if (scheme === 'dark')
      Object.assign(options.extraPrefsFirefox, { 'layout.css.prefers-color-scheme.content-override': 0,
        'ui.systemUsesDarkTheme': 1 });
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


// The visitor's screens: a phone, a desktop, and the program's preview window.
const VIEWS = [
  { name: 'phone', width: 390, height: 844, mobile: true },
  { name: 'desktop', width: 1280, height: 800 },
  { name: 'preview', width: 812, height: 612 },
];

async function viewPage(browser, b, view) {
  const page = await browser.newPage();
  const touch = b.browser === 'chrome' && !!view.mobile;
  await page.setViewport({ width: view.width, height: view.height, deviceScaleFactor: 1, isMobile: touch,
    hasTouch: touch });
  return page;
}

async function setScheme(page, scheme) {
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
}

// A page in the colour scheme: Chromium emulates it, Firefox (whose WebDriver
// BiDi has no such emulation) runs a second browser set dark.
function schemes(browser, b) {
  let dark = null;
  return {
    async page(view, scheme) {
      if (b.browser === 'chrome') {
        const page = await viewPage(browser, b, view);
        await setScheme(page, scheme);
        return page;
      }
      if (scheme === 'light')
        return viewPage(browser, b, view);
      dark ??= await launch(b, 'dark');
      return viewPage(dark, b, view);
    },
    async close() {
      await dark?.close();
    },
  };
}

// Waits until check() holds, polling: navigations made by a page's own script
// leave nothing to wait on.
async function until(check, what, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value)
      return value;
    assert.ok(Date.now() < end, `waited for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The album frame of an index page once it shows page (a file name).
async function albumFrame(page, file) {
  return until(() => page.frames().find((f) => f !== page.mainFrame() && f.url().endsWith('/' + file)),
    `the album area showing ${file}`);
}

// What a visitor may meet in a document: text under 16 px, targets under 44 px
// (links inside a sentence aside), a page wider than the screen.
function measure() {
  for (const d of document.querySelectorAll('details'))
    d.open = true;
  const shown = (e) => {
    const r = e.getBoundingClientRect();
    return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden' && !e.closest('.vh');
  };
  const small = [];
  const low = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const e = n.parentElement;
    if (!n.textContent.trim() || !shown(e))
      continue;
    const size = parseFloat(getComputedStyle(e).fontSize);
    if (size < 16)
      small.push(`${e.tagName} "${n.textContent.trim().slice(0, 30)}" ${size}px`);
  }
  for (const e of document.querySelectorAll('a[href], button, summary')) {
    if (!shown(e) || e.closest('footer p'))
      continue;
    const r = e.getBoundingClientRect();
    if (r.height < 43.5 || (e.tagName === 'BUTTON' && r.width < 43.5))
      low.push(`${e.tagName} "${e.textContent.trim().slice(0, 30)}" ${r.width}x${r.height}`);
  }
  const doc = document.documentElement;
  for (const d of document.querySelectorAll('details'))
    d.open = false;
  return { sideways: doc.scrollWidth > doc.clientWidth + 1, small, low };
}

// The songs that started to sound, in order (a song that fails to load never does).
function recordStarts(frame) {
  return frame.evaluate(() => {
    const audio = document.getElementById('musalbum-player');
    window.musalbumStarted = [];
    audio.addEventListener('playing', () => window.musalbumStarted.push(decodeURIComponent(audio.currentSrc)));
  });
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
    const colours = schemes(browser, b);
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
            if (parseFloat(getComputedStyle(e).fontSize) < 16)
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
          songs: [...document.querySelectorAll('.songs li')].map((li) =>
            [li.querySelector('.no').textContent, li.querySelector('a.song').textContent]),
          wide: document.documentElement.scrollWidth > document.documentElement.clientWidth,
          fontSize: parseFloat(getComputedStyle(document.querySelector('.songs a')).fontSize),
        }));
        assert.deepEqual(album.songs, [['1', 'Первый луч'], ['2', 'Роса на траве']]);
        assert.equal(album.wide, false);
        assert.ok(album.fontSize >= 16, `song text ${album.fontSize} px`);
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
        assert.deepEqual([labels[0], labels[2]], ['Предыдущая композиция', 'Следующая композиция']);
        assert.ok(['Играть', 'Пауза'].includes(labels[1]), labels[1]);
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

      await t.test('full site: no axe violations on any page, light or dark', async () => {
        const found = [];
        for (const scheme of ['light', 'dark']) {
          const page = await colours.page(VIEWS[1], scheme);
          assert.equal(await page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches), scheme === 'dark');
          for (const dir of ['full', 'full-en']) {
            for (const file of sitePages(dir)) {
              await page.goto(`${base}/${dir}/${file}`);
              for (const v of await axe(page.mainFrame()))
                found.push(`${scheme} ${dir}/${file} ${v}`);
            }
          }
          await page.close();
        }
        assert.deepEqual(found, []);
      });

      for (const view of VIEWS) {
        await t.test(`full site at ${view.width}x${view.height}: text, targets, layout, the player bar`, async () => {
          const page = await viewPage(browser, b, view);
          const problems = [];
          const check = async (frame, where) => {
            const m = await frame.evaluate(measure);
            if (m.sideways)
              problems.push(`${where}: sideways scroll`);
            for (const s of m.small)
              problems.push(`${where}: small text ${s}`);
            for (const l of m.low)
              problems.push(`${where}: small target ${l}`);
          };
          await page.goto(`${base}/full/index.htm`);
          await check(page.mainFrame(), 'index');
          // The 40 songs, by the album's own address.
          await page.goto(`${base}/full/index.htm#album-2-0`);
          let album;
          if (view.mobile) {
            await until(() => page.url().endsWith('/full/tracks2_0.htm'), 'the album as a page of its own');
            await page.waitForSelector('.songs');
            album = page.mainFrame();
            const cover = await album.evaluate(() => {
              const c = document.querySelector('.cover').getBoundingClientRect();
              const s = document.querySelector('.tracks').getBoundingClientRect();
              return c.bottom <= s.top + 1;
            });
            assert.ok(cover, 'on a phone the cover stands above the songs');
          } else {
            album = await albumFrame(page, 'tracks2_0.htm');
            await album.waitForSelector('.songs');
            const wide = await page.evaluate(() => {
              const n = document.querySelector('nav').getBoundingClientRect();
              const f = document.querySelector('iframe').getBoundingClientRect();
              return f.width > 0 && n.right <= f.left + 1;
            });
            assert.ok(wide, 'the list beside the album area');
            const beside = await album.evaluate(() => {
              const c = document.querySelector('.cover').getBoundingClientRect();
              const s = document.querySelector('.tracks').getBoundingClientRect();
              return c.right <= s.left + 1 && c.width > 100;
            });
            assert.ok(beside, 'the cover beside the songs');
          }
          await check(album, 'album');
          // The last of the 40 songs plays; the bar and its row stay in sight.
          await recordStarts(album);
          await album.click('.songs li:last-child a.song');
          await until(() => album.evaluate(() => window.musalbumStarted.some((s) => s.endsWith('40 Track.wav'))),
            'song 40 to play');
          const bar = await album.evaluate(() => {
            const r = document.querySelector('.musalbum-bar').getBoundingClientRect();
            const row = document.querySelector('.songs li:last-child').getBoundingClientRect();
            const buttons = [...document.querySelectorAll('.musalbum-bar button')].map((x) => {
              const q = x.getBoundingClientRect();
              return [x.getAttribute('aria-label'), q.width >= 44 && q.height >= 44];
            });
            return {
              inSight: r.top >= 0 && r.bottom <= document.documentElement.clientHeight + 0.5 && r.height > 0 &&
                r.width >= document.documentElement.clientWidth - 1,
              rowInSight: row.top >= 0 && row.bottom <= r.top + 1,
              playing: !document.getElementById('musalbum-player').paused,
              title: document.querySelector('.now-title').textContent,
              buttons,
            };
          });
          assert.deepEqual(bar, {
            inSight: true, rowInSight: true, playing: true, title: 'Track 40',
            buttons: [['Предыдущая композиция', true], ['Пауза', true], ['Следующая композиция', true]],
          });
          assert.deepEqual(problems, []);
          await page.close();
        });
      }

      await t.test('full site: an album\'s address opens it; Back and Forward step through albums', async () => {
        for (const origin of [base, 'file://' + work]) {
          const page = await viewPage(browser, b, VIEWS[1]);
          await page.goto(`${origin}/full/index.htm#album-1-0`);
          await albumFrame(page, 'tracks1_0.htm');
          assert.equal(await page.$eval('a[aria-current]', (a) => a.getAttribute('href')), 'tracks1_0.htm');
          await page.click('#art0 > summary');
          await page.click('#art0 a[href="tracks0_0.htm"]');
          await until(() => page.url().endsWith('#album-0-0'), 'the address to name the album', 5000);
          await albumFrame(page, 'tracks0_0.htm');
          await page.goBack();
          await until(() => page.url().endsWith('#album-1-0'), 'Back', 5000);
          await albumFrame(page, 'tracks1_0.htm');
          await page.goForward();
          await until(() => page.url().endsWith('#album-0-0'), 'Forward', 5000);
          await albumFrame(page, 'tracks0_0.htm');
          await page.close();
        }
      });

      await t.test('full site: a song whose file is missing is marked and playback goes on', async () => {
        for (const origin of [base, 'file://' + work]) {
          const page = await browser.newPage();
          await page.goto(`${origin}/full/tracks0_1.htm`);
          await recordStarts(page.mainFrame());
          await page.click('a.musalbum-play-all');
          const started = await until(() => page.evaluate(() =>
            (window.musalbumStarted.length >= 2 ? window.musalbumStarted : null)), 'the third song', 15000);
          assert.deepEqual(started.map((s) => s.replace(/.*\//, '')), ['01 First.wav', '03 Third.wav'], origin);
          const lost = await page.$eval('.songs li:nth-child(2)', (li) => ({
            failed: li.classList.contains('failed'), playing: li.classList.contains('playing'),
            note: li.querySelector('.failed-note')?.textContent }));
          assert.deepEqual(lost, { failed: true, playing: false, note: '(не удалось воспроизвести)' }, origin);
          await page.close();
        }
      });

      await t.test('full site: Space plays and pauses when no control has focus', async () => {
        const page = await browser.newPage();
        await page.goto(`${base}/full/tracks2_0.htm`);
        await page.click('h1');
        const state = () => page.$eval('#musalbum-player', (a) => a.paused);
        await page.keyboard.press(' ');
        await until(async () => !(await state()), 'Space to play');
        await page.keyboard.press(' ');
        await until(async () => await state(), 'Space to pause');
        // In the position slider the keys are the slider's.
        await page.focus('.musalbum-bar input');
        await page.keyboard.press(' ');
        assert.equal(await state(), true);
        await page.close();
      });

      if (process.env.MUSALBUM_SHOTS) {
        await t.test('screenshots', async () => {
          const shots = process.env.MUSALBUM_SHOTS;
          fs.mkdirSync(shots, { recursive: true });
          for (const dir of ['full', 'full-en']) {
            for (const view of VIEWS) {
              for (const scheme of ['light', 'dark']) {
                const page = await colours.page(view, scheme);
                await page.goto(`${base}/${dir}/index.htm#album-0-0`);
                if (view.mobile)
                  await until(() => page.url().endsWith('tracks0_0.htm'), 'the album');
                else
                  await albumFrame(page, 'tracks0_0.htm');
                await new Promise((r) => setTimeout(r, 500));
                await page.screenshot({ path: path.join(shots, `${b.name}-${dir}-${view.name}-${scheme}.png`) });
                if (view.mobile) {
                  await page.goto(`${base}/${dir}/index.htm#art0`);
                  await page.screenshot({ path: path.join(shots, `${b.name}-${dir}-${view.name}-${scheme}-list.png`) });
                }
                await page.close();
              }
            }
          }
        });
      }
    } finally {
      await colours.close();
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
