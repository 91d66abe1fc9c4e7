// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How long the page takes from navigation to the first frame that shows the window, in headless
// Chromium on this machine: the browser's own screencast frames, time-stamped as it drew them,
// are searched for the red note. Cold: a new browser profile each time, everything from the
// server; warm: a reload, everything from the service worker's cache.
//   node bench/web/first_frame.mjs [RUNS]      (scripts/web/bench-web.sh builds the site first)
import { VIEWPORT, launch } from "../../tests/web/harness.mjs";
import { decodePng } from "../../tests/web/png.mjs";

const runs = Number(process.argv[2] || 5);

// Red pixels: only the note beside nioFreq and nioDia has them.
function showsWindow(png) {
  const img = decodePng(png);
  let red = 0;
  for (let y = 0; y < img.height; y += 1)
    for (let x = 0; x < img.width; x += 1) {
      const [r, g, b] = img.pixel(x, y);
      if (r > 160 && g < 80 && b < 80 && ++red > 300)
        return true;
    }
  return false;
}

// Milliseconds from navigate() to the first frame with the window.
async function firstFrame(page, navigate) {
  const cdp = await page.context().newCDPSession(page);
  const frames = [];
  cdp.on("Page.screencastFrame", (f) => {
    frames.push(f);
    cdp.send("Page.screencastFrameAck", { sessionId: f.sessionId }).catch(() => {});
  });
  await cdp.send("Page.startScreencast", { format: "png", everyNthFrame: 1 });
  const start = Date.now() / 1000;
  await navigate();
  const end = Date.now() + 30000;
  // A reload shows the old page's window until the new page draws: the window counts only
  // after a frame without it.
  let blank = false;
  for (let checked = 0; Date.now() < end;) {
    while (checked < frames.length) {
      const f = frames[checked++];
      if (f.metadata.timestamp < start)
        continue;
      const shows = showsWindow(Buffer.from(f.data, "base64"));
      if (shows && blank) {
        await cdp.send("Page.stopScreencast");
        return (f.metadata.timestamp - start) * 1000;
      }
      blank ||= !shows;
    }
    await new Promise((r) => setTimeout(r, 20));
  }
  throw new Error("the window never showed");
}

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const env = await launch();
try {
  const cold = [], warm = [];
  for (let i = 0; i < runs; i++) {
    const context = await env.newContext({ viewport: VIEWPORT });
    const page = await context.newPage();
    cold.push(await firstFrame(page, () => page.goto(env.url)));
    await page.evaluate(() => navigator.serviceWorker.ready);
    warm.push(await firstFrame(page, () => page.reload()));
    await context.close();
  }
  const show = (xs) => `median ${median(xs).toFixed(0)} ms (${xs.map((x) => x.toFixed(0)).join(", ")})`;
  console.log(`first frame, cold: ${show(cold)}`);
  console.log(`first frame, warm: ${show(warm)}`);
} finally {
  await env.close();
}
