// Serves a folder on 127.0.0.1 as a static web host does: the right content types, and
// gzip for clients that ask for it, so what the page downloads here is what a player
// downloads. Prints the address once it listens.
// usage: node serve.mjs FOLDER [PORT]     (port 0 or none: a free one)
//
// As a module, `serve(folder, options)` also serves as other hosts do, for tests:
// `compress: false` never compresses, `contentLength: false` never tells a body's
// length (it is sent in chunks), `cacheControl` sends that Cache-Control header instead
// of "no-cache" (such as "no-store", which keeps every response out of the browser's
// HTTP cache). The server counts the bytes of each path's bodies as
// they go onto the wire, compressed where they are: `server.sent.get("/name")`.
import { createReadStream, promises as fs } from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};
const compressible = new Set([".html", ".js", ".css", ".wasm", ".svg", ".txt", ".json", ".webmanifest"]);

export function serve(folder, { port = 0, compress = true, contentLength = true, cacheControl = "no-cache" } = {}) {
  const root = path.resolve(folder);
  const sent = new Map();
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, "http://localhost");
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(root + path.sep) && file !== root) {
      response.writeHead(403).end();
      return;
    }
    try {
      if ((await fs.stat(file)).isDirectory()) file = path.join(file, "index.html");
      await fs.access(file);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    const extension = path.extname(file);
    const headers = {
      "Content-Type": types[extension] ?? "application/octet-stream",
      "Cache-Control": cacheControl,
    };
    const gzip =
      compress &&
      compressible.has(extension) &&
      /\bgzip\b/.test(request.headers["accept-encoding"] ?? "");
    if (gzip) headers["Content-Encoding"] = "gzip";
    else if (contentLength) headers["Content-Length"] = (await fs.stat(file)).size;
    response.writeHead(200, headers);
    if (request.method === "HEAD") {
      response.end();
      return;
    }
    const stream = createReadStream(file);
    const body = gzip ? stream.pipe(zlib.createGzip({ level: 6 })) : stream;
    body.on("data", (chunk) => sent.set(url.pathname, (sent.get(url.pathname) ?? 0) + chunk.length));
    body.pipe(response);
  });
  server.sent = sent;
  return new Promise((resolve) => {
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node serve.mjs FOLDER [PORT]");
    process.exit(2);
  }
  const server = await serve(folder, { port: Number(port ?? 0) });
  console.log(`Serving ${folder} at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
