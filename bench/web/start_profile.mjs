// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the page's start spends its time in Chromium: a sampling CPU profile (every 100 µs) from
// navigation to the first frame with the red note, cold or warm (a reload once the first load has
// settled), summarised as the functions with the most time, on their own and with what they
// call, within FUNCTION's calls (main by default) or over the whole start. The names are there in
// a site built with AVSTAND_WEB_PROFILING (PROFILE=cold scripts/web/bench-web.sh builds one).
//   node bench/web/start_profile.mjs SITE [cold|warm] [FUNCTION|-] [PATH]
import { readFileSync } from "node:fs";
import { launchEngine } from "../../tests/web/engines.mjs";
import { VIEWPORT } from "../../tests/web/harness.mjs";

const [site, kind = "cold", within = "main", path = ""] = process.argv.slice(2);
if (!site) {
  console.error("usage: node bench/web/start_profile.mjs SITE [cold|warm] [FUNCTION|-] [PATH]");
  process.exit(2);
}
const PROBE = readFileSync(new URL("./probe.js", import.meta.url), "utf8");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const env = await launchEngine("chromium", site, { probe: PROBE });
let profile;
try {
  const page = await env.newPage({ viewport: VIEWPORT });
  const shown = async () => {
    while ((await page.evaluate(() => window.__firstFrame ?? null)) === null)
      await sleep(20);
  };
  if (kind === "warm") {
    await page.goto(env.url + path);
    await shown();
    await sleep(3000);
  }
  await page.cdp.send("Profiler.enable");
  await page.cdp.send("Profiler.setSamplingInterval", { interval: 100 });
  await page.cdp.send("Profiler.start");
  await (kind === "warm" ? page.reload() : page.goto(env.url + path));
  await shown();
  ({ profile } = await page.cdp.send("Profiler.stop"));
} finally {
  await env.close();
}

// Each sample's stack, from the root; its time is the delta that follows it.
const byId = new Map(profile.nodes.map((n) => [n.id, n]));
const parent = new Map();
for (const n of profile.nodes)
  for (const c of n.children || [])
    parent.set(c, n.id);
const name = (n) => n.callFrame.functionName || `(${n.callFrame.url.split("/").pop() || "native"})`;
const own = new Map(), total = new Map();
let sum = 0;
profile.samples.forEach((id, i) => {
  const stack = [];
  for (let at = id; at !== undefined; at = parent.get(at))
    stack.unshift(name(byId.get(at)));
  const from = within === "-" ? 0 : stack.indexOf(within);
  if (from < 0)
    return;
  const dt = (profile.timeDeltas[i + 1] ?? 0) / 1000;
  sum += dt;
  const inside = stack.slice(from);
  own.set(inside.at(-1), (own.get(inside.at(-1)) || 0) + dt);
  for (const f of new Set(inside))
    total.set(f, (total.get(f) || 0) + dt);
});
const top = (m, n) => [...m].sort((a, b) => b[1] - a[1]).slice(0, n)
  .map(([f, ms]) => `${ms.toFixed(1).padStart(8)} ms  ${f.slice(0, 110)}`).join("\n");
console.log(`${kind} start, ${within === "-" ? "the whole start" : `within ${within}`}: ${sum.toFixed(1)} ms sampled`);
console.log(`on their own\n${top(own, 25)}\nwith what they call\n${top(total, 40)}`);
