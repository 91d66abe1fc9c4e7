// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The README's picture of the page: `node tests/web/picture.mjs OUT.png` (scripts/screenshot-web.sh).
import { writeFileSync } from "node:fs";
import { launch, Session } from "./harness.mjs";

const out = process.argv[2];
if (!out) {
  console.error("usage: node tests/web/picture.mjs OUT.png");
  process.exit(2);
}
const env = await launch();
try {
  const s = await new Session(env).open();
  const f = s.frame;
  // The window with a margin of the page around it.
  const m = 16;
  writeFileSync(out, await s.driver.screenshot({
    x: f.left - m, y: f.top - m, width: f.right - f.left + 1 + 2 * m,
    height: f.bottom - f.top + 1 + 2 * m,
  }));
  await s.check();
  await s.close();
} finally {
  await env.close();
}
