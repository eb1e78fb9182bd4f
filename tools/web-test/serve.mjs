// A static server of one folder (the browser build's site: page, script, wasm, data, manifest,
// icons, service worker) on 127.0.0.1, with the content types a browser needs for wasm and the
// worker, and gzip for whoever accepts it: the build's own gzip copy of a file (NAME.gz, made by
// zopfli, smaller than zlib makes it) when it holds exactly that file, else zlib's at level 9.
// Every answer says `Cache-Control: no-cache` with an
// ETag: the browser asks again each time and gets a 304 of a few hundred bytes when nothing
// changed, so the service worker (sw.js), not the HTTP cache, decides what the page runs.
// Nothing outside the folder is served, and no listing either.
//
// usage: node serve.mjs SITE_DIR [PORT]   (PORT 0 or none: a port the system picks)
import { createServer } from 'node:http';
import { readFileSync, realpathSync, statSync } from 'node:fs';
import { extname, resolve, sep } from 'node:path';
import { gunzipSync, gzipSync } from 'node:zlib';
import { createHash } from 'node:crypto';
import { fileURLToPath } from 'node:url';

export const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.css': 'text/css; charset=utf-8',
  '.ico': 'image/x-icon',
};

// The file under `root` that `urlPath` names, or null (outside the folder, missing, a folder).
function resolveFile(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  const file = resolve(root, '.' + (path.endsWith('/') ? path + 'index.html' : path));
  if (file !== root && !file.startsWith(root + sep)) return null;
  try {
    // A symlink that leads out of the folder is outside it too.
    const real = realpathSync(file);
    if (!real.startsWith(root + sep) || !statSync(real).isFile()) return null;
    return real;
  } catch {
    return null;
  }
}

// The build's gzip copy of `file` (FILE.gz beside it) if it unpacks to `content`: a copy left
// from an older build, or one that is not gzip at all, is never sent.
function builtGzip(file, content) {
  try {
    const packed = readFileSync(file + '.gz');
    return gunzipSync(packed).equals(content) ? packed : null;
  } catch {
    return null;
  }
}

// Serves `root` on 127.0.0.1:`port`; resolves to the listening server. `onRequest(path, bytes,
// status)` is told of every answer (bytes as sent on the wire, headers included), for download
// figures.
export function serve(root, port = 0, onRequest = () => {}) {
  const base = realpathSync(resolve(root));
  const cache = new Map(); // file -> { mtimeMs, size, etag, gzip }
  const server = createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    const urlPath = new URL(request.url, 'http://localhost').pathname;
    const file = resolveFile(base, urlPath);
    if (!file) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const { mtimeMs, size } = statSync(file);
    let entry = cache.get(file);
    if (!entry || entry.mtimeMs !== mtimeMs || entry.size !== size) {
      const content = readFileSync(file);
      entry = { mtimeMs, size, content, gzip: null,
                etag: '"' + createHash('sha256').update(content).digest('base64url').slice(0, 22) + '"' };
      cache.set(file, entry);
    }
    const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
    const etag = gzip ? entry.etag.replace(/"$/, '-gz"') : entry.etag;
    const headers = {
      'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: etag,
      'X-Content-Type-Options': 'nosniff',
      Vary: 'Accept-Encoding',
    };
    const sent = (status, bodyBytes) => {
      const head = `HTTP/1.1 ${status}\r\n` + Object.entries(response.getHeaders())
        .map(([k, v]) => `${k}: ${v}\r\n`).join('') + '\r\n';
      onRequest(urlPath, head.length + bodyBytes, status);
    };
    const known = (request.headers['if-none-match'] ?? '').split(',').map((t) => t.trim());
    if (known.includes(etag)) {
      for (const [k, v] of Object.entries(headers)) if (k !== 'Content-Type') response.setHeader(k, v);
      response.writeHead(304).end();
      sent(304, 0);
      return;
    }
    let body = entry.content;
    if (gzip) {
      entry.gzip ??= builtGzip(file, body) ?? gzipSync(body, { level: 9 });
      body = entry.gzip;
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    for (const [k, v] of Object.entries(headers)) response.setHeader(k, v);
    response.writeHead(200);
    response.end(request.method === 'HEAD' ? undefined : body);
    sent(200, request.method === 'HEAD' ? 0 : body.length);
  });
  return new Promise((ok, no) => {
    server.once('error', no);
    server.listen(port, '127.0.0.1', () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [root, port = '0'] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node serve.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  const server = await serve(root, Number(port));
  console.log(`chess3d in the browser: http://127.0.0.1:${server.address().port}/`);
}
