// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's text at every device pixel ratio a screen gives the page: a Windows laptop at
// 125 to 175 %, a Mac's 2, a phone's page fitted to its screen. Each text, word by word, is held
// against Tahoma's design at the drawn size (tests/support/text_spacing.py), and must be as
// even as the engine's own drawing of the same strings in the same font at the same ratio,
// which is pictured and checked beside it.
// The raised "2" stands just right of its "mm", over the field's top, as at a ratio of 1.
// Run by scripts/web/test-web.sh.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, describe } from "node:test";
import { DEVICES } from "./engines.mjs";
import { ASKED_ENGINES, NIO_KVADRAT, Session, check, launch, test } from "./harness.mjs";
import { decodePng } from "./png.mjs";
import { windowTexts } from "./texts.mjs";

const FONT = process.env.AVSTAND_TAHOMA || "/usr/share/wine/fonts/tahoma.ttf";
const CHECKER = fileURLToPath(new URL("../support/text_spacing.py", import.meta.url));
// AVSTAND_TEXT_KEEP: a folder that keeps every picture and the checker's job for it.
const kept = process.env.AVSTAND_TEXT_KEEP;
const work = kept || mkdtempSync(join(tmpdir(), "avstand-text-"));
after(() => kept || rmSync(work, { recursive: true, force: true }));

// A rectangle of the window's pixels on the screen's, whose window client area starts at
// origin and takes ratio of the screen's pixels to each of its own: all of it, and a little more.
const onScreen = (origin, ratio, [x, y, w, h]) =>
  [Math.floor(origin[0] + x * ratio), Math.floor(origin[1] + y * ratio),
   Math.ceil(w * ratio), Math.ceil(h * ratio)];

// The checker's faults in a picture of the screen, the window's client area at origin.
function faultsIn(png, origin, ratio, rows, name) {
  const image = join(work, `${name}.png`);
  writeFileSync(image, png);
  const job = {
    font: FONT, ratio, image,
    rows: rows.map((r) => ({ ...r, rect: onScreen(origin, ratio, r.rect) })),
  };
  writeFileSync(join(work, `${name}.json`), JSON.stringify(job));
  const run = spawnSync("/usr/bin/python3", [CHECKER, join(work, `${name}.json`)], { encoding: "utf8" });
  check(run.status === 0, `the checker failed: ${run.stderr}`);
  const lines = run.stdout.trim().split("\n");
  return { ...JSON.parse(lines.pop()), lines };
}

// The window's client area on the screen's own pixels, and how many of them each of the
// window's pixels takes (the device pixel ratio, times a phone's zoom).
async function onDevice(s) {
  const [dpr, k, left, top] = await s.driver.evaluate(() => [
    devicePixelRatio, window.visualViewport ? visualViewport.scale : 1,
    window.visualViewport ? visualViewport.pageLeft : scrollX,
    window.visualViewport ? visualViewport.pageTop : scrollY]);
  const ratio = dpr * k;
  return { ratio, origin: [(s.origin[0] - left) * ratio, (s.origin[1] - top) * ratio] };
}

// The same strings drawn by the engine itself, in the same font, at the same sizes and places,
// on a blank page at the same ratio: what the page's text is held to.
async function engineOwn(env, rows, ratio, name) {
  const margin = 40;
  const driver = await env.newPage({ viewport: { width: 600, height: 520 }, ratio });
  try {
    await driver.goto("about:blank");
    const font = readFileSync(FONT).toString("base64");
    await driver.evaluate(async ([rows, font, margin]) => {
      const bytes = Uint8Array.from(atob(font), (c) => c.charCodeAt(0));
      const face = new FontFace("Own Tahoma", bytes);
      document.fonts.add(await face.load());
      document.body.style.cssText = "margin:0;background:#f0f0f0;color:#000";
      for (const r of rows) {
        const e = document.createElement("div");
        e.textContent = r.text;
        // A line of the note stands in its own band of the note's rectangle, 13 pixels apart.
        const [top, height] = r.line === undefined ? [r.rect[1], r.rect[3]]
                                                   : [r.rect[1] + 2 + 13 * r.line, 13];
        e.style.cssText = `position:absolute;white-space:pre;font:${r.size}px "Own Tahoma";` +
          `line-height:${height}px;left:${margin + r.rect[0] + 1}px;top:${margin + top}px`;
        document.body.append(e);
      }
      await document.fonts.ready;
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    }, [rows, font, margin]);
    const png = await driver.deviceShot();
    const own = faultsIn(png, [margin * ratio, margin * ratio], ratio, rows, `${name}-own`);
    for (const line of own.lines)
      console.log(`  the engine's own: ${line}`);
    return own;
  } finally {
    await driver.close();
  }
}

