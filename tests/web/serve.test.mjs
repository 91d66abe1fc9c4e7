// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The site's server as a host set up by the README serves it: a file's brotli or gzip twin to a
// browser that takes it, with the file's own type; the file itself to one that takes neither;
// a 304 for a file the browser holds unchanged, so that the service worker's revalidation of
// what the page has just loaded costs no second transfer. Runs on the built site
// (scripts/web/build-web.sh).
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { after, before, test } from "node:test";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { serveSite } from "../../scripts/web/serve-web.mjs";

const SITE = new URL("../../build-web/site/", import.meta.url).pathname;
let server, base;

before(async () => {
  server = await serveSite(SITE);
  base = `http://127.0.0.1:${server.address().port}`;
});
after(() => server?.close());

const get = (path, headers = {}) => fetch(base + path, { headers });
const bytes = async (res) => Buffer.from(await res.arrayBuffer());

test("the program travels compressed as the browser asks, and arrives the same", async () => {
  const wasm = await readFile(SITE + "avstand.wasm");
  for (const [accept, encoding, unpack] of [
    ["gzip, deflate, br", "br", brotliDecompressSync],
    ["gzip, deflate", "gzip", gunzipSync],
    ["br;q=0, gzip", "gzip", gunzipSync],
    ["identity", null, (b) => b],
  ]) {
    // Node's fetch would unpack by itself: the raw bytes are read through a plain request.
    const res = await rawGet("/avstand.wasm", { "Accept-Encoding": accept });
    assert.equal(res.headers["content-type"], "application/wasm", accept);
    assert.equal(res.headers["content-encoding"], encoding ?? undefined, accept);
    assert.equal(res.headers["vary"], "Accept-Encoding");
    const body = unpack(res.body);
    assert.ok(body.equals(wasm), `${accept}: the program arrives changed`);
    if (encoding)
      assert.ok(res.body.length < wasm.length * 0.5, `${accept}: ${res.body.length} bytes`);
  }
});

test("an unchanged file is revalidated with a 304, a changed tag gets the file", async () => {
  const first = await get("/qtloader.js", { "Accept-Encoding": "br" });
  const tag = first.headers.get("etag");
  assert.ok(tag, "no ETag");
  await bytes(first);
  const again = await get("/qtloader.js", { "Accept-Encoding": "br", "If-None-Match": tag });
  assert.equal(again.status, 304);
  assert.equal((await bytes(again)).length, 0);
  // Each form of the file has its own tag: a gzip client's copy is not the brotli one.
  const gz = await get("/qtloader.js", { "Accept-Encoding": "gzip", "If-None-Match": tag });
  assert.equal(gz.status, 200);
  await bytes(gz);
});

test("nothing outside the site is served", async () => {
  // The request lines go out as written: node's own client would take the dot segments out
  // before sending. Each names the project's README, two folders above the site.
  const readme = await readFile(new URL("../../README.md", import.meta.url), "utf8");
  for (const path of ["/../../README.md", "/%2e%2e/%2e%2e/README.md", "/..%2f..%2fREADME.md",
                      "/.%2e/.%2e/README.md", "/%2e%2e%2f%2e%2e%2fREADME.md"]) {
    const { status, body } = await rawRequestLine(path);
    assert.ok(status >= 400 && status < 500, `${path}: ${status}`);
    assert.ok(!body.includes(readme.slice(0, 200)), `${path}: the README came back`);
  }
});

// Sends "GET path" exactly as given, on a socket of its own; the status and the body's text.
async function rawRequestLine(path) {
  const { connect } = await import("node:net");
  const { port } = server.address();
  return new Promise((ok, fail) => {
    const chunks = [];
    const socket = connect(port, "127.0.0.1", () =>
      socket.write(`GET ${path} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: close\r\n\r\n`));
    socket.on("data", (c) => chunks.push(c));
    socket.on("error", fail);
    socket.on("end", () => {
      const text = Buffer.concat(chunks).toString("latin1");
      const status = Number(/^HTTP\/1\.[01] (\d{3})/.exec(text)?.[1]);
      ok({ status, body: text.slice(text.indexOf("\r\n\r\n") + 4) });
    });
  });
}

// A GET whose body is read as it travels, without fetch's decoding.
async function rawGet(path, headers) {
  const { request } = await import("node:http");
  return new Promise((ok, fail) => {
    request(base + path, { headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => ok({ statusCode: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
      res.on("error", fail);
    }).on("error", fail).end();
  });
}
