// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program in its web page, in headless Chromium: the window and its start values, typing
// and the ratio that follows it, the layout keys, the error box, the tab order, Avslutt and a
// reload without network. Every case fails when the page throws, logs an error, or the program
// aborts. Run by scripts/test-web.sh.
import { after, before, test } from "node:test";
import {
  BUTTON3, BUTTON4, CAPTION, CLIENT, NIO_DIA, NIO_F1, NIO_F2, NIO_FREQ, NIO_KVADRAT, NL_AVSTAND,
  NL_AVSTAND2, NL_DIAM, NOTE, NUMLAB1, BUTTON2, VIEWPORT, Session, centre, check, dark, launch,
  sameInk, textArea, waitUntil, withSession,
} from "./harness.mjs";

let env;
before(async () => {
  env = await launch();
});
after(async () => {
  await env?.close();
});

test("the window, centred and captioned, with its start values", async () => {
  await withSession(env, async (s) => {
    check(await s.page.title() === CAPTION, `page title ${await s.page.title()}`);
    const f = s.frame;
    const [left, right] = [f.left, VIEWPORT.width - 1 - f.right];
    const [top, bottom] = [f.top, VIEWPORT.height - 1 - f.bottom];
    check(Math.abs(left - right) <= 1, `not centred across: ${left} and ${right} px either side`);
    check(Math.abs(top - bottom) <= 1, `not centred down: ${top} and ${bottom} px above and below`);
    check(f.bottom - f.top + 1 > CLIENT[1] + 2 * f.border + 10, "no title bar above the client");
    const shot = await s.shot();
    // The note is red.
    let red = 0;
    for (let y = NOTE[1]; y < NOTE[1] + NOTE[3]; y++)
      for (let x = NOTE[0]; x < NOTE[0] + NOTE[2]; x++) {
        const [r, g, b] = shot.pixel(x, y);
        if (r > 160 && g < 80 && b < 80) red++;
      }
    check(red > 300, `the note is not red: ${red} red pixels`);
    const fields = [[NIO_FREQ, "7.100"], [NIO_DIA, "1.4"], [NIO_F1, "3.680"], [NIO_F2, "3.720"],
                    [NIO_KVADRAT, "1.5"]];
    for (const [box, want] of fields) {
      const got = await s.fieldText(box);
      check(got === want, `start text ${JSON.stringify(got)}, not ${want}`);
    }
    await s.checkLabelReads(NL_AVSTAND, "76.1", shot);
    await s.checkLabelReads(NUMLAB1, "1.01086957", shot);
    await s.checkLabelReads(NL_AVSTAND2, "178.8", shot);
    await s.checkLabelReads(NL_DIAM, "1.4", shot);
  });
});
