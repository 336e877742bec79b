// Serves a folder on 127.0.0.1 as a static web host does: the right content types, and
// gzip for clients that ask for it, so what the page downloads here is what a player
// downloads. Prints the address once it listens.
// usage: node serve.mjs FOLDER [PORT]     (port 0 or none: a free one)
//
// As a module, `serve(folder, options)` also serves as other hosts do, for tests:
// `compress: false` never compresses, `contentLength: false` never tells a body's
// length (it is sent in chunks), `cacheControl` sends that Cache-Control header instead
// of "no-cache" (such as "no-store", which keeps every response out of the browser's
// HTTP cache). `compress: "br"` sends brotli to clients that ask for it (gzip to those
// that ask only for that), as a host with a brotli module does. A file is compressed
// once and kept so until it changes, as a host that keeps its files compressed sends
// them: what a benchmark measures is the wire, not this machine's compressor.
// `mount: "/games/moji/"` serves the folder under that path, as a site among others on
// one host, and nothing elsewhere. `pace` (bytes a second) sends no faster than that,
// as a slow connection does. `headers` are sent with every response besides, as a
// host's policy headers are (`{ "Content-Security-Policy": "…" }`). `cut(pathname)`,
// called for each request, gives a number of body bytes after which the connection
// drops, as a connection lost mid-download does, or nothing for the whole file. A POST,
// such as a browser's report of what a policy refused, is answered with no content and
// kept: `server.posts` lists each as { path, body }. The
// server counts the bytes of each path's bodies as they go onto the wire, compressed
// where they are: `server.sent.get("/name")`; `await server.compressAll()` compresses
// every file ahead.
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

// The body of `file` in `encoding`, compressed on first use and kept while the file's
// size and time stay the same.
const compressors = {
  gzip: (data) => zlib.gzipSync(data, { level: 6 }),
  br: (data) =>
    zlib.brotliCompressSync(data, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
      },
    }),
};
const compressed = new Map();
async function compressedBody(file, stat, encoding) {
  const key = `${encoding} ${file}`;
  const kept = compressed.get(key);
  if (kept && kept.size === stat.size && kept.mtimeMs === stat.mtimeMs) return kept.body;
  const body = compressors[encoding](await fs.readFile(file));
  compressed.set(key, { size: stat.size, mtimeMs: stat.mtimeMs, body });
  return body;
}

// The encoding to send: brotli where the host has it and the client takes it, else gzip
// where the client takes that, else none.
function encodingFor(request, compress) {
  const accepted = request.headers["accept-encoding"] ?? "";
  if (compress === "br" && /\bbr\b/.test(accepted)) return "br";
  if (compress && /\bgzip\b/.test(accepted)) return "gzip";
  return null;
}

export function serve(
  folder,
  {
    port = 0,
    compress = true,
    contentLength = true,
    cacheControl = "no-cache",
    mount = "/",
    pace = 0,
    headers: extraHeaders = {},
    cut = () => undefined,
  } = {},
) {
  const root = path.resolve(folder);
  const sent = new Map();
  const posts = [];
  const count = (name, bytes) => sent.set(name, (sent.get(name) ?? 0) + bytes);
  const server = http.createServer(async (request, response) => {
    const url = new URL(request.url, "http://localhost");
    if (request.method === "POST") {
      const chunks = [];
      for await (const chunk of request) chunks.push(chunk);
      posts.push({ path: url.pathname, body: Buffer.concat(chunks).toString("utf8") });
      response.writeHead(204).end();
      return;
    }
    if (!url.pathname.startsWith(mount)) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
      return;
    }
    let file = path.join(root, decodeURIComponent(url.pathname.slice(mount.length)));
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
      ...extraHeaders,
    };
    const stat = await fs.stat(file);
    const encoding = compressible.has(extension) ? encodingFor(request, compress) : null;
    if (encoding) {
      headers["Content-Encoding"] = encoding;
      headers.Vary = "Accept-Encoding";
    } else if (contentLength) {
      headers["Content-Length"] = stat.size;
    }
    if (request.method === "HEAD") {
      response.writeHead(200, headers).end();
      return;
    }
    const cutAt = cut(url.pathname);
    if (encoding || pace || cutAt !== undefined) {
      const whole = encoding ? await compressedBody(file, stat, encoding) : await fs.readFile(file);
      const body = cutAt === undefined ? whole : whole.subarray(0, cutAt);
      response.writeHead(200, headers);
      // In pieces, as a stream would send it; counted as each goes to the socket.
      for (let at = 0; at < body.length && !response.destroyed; at += 65536) {
        const piece = body.subarray(at, at + 65536);
        if (pace) await new Promise((resolve) => setTimeout(resolve, (1000 * piece.length) / pace));
        count(url.pathname, piece.length);
        if (!response.write(piece)) {
          await new Promise((resolve) => {
            const done = () => {
              response.off("drain", done).off("close", done);
              resolve();
            };
            response.on("drain", done).on("close", done);
          });
        }
      }
      // A cut: what was written still goes, then the connection closes with the body
      // unfinished.
      if (cutAt === undefined) response.end();
      else response.socket?.end();
      return;
    }
    response.writeHead(200, headers);
    const stream = createReadStream(file);
    stream.on("data", (chunk) => count(url.pathname, chunk.length));
    stream.pipe(response);
  });
  server.sent = sent;
  server.posts = posts;
  // Every file compressed ahead, in each encoding this server may send, so that no
  // request waits for the compressor.
  server.compressAll = async () => {
    const encodings = compress === "br" ? ["br", "gzip"] : compress ? ["gzip"] : [];
    for (const entry of await fs.readdir(root, { recursive: true, withFileTypes: true })) {
      const file = path.join(entry.parentPath ?? entry.path, entry.name);
      if (!entry.isFile() || !compressible.has(path.extname(file))) continue;
      for (const encoding of encodings) await compressedBody(file, await fs.stat(file), encoding);
    }
  };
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
