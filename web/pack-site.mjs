// The last step of the web build: writes the site's service worker (the list
// of its files and a version made from their contents) from its template, then
// puts a gzip (.gz) and a brotli (.br) copy beside every file that compresses,
// for static servers that send those as they are (web/serve.mjs does), where
// that copy is smaller. Copies whose file has gone are removed.
//
//   node web/pack-site.mjs SITE_DIR SW_TEMPLATE
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { extname, join, relative, sep } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

export const COMPRESSED = ['.gz', '.br'];
// What compresses; pictures are compressed already.
const TEXT_TYPES = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.svg', '.wasm', '.txt']);
const WORKER = 'sw.js';

function filesUnder(folder) {
  return readdirSync(folder, { recursive: true })
    .map((name) => join(folder, name))
    .filter((path) => statSync(path).isFile())
    .sort();
}

function writeServiceWorker(site, template) {
  const files = filesUnder(site).filter((path) => !COMPRESSED.includes(extname(path)));
  const kept = files.map((path) => relative(site, path).split(sep).join('/')).filter((name) => name !== WORKER);
  const hash = createHash('sha256');
  for (const name of kept) hash.update(name).update('\0').update(readFileSync(join(site, name))).update('\0');
  const text = readFileSync(template, 'utf8')
    .replace('@VERSION@', hash.digest('hex').slice(0, 16))
    .replace('@FILES@', JSON.stringify(['./', ...kept], null, 2));
  writeFileSync(join(site, WORKER), text);
}

function compress(site) {
  const sizes = { plain: 0, gzip: 0, brotli: 0 };
  for (const path of filesUnder(site)) {
    if (COMPRESSED.includes(extname(path))) {
      try {
        statSync(path.slice(0, -extname(path).length));
      } catch {
        rmSync(path);
      }
      continue;
    }
    if (!TEXT_TYPES.has(extname(path))) continue;
    const body = readFileSync(path);
    const gzip = gzipSync(body, { level: 9 });
    const brotli = brotliCompressSync(body, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length },
    });
    // A copy no smaller than the file is not worth sending.
    for (const [suffix, copy] of [['.gz', gzip], ['.br', brotli]]) {
      if (copy.length < body.length) writeFileSync(path + suffix, copy);
      else rmSync(path + suffix, { force: true });
    }
    sizes.plain += body.length;
    sizes.gzip += Math.min(gzip.length, body.length);
    sizes.brotli += Math.min(brotli.length, body.length);
  }
  return sizes;
}

const [site, template] = process.argv.slice(2);
if (!site || !template) {
  console.error('usage: node pack-site.mjs SITE_DIR SW_TEMPLATE');
  process.exit(2);
}
writeServiceWorker(site, template);
const { plain, gzip, brotli } = compress(site);
const kB = (bytes) => `${(bytes / 1000).toFixed(0)} kB`;
console.log(`site packed: ${kB(plain)} of text, ${kB(gzip)} with gzip, ${kB(brotli)} with brotli`);
