// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The README's pictures of the page (scripts/web/screenshot-web.sh): `node tests/web/picture.mjs
// OUT.png` the window in desktop Chromium, `--phone` the whole screen of a phone, upright.
import { writeFileSync } from "node:fs";
import { launch, Session } from "./harness.mjs";

const [out, how] = process.argv.slice(2);
if (!out || (how && how !== "--phone")) {
  console.error("usage: node tests/web/picture.mjs OUT.png [--phone]");
  process.exit(2);
}
const env = await launch();
try {
  const s = await new Session(env, { phone: how === "--phone" }).open();
  if (how === "--phone") {
    // At the phone's own resolution, three pixels to each of the page's CSS pixels.
    writeFileSync(out, await s.driver.page.screenshot({ scale: "device" }));
  } else {
    const f = s.frame;
    // The window with a margin of the page around it.
    const m = 16;
    writeFileSync(out, await s.driver.screenshot({
      x: f.left - m, y: f.top - m, width: f.right - f.left + 1 + 2 * m,
      height: f.bottom - f.top + 1 + 2 * m,
    }));
  }
  await s.check();
  await s.close();
} finally {
  await env.close();
}