// The ink columns of a rectangle of a decoded picture (device pixels) that differ from its
// first pixel: [first, last] across, [first, last] down.
function inkBox(img, [x0, y0, w, h]) {
  const bg = img.pixel(x0, y0).join();
  let l = Infinity, r = -1, t = Infinity, b = -1;
  for (let y = y0; y < y0 + h; y++)
    for (let x = x0; x < x0 + w; x++) {
      const p = img.pixel(x, y);
      if (p.join() !== bg && p[0] + p[1] + p[2] < 3 * 160) {
        l = Math.min(l, x); r = Math.max(r, x); t = Math.min(t, y); b = Math.max(b, y);
      }
    }
  return { l, r, t, b };
}

// Where the raised "2" stands against the end of "mm" and the field's top, in the window's
// pixels.
function squareMark(png, origin, ratio) {
  const img = decodePng(png);
  // Below the "2" only the unit's ink, above the unit only the "2"'s.
  const from = NIO_KVADRAT[0] + 84;
  const unit = inkBox(img, onScreen(origin, ratio, [from, NIO_KVADRAT[1] + 9, 30, 14]));
  const two = inkBox(img, onScreen(origin, ratio, [from, NIO_KVADRAT[1] - 4, 30, 11]));
  const top = origin[1] + NIO_KVADRAT[1] * ratio;
  return { gap: (two.l - unit.r - 1) / ratio, above: (top - two.t) / ratio };
}

// The page at ratio 1, where its look is its own: where the "2" stands there, per engine.
const atOne = new Map();

// The window's texts and its "2" as the session's page shows them now.
async function textsOn(s, name) {
  const { ratio, origin } = await onDevice(s);
  const rows = windowTexts(s.captionBar());
  const png = await s.driver.deviceShot();
  return { ratio, rows, page: faultsIn(png, origin, ratio, rows, name),
           mark: squareMark(png, origin, ratio) };
}

async function checkAt(env, options, name) {
  const s = await new Session(env, options).open();
  try {
    const texts = await textsOn(s, name);
    await s.check();
    return texts;
  } finally {
    await s.close();
  }
}

function report(name, ratio, page, own) {
  console.log(`${name}: ratio ${ratio.toFixed(3)}, ${page.faults} faults on the page, ` +
              `${own.faults} in the engine's own drawing`);
  for (const line of page.lines)
    console.log(`  ${line}`);
}

// Where the "2" stands at a ratio of 1; the text's faults there are the font's hinting at
// 11 pixels, as the window has always looked, and are only told.
async function markAtOne(env) {
  const { page, mark } = await checkAt(env, {}, `${env.name}-1`);
  console.log(`${env.name}-1: ${page.faults} faults on the page at a ratio of 1 (hinted, as ever)`);
  return mark;
}

// At the page's ratio the window's text must be as even as the engine's own, and the "2" stand
// where it stands at 1, to within a pixel of the screen.
async function checkEven(env, options, name) {
  if (!atOne.has(env.name))
    atOne.set(env.name, await markAtOne(env));
  const one = atOne.get(env.name);
  const { ratio, page, mark, rows } = await checkAt(env, options, name);
  const own = await engineOwn(env, rows, ratio, name);
  report(name, ratio, page, own);
  // No fault at all: Chromium's and Firefox's own drawing has none, which shows the checker's
  // tolerance is one a browser meets. WebKitGTK's own, at GTK's scale 2, has many (it hints its
  // text to the pixels of a ratio of 1), so it alone could not tell the page's from an uneven one.
  const wrong = [];
  if (page.faults > 0)
    wrong.push(`${page.faults} faults in the window's text, ${own.faults} in the engine's own ` +
               `drawing:\n${page.lines.join("\n")}`);
  // A screen pixel either way, and the half pixel by which hinting at 1 moves an edge to the
  // pixel grid (and the unit's width, by which the "2" is placed, to whole pixels).
  const near = (a, b) => Math.abs(a - b) <= 0.5 + 1 / ratio + 1e-9;
  if (!near(mark.gap, one.gap) || !near(mark.above, one.above))
    wrong.push(`the raised 2 stands ${mark.gap.toFixed(2)} px right of "mm" and ` +
               `${mark.above.toFixed(2)} px above the field; at 1, ${one.gap} and ${one.above}`);
  console.log(`  the raised 2: ${mark.gap.toFixed(2)} px right of "mm", ${mark.above.toFixed(2)} px ` +
              `above the field (at 1: ${one.gap}, ${one.above})`);
  check(wrong.length === 0, `${name}: ${wrong.join("\n")}`);
}

