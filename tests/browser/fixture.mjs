// The sites the browser tests look at: made by make_site.py and musalbum-build
// in a folder of their own, served over HTTP on 127.0.0.1 as common servers
// serve them (a type without a character set).
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// Every site option on.
export const ALL_OPTIONS = ['--modern-pages', 'on', '--player', 'on', '--extended-playlists', 'on',
  '--downloads', 'on', '--feed', 'on', '--site-url', 'https://music.example.org'];

// One site folder below work, with its own copy of the music.
export function makeSite(build, work, name, options, made = [], lang = 'ru') {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  execFileSync('python3', [path.join(here, 'make_site.py'), dir, ...made]);
  execFileSync(build, [path.join(dir, 'album.mal'), path.join(dir, 'index.htm'), '--lang', lang, ...options]);
  return dir;
}

const TYPES = { '.htm': 'text/html', '.gif': 'image/gif', '.js': 'text/javascript', '.wav': 'audio/wav',
  '.m3u': 'audio/x-mpegurl', '.m3u8': 'audio/x-mpegurl', '.png': 'image/png', '.webp': 'image/webp',
  '.zip': 'application/zip', '.xml': 'application/atom+xml' };

// Serves the folder work; resolves to the server and its address.
export function serve(work) {
  const server = http.createServer((req, res) => {
    const file = path.join(work, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(work) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({ server, base: `http://127.0.0.1:${server.address().port}` });
  }));
}
