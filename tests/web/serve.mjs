// A static file server on 127.0.0.1 for the browser build's site (build/web/site): the page,
// its script, the WebAssembly module and the preloaded data, each compressed once with brotli
// (or gzip, for a browser that takes only that) and sent so (what a real host does; the
// transfer size is what it sends). Files whose names carry their content's hash (tarvosh.<hash>.js) may be kept for
// a year; the rest (the page, the worker, the manifest, the icons) carry validators and are
// asked for again each visit, answered 304 when they did not change.
// Usage: node serve.mjs DIR [PORT]   (PORT 0 or none: any free port; the address is printed)
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".svg": "image/svg+xml",
};
// Already compressed: gzip would only cost time.
const STORED = new Set([".png"]);
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;

export function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const cache = new Map();
  // Each file compressed once per encoding and kept (a host would store the copies beside it).
  const compressed = (file, stat, body, encoding) => {
    const key = `${file}:${stat.mtimeMs}:${encoding}`;
    if (!cache.has(key)) {
      cache.set(key, encoding === "br"
        ? zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9,
          [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } })
        : zlib.gzipSync(body, { level: 9 }));
    }
    return cache.get(key);
  };
  // Made before the first request, so a first visit is not timed waiting for the compressor.
  for (const name of fs.readdirSync(root)) {
    const file = path.join(root, name), ext = path.extname(name);
    const stat = fs.statSync(file);
    if (stat.isFile() && !STORED.has(ext)) compressed(file, stat, fs.readFileSync(file), "br");
  }
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(root, "." + rel);
    // Nothing outside the build folder, whatever the address says.
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    let body;
    try {
      body = fs.readFileSync(file);
    } catch {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    const stat = fs.statSync(file);
    const ext = path.extname(file);
    const accepted = req.headers["accept-encoding"] || "";
    const encoding = STORED.has(ext) ? null : /\bbr\b/.test(accepted) ? "br" : /\bgzip\b/.test(accepted) ? "gzip" : null;
    // One validator per encoding: a cache holding one copy never gets a 304 for another.
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? "-" + encoding : ""}"`;
    const headers = {
      "Content-Type": TYPES[ext] || "application/octet-stream",
      "Cache-Control": HASHED.test(file) ? "public, max-age=31536000, immutable" : "no-cache",
      "ETag": etag,
      "Last-Modified": stat.mtime.toUTCString(),
      "Vary": "Accept-Encoding",
      "X-Content-Type-Options": "nosniff",
    };
    if (path.basename(file) === "sw.js") headers["Service-Worker-Allowed"] = "/";
    const match = req.headers["if-none-match"];
    if (match && match.split(/\s*,\s*/).some((m) => m.replace(/^W\//, "") === etag || m === "*")) {
      delete headers["Content-Type"];
      server.answers.push({ path: rel, status: 304, bytes: 0 });
      res.writeHead(304, headers).end();
      return;
    }
    if (encoding) {
      body = compressed(file, stat, body, encoding);
      headers["Content-Encoding"] = encoding;
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    if (req.method !== "HEAD") server.bytesSent += body.length;
    server.answers.push({ path: rel, status: 200, bytes: req.method !== "HEAD" ? body.length : 0 });
    res.end(req.method === "HEAD" ? undefined : body);
  });
  server.bytesSent = 0;  // bodies sent so far, as compressed on the wire
  server.answers = [];  // every file answered: its path, status and bytes sent
  return new Promise((resolve) => {
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
  const dir = process.argv[2];
  if (!dir || !fs.existsSync(path.join(dir, "index.html"))) {
    console.error("serve: usage: node serve.mjs BUILD_DIR [PORT] (the folder must hold index.html)");
    process.exit(2);
  }
  const server = await serve(dir, Number(process.argv[3] || 0));
  console.log(`Tarvosh Game in a browser: http://127.0.0.1:${server.address().port}/`);
}
