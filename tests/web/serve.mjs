// A static file server on 127.0.0.1 for the browser build: the page, its script, the
// WebAssembly module and the preloaded data, each compressed with gzip once and sent so to
// browsers that take it (what a real host does; the transfer size is what it sends).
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
};

export function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const cache = new Map();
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
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    };
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      const stat = fs.statSync(file);
      const key = file + ":" + stat.mtimeMs;
      if (!cache.has(key)) cache.set(key, zlib.gzipSync(body, { level: 9 }));
      body = cache.get(key);
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    if (req.method !== "HEAD") server.bytesSent += body.length;
    res.end(req.method === "HEAD" ? undefined : body);
  });
  server.bytesSent = 0;  // bodies sent so far, as compressed on the wire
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
