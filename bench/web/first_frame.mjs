// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How long the page takes from navigation to the first frame that shows the window with its red
// note, and how many bytes the server sent for it, in Chromium, Firefox and WebKit on this
// machine; each beside Qt's own minimal page (bench/web/bare: one window, one red line of text,
// the same Qt and flags). Cold: a new browser context, everything from the server; warm: a
// reload, the program's page from its service worker, Qt's page revalidated from the HTTP cache.
// OFFLINE_BARE_SITE is Qt's page again with the site's own service worker: its warm start comes
// from that worker's cache, as the program's does, which tells the worker's share of a warm start
// from the program's own.
// PLAIN_SITE is a plain HTML page of the window's texts (bench/web/plain): with it, Chromium
// loads each page PHONE_RUNS times (3 by default) once more as a phone on a weak connection
// first opens it (Lighthouse's mobile profile, PHONE_PROFILE below), and tells when the
// program's progress bar first shows and when the window's first frame comes, beside Qt's page
// and the plain one's first paint.
// The frame is found by bench/web/probe.js, in the page itself.
//   node bench/web/first_frame.mjs SITE BARE_SITE [RUNS [OFFLINE_BARE_SITE [PLAIN_SITE]]]
//   (scripts/web/bench-web.sh builds them all; BARE_SITE - leaves Qt's pages out)
// AVSTAND_WEB_ENGINES picks engines, as for the tests; Firefox and WebKit need a display.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { ENGINES, launchEngine, onceMoreIfWebProcessEnded, webProcessEnded }
  from "../../tests/web/engines.mjs";
import { VIEWPORT, takeProblems, waitUntil } from "../../tests/web/harness.mjs";

const [site, bare, runsArg, offlineBare, plain] = process.argv.slice(2);
if (!site || !bare) {
  console.error("usage: node bench/web/first_frame.mjs SITE BARE_SITE [RUNS [OFFLINE_BARE_SITE " +
                "[PLAIN_SITE]]]");
  process.exit(2);
}
const runs = Number(runsArg || 5);
const engines = (process.env.AVSTAND_WEB_ENGINES || ENGINES.join(" ")).split(/\s+/).filter(Boolean);
const PROBE = readFileSync(fileURLToPath(new URL("./probe.js", import.meta.url)), "utf8");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Milliseconds from navigation to the first frame with red text, and the bytes sent meanwhile.
// what names the load in the error when the window never shows, with what the page reported.
async function load(env, page, navigate, what) {
  env.transfer.bytes = 0;
  await navigate();
  const end = Date.now() + 60000;
  for (;;) {
    // WebKit's WebDriver may answer a script with no result while a reload replaces the page:
    // asked again.
    const ms = await page.evaluate(() => window.__firstFrame ?? null).catch((e) => {
      if (Date.now() > end || webProcessEnded(env, e))
        throw e;
      return null;
    });
    if (ms !== null)
      return { ms, bytes: env.transfer.bytes, split: await page.evaluate(steps) };
    if (Date.now() > end) {
      const problems = await takeProblems(env, page);
      throw new Error(`${env.name}: the window never showed (${what}); ` +
                      `its problems: ${problems.join("; ") || "none"}`);
    }
    await sleep(25);
  }
}

// Where the start stood at each step, in milliseconds from navigation (read in the page): the
// HTML, the program's script, the wasm asked for and received, compiled and instantiated,
// main entered and left, the first draw call and the frame; and the time in the page's handlers.
function steps() {
  const at = (re, when = "responseEnd") => {
    const r = performance.getEntriesByType("resource").find((e) => re.test(e.name));
    return r ? r[when] : NaN;
  };
  const p = window.__phases;
  return {
    html: performance.getEntriesByType("navigation")[0].responseEnd,
    script: at(/\/(avstand|bare)\.js$/),
    asked: at(/\.wasm$/, "startTime"), wasm: at(/\.wasm$/),
    compile: p.compile, compiled: p.compiled, instantiated: p.instantiated,
    main: p.main, mainEnd: p.mainEnd, draw: p.draw, frame: window.__firstFrame,
    events: window.__pageEvents,
  };
}
// The split's columns: a step's time, or (for a pair) the time between two steps.
const SPLIT = [
  ["html", "html"], ["js", "script"], ["wasm asked", "asked"], ["wasm", "wasm"],
  ["compile", ["compile", "compiled"]], ["inst.", ["compiled", "instantiated"]], ["to main", ["instantiated", "main"]],
  ["main", ["main", "mainEnd"]], ["to draw", ["mainEnd", "draw"]], ["to frame", ["draw", "frame"]],
  ["events", "events"],
];