const RATIOS = [1.25, 1.5, 1.75, 2, 2.5, 3];

describe("chromium, text at every ratio", { skip: !ASKED_ENGINES.includes("chromium") }, () => {
  let env;
  const engine = async () => (env ||= await launch("chromium"));
  after(async () => env && await env.close());
  for (const ratio of RATIOS)
    test(`as even as the engine's own text at ${ratio}`, async () =>
      checkEven(await engine(), { ratio }, `chromium-${ratio}`));
  // A zoom to 200 % and back, as a user's Ctrl and + and Ctrl and 0: the window's text follows
  // the new ratio, and at 100 % again is drawn exactly as at the start. The zoom is Chromium's
  // own device metrics; the driver's screenshots would undo them, so the screen is pictured
  // straight from Chromium, at its own pixels (two to each CSS pixel at 200 %).
  test("following a zoom to 200 % and back", async () => {
    const e = await engine();
    const s = await new Session(e, {}).open();
    try {
      const capture = async () => Buffer.from(
        (await s.driver.cdp.send("Page.captureScreenshot", { format: "png" })).data, "base64");
      s.driver.screenshot = capture;
      s.driver.deviceShot = capture;
      const zoom = async (ratio) => {
        await s.driver.cdp.send("Emulation.setDeviceMetricsOverride", {
          width: ratio === 1 ? 800 : 600, height: ratio === 1 ? 600 : 500, deviceScaleFactor: ratio,
          mobile: false,
        });
        s.shotScale = ratio;
        await s.waitForWindow();
      };
      const start = await capture();
      const startAt = await onDevice(s);
      await zoom(2);
      const { ratio, rows, page } = await textsOn(s, "chromium-zoomed");
      const own = await engineOwn(e, rows, ratio, "chromium-zoomed");
      report("chromium-zoomed", ratio, page, own);
      check(ratio === 2 && page.faults === 0,
            `zoomed to ${ratio}: ${page.faults} faults, ${own.faults} in the engine's own drawing:\n` +
            page.lines.join("\n"));
      await zoom(1);
      const back = await onDevice(s);
      const [a, b] = [decodePng(start), decodePng(await capture())];
      const crop = (img, o) => Array.from({ length: 438 }, (_, y) =>
        Array.from({ length: 466 }, (_, x) => img.pixel(o[0] + x, o[1] + y).join()).join(" ")).join("\n");
      check(crop(a, startAt.origin) === crop(b, back.origin),
            "back at 100 % the window is not drawn as at the start");
      await s.check();
    } finally {
      await s.close();
    }
  });
  for (const [device, phone] of Object.entries(DEVICES))
    test(`as even as the engine's own text on ${device}`, async () =>
      checkEven(await engine(), { phone }, `chromium-${device.replaceAll(" ", "-")}`));
});

for (const name of ["firefox", "webkit"]) {
  describe(`${name}, text at a ratio of 2`, { skip: !ASKED_ENGINES.includes(name) }, () => {
    let one, two;
    after(async () => {
      await one?.close();
      await two?.close();
    });
    test("as even as the engine's own text at 2", async () => {
      // The ratio is the engine's own setting: one engine at 1 for the "2"'s place, one at 2.
      one = await launch(name);
      atOne.set(name, await markAtOne(one));
      two = await launch(name, { ratio: 2 });
      await checkEven(two, {}, `${name}-2`);
    });
  });
}
