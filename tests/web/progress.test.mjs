// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page while the program downloads, in Chromium, Firefox and WebKit, its wasm sent by the
// tests' server in slow pieces, held up or refused: a progress bar from the first paint, read by
// a screen reader as such, whose value and text go up to 100 % as the bytes come and which goes
// with the window's first frame; a download that stalls or fails said so in words, with a button
// that tries again and brings the window; axe-core finding nothing on the way.
// AVSTAND_WEB_ENGINES picks engines (all three by default). Run by scripts/web/test-web.sh.
import { after, before, describe } from "node:test";
import { onceMoreIfWebProcessEnded } from "./engines.mjs";
import {
  ASKED_ENGINES, Session, VIEWPORT, check, checkAxe, launch, takeProblems, test, waitUntil,
} from "./harness.mjs";

// Put into every page before its own scripts: each state of the bar, as the page shows it, from
// the moment the HTML's parser puts it in.
const RECORDER = `"use strict";
window.__progress = [];
const found = new MutationObserver(() => {
  const bar = document.getElementById("progress");
  if (!bar)
    return;
  found.disconnect();
  const note = () => window.__progress.push({
    now: bar.getAttribute("aria-valuenow"), min: bar.getAttribute("aria-valuemin"),
    max: bar.getAttribute("aria-valuemax"), role: bar.getAttribute("role"),
    text: document.getElementById("loading-text").textContent,
    shown: bar.getClientRects().length > 0,
  });
  note();
  new MutationObserver(note).observe(bar, { attributes: true, attributeFilter: ["aria-valuenow"] });
});
found.observe(document, { childList: true, subtree: true });`;

const WASM = "/avstand.wasm";
const STALLED = "Nedlastingen har stoppet opp. Sjekk nettforbindelsen og prøv igjen.";
const FAILED = "Programmet kunne ikke lastes ned. Sjekk nettforbindelsen og prøv igjen.";
const label = (percent) => `Laster programmet … ${percent}\u00a0%`;

// What the loading notice shows now.
function notice(s) {
  return s.driver.evaluate(() => {
    const shown = (id) => document.getElementById(id).getClientRects().length > 0;
    const bar = document.getElementById("progress");
    return {
      loading: shown("loading"), bar: shown("progress"), now: bar.getAttribute("aria-valuenow"),
      trouble: shown("trouble") && document.getElementById("trouble-text").textContent,
      retryFocused: document.activeElement?.id === "retry",
      name: document.getElementById(bar.getAttribute("aria-labelledby"))?.textContent,
    };
  });
}

// body(session) on the page opened with the wasm sent as plan(n) says for its nth request, the
// window not waited for; made once more when WebKit's own crash cut it short.
function withPaced(env, plan, body) {
  return onceMoreIfWebProcessEnded(env, "the page started", async () => {
    let asked = 0;
    env.setPace((path) => (path === WASM ? plan(asked++) : null));
    const s = new Session(env);
    s.driver = await env.newPage({ viewport: VIEWPORT, origin: env.url });
    try {
      await s.goto(env.url);
      await body(s);
    } finally {
      await s.close();
    }
  });
}

// The retry button, clicked where it shows, brings the window with the wasm sent as usual; no
// problem on the new page.
async function retryBringsWindow(env, s) {
  env.setPace(null);
  await s.clickElement("#retry");
  await s.waitForWindow();
  const now = await notice(s);
  check(!now.loading, "the loading notice stays over the window");
  env.refused.splice(0);
  await s.check();
}

for (const engine of ASKED_ENGINES) describe(engine, () => {
const env = {};
before(async () => {
  Object.assign(env, await launch(engine, { probe: RECORDER }));
});
after(async () => {
  await env.close?.();
});

test("the bar shows from the first paint and fills up to 100 % as the wasm arrives", async () => {
  await withPaced(env, () => ({ chunks: 24, gap: 60 }), async (s) => {
    await s.waitForWindow();
    const states = await s.driver.evaluate(() => window.__progress);
    const [first] = states;
    check(first && first.shown && first.role === "progressbar" && first.min === "0" &&
          first.max === "100" && first.now === "0" && first.text === label(0),
          `at the start the page shows ${JSON.stringify(first)}`);
    const values = states.map((x) => Number(x.now));
    check(values.every((v, i) => i === 0 || v > values[i - 1]),
          `the bar's values do not only go up: ${values.join(", ")}`);
    const between = values.filter((v) => v > 0 && v < 100);
    check(between.length >= 5, `the bar moved in too few steps: ${values.join(", ")}`);
    check(values.at(-1) === 100, `the bar ends at ${values.at(-1)}, not 100`);
    const wrong = states.filter((x) => x.text !== label(x.now));
    check(!wrong.length, `the text does not follow the bar: ${JSON.stringify(wrong[0])}`);
    const now = await notice(s);
    check(now.name === "Laster programmet …", `the bar is labelled ${JSON.stringify(now.name)}`);
    check(!now.loading, "the bar stays over the window");
    await s.check();
  });
});

test("a download that stalls says so, and Prøv igjen brings the window", async () => {
  // The first download stops a quarter of the way, its connection held open.
  const plan = (n) => (n === 0 ? { chunks: 8, gap: 0, stallAfter: 2 } : null);
  await withPaced(env, plan, async (s) => {
    const stalled = await waitUntil(async () => {
      const n = await notice(s);
      return n.trouble ? n : null;
    }, "the page to say the download has stalled");
    check(stalled.trouble === STALLED, `the page says ${JSON.stringify(stalled.trouble)}`);
    // The bar stays, where the download stopped: it may still go on.
    check(stalled.bar && Number(stalled.now) > 0 && Number(stalled.now) < 100,
          `while stalled the bar ${stalled.bar ? `reads ${stalled.now}` : "is gone"}`);
    await checkAxe(s, "with the download stalled");
    await retryBringsWindow(env, s);
  });
});

// A file the server does not have, and a connection cut off halfway.
const FAULTS = {
  "refused (404)": { status: 404 },
  "cut off halfway": { chunks: 8, gap: 0, abortAfter: 4 },
};
for (const [how, plan] of Object.entries(FAULTS)) {
  test(`a download ${how} says so, and Prøv igjen brings the window`, async () => {
    await withPaced(env, () => plan, async (s) => {
      const failed = await waitUntil(async () => {
        const n = await notice(s);
        return n.trouble ? n : null;
      }, "the page to say the download failed");
      check(failed.trouble === FAILED, `the page says ${JSON.stringify(failed.trouble)}`);
      check(!failed.bar, "the bar stays after the download failed");
      check(failed.retryFocused, "the focus is not on Prøv igjen");
      // The page's own record of the failure (the loader logs it) is not this case's problem.
      await takeProblems(env, s.driver);
      await checkAxe(s, "with the download failed");
      await retryBringsWindow(env, s);
    });
  });
}
});
