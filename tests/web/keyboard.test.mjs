// SPDX-FileCopyrightText: 2027 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keys after the window has lost its activation in the page, as on the desktop: back in the
// field that had them once the error box has gone, however it was closed, once a click brings
// the window back from the page around it, once another tab has been in front, and once Back
// has brought the page again from the Lisenser link. AVSTAND_WEB_ENGINES picks engines (all three
// by default). Run by scripts/web/test-web.sh.
import { describe } from "node:test";
import {
  BUTTON1, CLIENT, NIO_F1, NUMLAB1, check, changedRect, waitUntil, withSession, ASKED_ENGINES,
  sharedEngine, test,
} from "./harness.mjs";

// What changed on the window since before, but for F1 and the ratio that follows it, and but for
// the frame when only the client area counts.
async function changed(s, before, clientOnly = false) {
  const outside = clientOnly ? [[-4000, -4000, 8000, 4000], [-4000, CLIENT[1], 8000, 4000],
                                [-4000, 0, 4000, CLIENT[1]], [CLIENT[0], 0, 4000, CLIENT[1]]]
                             : [];
  return changedRect(before, await s.shot(), [NIO_F1, NUMLAB1, ...outside]);
}

// F1 with the keys, its caret at the end; the window as it looks so.
async function intoF1(s) {
  await s.click([NIO_F1[0] + NIO_F1[2] - 4, NIO_F1[1] + (NIO_F1[3] >> 1)]);
  await s.key("End");
  await s.settle();
  return s.shot();
}

// The window active again, its caption bar as before, and what is typed reaching F1, which
// held was.
async function checkKeysReachF1(s, before, was, what) {
  await waitUntil(async () => (await changed(s, before))[2] === 0,
                  `the window to be active again ${what} (its caption bar as before)`, 5000);
  await s.type("705");
  await s.settle();
  const got = await s.fieldText(NIO_F1);
  check(got === `${was}705`, `F1 holds ${JSON.stringify(got)}, not "${was}705", after 705 was ` +
        `typed ${what}`);
}

for (const engine of ASKED_ENGINES) describe(engine, () => {
const env = sharedEngine(engine);
for (const [how, close] of [
  ["Enter", (s) => s.key("Enter")],
  ["Escape", (s) => s.key("Escape")],
  ["Space", (s) => s.key(" ")],
  ["a click on OK", (s, box) => s.click([box[0] + box[2] - 58, box[1] + box[3] - 27])],
]) {
  test(`after the error box closes by ${how}, the keys reach the field that had them`, async () => {
    await withSession(env, async (s) => {
      const before = await intoF1(s);
      // F1 emptied by BackSpace: the ratio's division by zero brings the box.
      for (let i = 0; i < 5; i++)
        await s.key("Backspace");
      await waitUntil(async () => (await changed(s, before, true))[2] > 150, "the error box");
      await s.settle();
      const box = await changed(s, before, true);
      check(box[2] > 150 && box[3] > 60, `the error box is ${box[2]} x ${box[3]} px`);
      await close(s, box);
      await waitUntil(async () => (await changed(s, before, true))[2] === 0,
                      `the error box to close by ${how}`);
      await checkKeysReachF1(s, before, "", `after the box closed by ${how}`);
    });
  });
}

test("a click on the page beside the window, then on its caption bar: the keys reach the field " +
     "that had them", async () => {
  await withSession(env, async (s) => {
    const before = await intoF1(s);
    await s.click([-40, CLIENT[1] >> 1]);
    await s.settle();
    await s.click([CLIENT[0] >> 1, s.captionBar()[1] + (s.captionBar()[3] >> 1)]);
    await s.settle();
    await checkKeysReachF1(s, before, "3.680",
                           "after a click beside the window and one on its caption bar");
  });
});

// Headless Chromium shows every tab: none is ever behind another, so the case is for the others.
if (engine !== "chromium")
test("a tab opened in front of the page and closed again: the keys reach the field that had " +
     "them", async () => {
  await withSession(env, async (s) => {
    const before = await intoF1(s);
    await s.driver.behindAnotherTab(async () => {
      const state = await s.driver.evaluate(() => document.visibilityState);
      check(state === "hidden", `the page is ${state} behind the other tab`);
    });
    await waitUntil(async () => (await s.driver.evaluate(() => document.visibilityState)) ===
                    "visible", "the page to be shown again");
    await checkKeysReachF1(s, before, "3.680", "after another tab was in front of the page");
  });
});

test("the Lisenser link, then Back: the window comes back and takes the keys", async () => {
  await withSession(env, async (s) => {
    const before = await intoF1(s);
    const link = await s.driver.evaluate(() => {
      window.__avstandLeft = true;
      const r = document.querySelector("footer a").getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2];
    });
    await s.collectSettled();
    await s.driver.click(...link);
    // Read while the page goes, the address may throw.
    const at = () => s.driver.evaluate(() => location.href).catch(() => "");
    await waitUntil(async () => /licenses\/$/.test(await at()), "the licences page");
    // As the browser's own Back does; a page kept whole in the engine's cache comes back
    // without a load, which the drivers' own Back would wait for.
    await s.driver.evaluate(() => { history.back(); });
    await waitUntil(async () => !/licenses\/$/.test(await at()), "the page again");
    const kept = await waitUntil(() => s.driver.evaluate(() =>
      document.readyState === "complete" ? { kept: window.__avstandLeft === true } : null)
      .catch(() => null), "the page loaded");
    await s.waitForWindow();
    if (kept.kept) {
      await checkKeysReachF1(s, before, "3.680", "after the Lisenser link and Back");
    } else {
      // Started afresh, as at a first visit: the keys are on the first Tab stop, and Tab takes
      // them on to the next Beregn!.
      const start = await s.shot();
      await s.key("Tab");
      await waitUntil(async () => changedRect(start, await s.shot()).join() === BUTTON1.join(),
                      "Tab to move the focus on to Button1 after the Lisenser link and Back");
    }
  });
});
});
