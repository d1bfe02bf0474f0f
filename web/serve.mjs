// A small static file server for trying the web toys on this machine: it
// serves one folder on 127.0.0.1 and nothing else. Any static web server will
// do as well; this one only knows the types the site uses. It sends a file's
// precompressed copy (FILE.br or FILE.gz, made by the build) to a browser that
// takes it, and the site's 404.html for a path that names no file.
//
//   node web/serve.mjs [FOLDER] [PORT]     (FOLDER defaults to build-web/site, PORT to 8080; 0 picks one)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = new Map([
  ['.html', 'text/html; charset=utf-8'],
  ['.js', 'text/javascript; charset=utf-8'],
  ['.mjs', 'text/javascript; charset=utf-8'],
  ['.css', 'text/css; charset=utf-8'],
  ['.wasm', 'application/wasm'],
  ['.png', 'image/png'],
  ['.svg', 'image/svg+xml'],
  ['.json', 'application/json'],
  ['.webmanifest', 'application/manifest+json'],
  ['.txt', 'text/plain; charset=utf-8'],
]);

// The precompressed copies, best first: the file's suffix and its encoding.
const ENCODINGS = [['.br', 'br'], ['.gz', 'gzip']];

// The encodings an Accept-Encoding header takes (those with a weight above 0).
function acceptedEncodings(header = '') {
  const taken = new Set();
  for (const part of header.split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const weight = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(weight && Number(weight.slice(2)) === 0)) taken.add(name);
  }
  return taken;
}

// The body to send for `file` and its encoding: the best precompressed copy
// the request takes, or the file itself.
async function bodyFor(file, request) {
  const taken = acceptedEncodings(request.headers['accept-encoding']);
  for (const [suffix, encoding] of ENCODINGS) {
    if (!taken.has(encoding) && !taken.has('*')) continue;
    try {
      return { body: await readFile(file + suffix), encoding };
    } catch {}
  }
  return { body: await readFile(file), encoding: null };
}

// The file a request path names inside `root`, or null when it names none
// (outside the folder, or a folder without an index).
async function fileFor(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(new URL(urlPath, 'http://localhost').pathname);
  } catch {
    return null;
  }
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) return null;
  try {
    const info = await stat(file);
    if (info.isDirectory()) return fileFor(root, join(path, 'index.html'));
    return info.isFile() ? file : null;
  } catch {
    return null;
  }
}

async function pageWithoutSuffix(root, urlPath) {
  const { pathname } = new URL(urlPath, 'http://localhost');
  return pathname.endsWith('/') || /\.[a-z0-9]+$/i.test(pathname) ? null : fileFor(root, `${pathname}.html`);
}

// Starts serving `folder`; resolves to the server and its address once it
// listens. `cacheControl` is the Cache-Control header of every answer (the
// tests try a server that lets browsers keep files for a while).
export function serve(folder, port = 0, { cacheControl = 'no-cache' } = {}) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const wanted = request.method === 'GET' || request.method === 'HEAD';
    // A page asked for without ".html" (popnote for popnote.html) is that page.
    const found = wanted ? (await fileFor(root, request.url)) ?? (await pageWithoutSuffix(root, request.url)) : null;
    const file = found ?? (wanted ? await fileFor(root, '/404.html') : null);
    if (!file) {
      response.writeHead(404, { 'content-type': 'text/plain; charset=utf-8' });
      response.end('not found\n');
      return;
    }
    const { body, encoding } = await bodyFor(file, request);
    response.writeHead(found ? 200 : 404, {
      'content-type': TYPES.get(extname(file)) ?? 'application/octet-stream',
      'content-length': body.length,
      'cache-control': cacheControl,
      vary: 'accept-encoding',
      ...(encoding ? { 'content-encoding': encoding } : {}),
    });
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => {
      const { port: chosen } = server.address();
      done({ server, url: `http://127.0.0.1:${chosen}/` });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] ?? 'build-web/site';
  const port = Number(process.argv[3] ?? 8080);
  serve(folder, port).then(
    ({ url }) => console.log(`serving ${resolve(folder)} at ${url} (Ctrl-C stops)`),
    (error) => {
      console.error(`cannot serve ${folder}: ${error.message}`);
      process.exit(1);
    },
  );
}
