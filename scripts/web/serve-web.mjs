// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A static file server for the site, on 127.0.0.1 only: `node scripts/web/serve-web.mjs DIR [PORT]`
// prints the address and serves until stopped. The browser tests import serveSite.
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
  ".txt": "text/plain; charset=utf-8",
};

// The file to send for file given the request's Accept-Encoding: its .br or .gz twin where one
// exists and the browser takes it, else the file itself.
async function chooseEncoding(file, accepted) {
  const takes = (name) => accepted.split(",").some((part) => {
    const [coding, ...params] = part.trim().split(";");
    return coding.trim() === name && !params.some((p) => /^\s*q=0(\.0*)?\s*$/.test(p));
  });
  for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
    if (takes(encoding)) {
      try {
        await stat(file + suffix);
        return { encoding, path: file + suffix };
      } catch {
        // no twin of this kind
      }
    }
  }
  return { encoding: null, path: file };
}

// A body sent as a slow or broken network sends it (plan, from serveSite's pace): in plan.chunks
// pieces, plan.gap milliseconds apart; held open for good after plan.stallAfter pieces, or cut
// off after plan.abortAfter.
function sendPaced(res, body, plan) {
  const size = Math.ceil(body.length / plan.chunks);
  let i = 0, timer = null;
  res.on("close", () => clearTimeout(timer));
  const next = () => {
    if (i === plan.stallAfter)
      return;
    if (i === plan.abortAfter) {
      res.destroy();
      return;
    }
    const piece = body.subarray(i * size, (i + 1) * size);
    i++;
    if (i * size >= body.length) {
      res.end(piece);
      return;
    }
    res.write(piece);
    timer = setTimeout(next, plan.gap || 0);
  };
  next();
}

// Serves root on 127.0.0.1:port (0 for any free port); resolves to the listening server. The
// tests give extra: { path: text } of scripts served beside the site, inject: markup put into
// every HTML page first thing in its head (before anything it loads), sent(path, status,
// bytes): told of each request answered, with the bytes of its body that went out, and
// pace(path): a plan for sending that file as a slow or failing network would ({ status } to
// refuse it, or sendPaced's), or nothing.
export function serveSite(root, port = 0,
                          { inject = "", extra = {}, sent = () => {}, pace = () => null } = {}) {
  const top = resolve(root);
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
      if (Object.hasOwn(extra, path)) {
        res.writeHead(200, { "Content-Type": TYPES[".js"], "Cache-Control": "no-cache" });
        res.end(req.method === "HEAD" ? undefined : extra[path]);
        return;
      }
      // Nothing outside the site: the normalised path must stay below its root.
      let file = normalize(join(top, path));
      if (file !== top && !file.startsWith(top + sep)) {
        res.writeHead(403).end();
        sent(path, 403, 0);
        return;
      }
      if ((await stat(file)).isDirectory())
        file = join(file, "index.html");
      const injected = inject && extname(file) === ".html";
      // The compressed twin the browser accepts, brotli first, as a host set up by the README
      // does it; the type stays the file's own.
      const { encoding, path: twin } = await chooseEncoding(file, injected ? "" :
        req.headers["accept-encoding"] || "");
      let body = await readFile(twin);
      if (injected)
        body = Buffer.from(body.toString("utf8").replace(/<head>/i, (t) => t + inject));
      // Revalidated on every use (no-cache) by its tag: an unchanged file costs a 304 only.
      const tag = `"${createHash("sha256").update(body).digest("base64url").slice(0, 22)}"`;
      const headers = {
        "Content-Type": TYPES[extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
        "ETag": tag,
        "Vary": "Accept-Encoding",
      };
      if (encoding)
        headers["Content-Encoding"] = encoding;
      if (req.headers["if-none-match"] === tag) {
        res.writeHead(304, headers).end();
        sent(path, 304, 0);
        return;
      }
      const plan = req.method === "GET" ? pace(path) : null;
      if (plan?.status) {
        res.writeHead(plan.status).end();
        sent(path, plan.status, 0);
        return;
      }
      sent(path, 200, req.method === "HEAD" ? 0 : body.length);
      headers["Content-Length"] = body.length;
      res.writeHead(200, headers);
      if (plan)
        sendPaced(res, body, plan);
      else
        res.end(req.method === "HEAD" ? undefined : body);
    } catch {
      res.writeHead(404).end();
      sent(req.url, 404, 0);
    }
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port] = process.argv.slice(2);
  if (!dir) {
    console.error("usage: node scripts/web/serve-web.mjs DIR [PORT]");
    process.exit(2);
  }
  const server = await serveSite(dir, Number(port || 8080));
  console.log(`The program's page: http://127.0.0.1:${server.address().port}/  (Ctrl+C stops)`);
}