// One cold and one warm load of a site in its browser.
async function loadTwice(env, engine, dir, path, worker) {
  const page = await env.newPage({ viewport: VIEWPORT });
  try {
    const cold = await load(env, page, () => page.goto(env.url + path), `${dir}, cold`);
    if (worker) {
      // Until the worker controls the page, a reload would still go to the server.
      await waitUntil(() => page.evaluate(() => !!navigator.serviceWorker.controller),
                      `${engine}: the service worker to take over ${dir}`);
    }
    return { cold, warm: await load(env, page, () => page.reload(), `${dir}, warm`) };
  } finally {
    await page.close();
  }
}

// RUNS cold and warm loads of each site in one engine, each site in a browser of its own. The
// sites take turns, in the reverse order every other round: this machine's speed drifts by a
// fifth over minutes, which would otherwise fall on whichever site came last and be read as the
// difference between the pages.
async function measure(engine, sites) {
  const envs = [];
  try {
    for (const { dir } of sites)
      envs.push(await launchEngine(engine, dir, { probe: PROBE }));
    const results = sites.map(() => ({ cold: [], warm: [] }));
    for (let i = 0; i < runs; i++) {
      const order = sites.map((_, k) => k);
      if (i % 2)
        order.reverse();
      for (const k of order) {
        const { dir, path, worker } = sites[k];
        // A load WebKit's own crash cut short has no time to give: that load is made again.
        const { cold, warm } = await onceMoreIfWebProcessEnded(
          envs[k], `${dir} loaded`, () => loadTwice(envs[k], engine, dir, path, worker));
        results[k].cold.push(cold);
        results[k].warm.push(warm);
      }
    }
    return results;
  } finally {
    await Promise.all(envs.map((env) => env.close()));
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const splitRow = (label, xs) =>
  `  ${label.padEnd(22)} ` + SPLIT.map(([, k]) => {
    const v = median(xs.map((x) => (Array.isArray(k) ? x.split[k[1]] - x.split[k[0]] : x.split[k])));
    return (Number.isFinite(v) ? v.toFixed(0) : "-").padStart(11);
  }).join("");
const kib = (b) => `${(b / 1024).toFixed(0)} KiB`;
const row = (label, xs) =>
  `  ${label.padEnd(22)} ${median(xs.map((x) => x.ms)).toFixed(0).padStart(5)} ms  ` +
  `${kib(median(xs.map((x) => x.bytes))).padStart(11)}   (${xs.map((x) => x.ms.toFixed(0)).join(", ")} ms)`;

// BARE_SITE "-": the program alone (to compare builds of it).
for (const engine of engines) {
  const sites = [{ dir: site, path: "", worker: true }];
  if (bare !== "-") {
    sites.push({ dir: bare, path: "bare.html", worker: false });
    if (offlineBare)
      sites.push({ dir: offlineBare, path: "bare.html", worker: true });
  }
  const [program, qt = null, offline = null] = await measure(engine, sites);
  console.log(`${engine}: medians of ${runs}, first frame and bytes sent`);
  console.log(row("cold, the program", program.cold));
  if (qt)
    console.log(row("cold, Qt's bare page", qt.cold));
  console.log(row("warm, the program", program.warm));
  if (qt)
    console.log(row("warm, Qt's bare page", qt.warm));
  if (offline)
    console.log(row("warm, bare + worker", offline.warm));
  const ratio = (a, b) => (median(a.map((x) => x.ms)) / median(b.map((x) => x.ms))).toFixed(2);
  if (qt)
    console.log(`  program / bare page: cold ${ratio(program.cold, qt.cold)}, ` +
                `warm ${ratio(program.warm, qt.warm)}` +
                (offline ? `; warm against bare + worker ${ratio(program.warm, offline.warm)}, ` +
                           `bare + worker / bare page ${ratio(offline.warm, qt.warm)}` : ""));
  console.log(`  ${"split, medians in ms".padEnd(22)} ${SPLIT.map(([h]) => h.padStart(11)).join("")}`);
  for (const [label, xs] of [["cold, the program", program.cold], ["cold, Qt's bare page", qt?.cold],
                             ["warm, the program", program.warm], ["warm, Qt's bare page", qt?.warm],
                             ["warm, bare + worker", offline?.warm]])
    if (xs)
      console.log(splitRow(label, xs));
}

// A phone on Slow 4G, as Lighthouse's mobile profile has it: 150 ms round trip, 1.6 Mbit/s down,
// 750 kbit/s up (its kilobits of 1024 bits; CDP takes bytes per second), the processor 4 times
// slower; Chromium's Android emulation (the tests' phone), its cache off, no service worker yet.
const PHONE_PROFILE = {
  network: { offline: false, latency: 150, downloadThroughput: (1.6 * 1024 * 1024) / 8,
             uploadThroughput: (750 * 1024) / 8 },
  cpu: 4,
};
const phoneRuns = Number(process.env.PHONE_RUNS || 3);

// One first visit of path on the phone: when the first paint, the bar and the window's first
// frame (for the plain page its first paint) came, in ms from navigation, and the bytes sent.
async function phoneLoad(env, path, frame) {
  const page = await env.newPage({ phone: true, origin: env.url });
  try {
    await page.cdp.send("Network.enable");
    await page.cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
    await page.cdp.send("Network.emulateNetworkConditions", PHONE_PROFILE.network);
    await page.cdp.send("Emulation.setCPUThrottlingRate", { rate: PHONE_PROFILE.cpu });
    env.transfer.bytes = 0;
    await page.page.goto(env.url + path, { waitUntil: "commit" });
    const read = () => page.evaluate((f) => ({
      paint: window.__firstPaint ?? null, bar: window.__barShown ?? null,
      frame: (f ? window.__firstFrame : window.__firstPaint) ?? null,
    }), frame);
    const got = await waitUntil(async () => {
      const r = await read().catch(() => null);
      return r && r.frame !== null && r.paint !== null ? r : null;
    }, `${path || "the program"} on the phone`, 120000);
    // Shown no sooner than the first paint, in the first frame that lays it out.
    if (got.bar !== null)
      got.bar = Math.max(got.bar, got.paint);
    return { ...got, bytes: env.transfer.bytes };
  } finally {
    await page.close();
  }
}

if (plain && engines.includes("chromium")) {
  const pages = [
    { label: "the program", dir: site, path: "", frame: true },
    ...(bare !== "-"
      ? [{ label: "Qt's bare page", dir: bare, path: "bare.html", frame: true }] : []),
    { label: "plain HTML page", dir: plain, path: "", frame: false },
  ];
  const envs = [];
  try {
    for (const p of pages)
      envs.push(await launchEngine("chromium", p.dir, { probe: PROBE, watch: false }));
    const results = pages.map(() => []);
    for (let i = 0; i < phoneRuns; i++)
      for (const k of (i % 2 ? [...pages.keys()].reverse() : pages.keys()))
        results[k].push(await phoneLoad(envs[k], pages[k].path, pages[k].frame));
    const ms = (xs, k) => {
      const v = median(xs.map((x) => x[k] ?? NaN));
      return (Number.isFinite(v) ? `${(v / 1000).toFixed(2)} s` : "-").padStart(8);
    };
    console.log(`chromium as a phone on Slow 4G (150 ms, 1.6 Mbit/s down, 750 kbit/s up, ` +
                `processor 4 times slower), first visit: medians of ${phoneRuns}`);
    console.log(`  ${"".padEnd(22)} ${"painted".padStart(8)} ${"bar".padStart(8)} ` +
                `${"window".padStart(8)} ${"sent".padStart(10)}`);
    pages.forEach((p, k) => {
      const xs = results[k];
      console.log(`  ${p.label.padEnd(22)} ${ms(xs, "paint")} ${ms(xs, "bar")} ` +
                  `${ms(xs, "frame")} ${kib(median(xs.map((x) => x.bytes))).padStart(10)}   ` +
                  `(window ${xs.map((x) => (x.frame / 1000).toFixed(2)).join(", ")} s)`);
    });
  } finally {
    await Promise.all(envs.map((env) => env.close()));
  }
}
