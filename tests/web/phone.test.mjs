// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page on a phone, as Chromium's device emulation makes one (390 x 844 CSS pixels at three
// device pixels each, touch, an Android browser): the whole window in view upright and on its
// side, drawn at the screen's own resolution; a tap on an entry field brings up the screen's
// decimal keyboard, whose text goes through the field's own key rules; the buttons work by tap.
// Firefox and WebKit have no phone to emulate under their WebDriver. Run by scripts/web/test-web.sh.
import { describe } from "node:test";
import { DEVICES } from "./engines.mjs";
import {
  BUTTON2, BUTTON3, BUTTON4, CLIENT, NIO_F1, NIO_F2, NIO_KVADRAT, NL_AVSTAND2, NL_DIAM, NUMLAB1, centre,
  changedRect, check, waitUntil, withSession, ASKED_ENGINES, sharedEngine, test,
} from "./harness.mjs";

// A tablet on its side, where the window fits unscaled: the labels are read there, pixel for
// pixel against text typed into a field, as on the desktop. At desktop sizes nothing changes.
async function atFullSize(s) {
  await s.driver.setViewport(1000, 800);
  await s.waitForWindow();
  check(!s.onScreen, "the page is still zoomed out where the window fits");
  const content = await s.driver.evaluate(() => document.querySelector('meta[name="viewport"]').content);
  check(content === "width=device-width, initial-scale=1", `the page's viewport is ${content}`);
}

describe("chromium, emulating a phone", { skip: !ASKED_ENGINES.includes("chromium") }, () => {
  const env = sharedEngine("chromium");
  // The phone's own three device pixels to one, where the window's fit is checked; elsewhere one,
  // so that at full size the labels draw as on the desktop and are read pixel for pixel.
  const onPhone = (body, phone = { deviceScaleFactor: 1 }) => withSession(env, body, { phone });

  // The window's frame shows on the screen with room to spare, and the canvas has one pixel for
  // each of the screen's.
  async function checkFits(s, how) {
    const f = s.onScreen;
    check(f, `${how}: the page is not zoomed out`);
    const { width, height } = f.img;
    check(f.left >= 3 && f.top >= 3 && f.right <= width - 4 && f.bottom <= height - 4,
          `${how}: the frame ${f.left}..${f.right} x ${f.top}..${f.bottom} is not inside the ` +
          `${width} x ${height} screen`);
    const [drawn, shown] = await s.driver.evaluate(() => {
      const c = document.getElementById("qtcanvas");
      const scale = window.visualViewport ? visualViewport.scale : 1;
      return [c.width, c.getBoundingClientRect().width * devicePixelRatio * scale];
    });
    check(Math.abs(drawn - shown) <= 1,
          `${how}: the canvas has ${drawn} pixels across for ${shown} of the screen's: blurred`);
    // All of it drawn at that scale: mostly the window's face, and the red note.
    let face = 0, red = 0, all = 0;
    for (let y = f.top; y <= f.bottom; y++)
      for (let x = f.left; x <= f.right; x++, all++) {
        const [r, g, b] = f.img.pixel(x, y);
        if (Math.abs(r - 240) < 8 && Math.abs(g - 240) < 8 && Math.abs(b - 240) < 8) face++;
        if (r > 160 && g < 80 && b < 80) red++;
      }
    check(face > all / 2 && red > 100,
          `${how}: the window is not drawn whole (${face} of ${all} pixels face, ${red} red)`);
  }

  test("the whole window shows, sharp, upright and on its side", async () => {
    await onPhone(async (s) => {
      await checkFits(s, "upright");
      await s.driver.setViewport(844, 390);
      await s.waitForWindow();
      // A field's blinking caret draws a part of the window anew, at the new scale.
      await s.tap(centre(NIO_F2));
      await new Promise((r) => setTimeout(r, 1200));
      await s.waitForWindow();
      await checkFits(s, "on its side");
    }, true);
  });

  // The input element the tap focused, and where it stands against the field's box.
  async function fieldInput(s) {
    return s.driver.evaluate(() => {
      const e = document.activeElement;
      if (!e || e.tagName !== "INPUT")
        return null;
      const r = e.getBoundingClientRect();
      return { mode: e.inputMode, left: r.left, top: r.top, width: r.width, height: r.height };
    });
  }

  test("a tap on a field brings up a decimal keyboard, whose text follows the field's rules", async () => {
    await onPhone(async (s) => {
      await s.tap(centre(NIO_F2));
      const input = await waitUntil(() => fieldInput(s), "an input element to take the focus");
      await s.key("End"); // the tap put the caret where it fell
      check(input.mode === "decimal", `the keyboard asked for is ${input.mode}`);
      const [x, y] = s.at(NIO_F2);
      check(Math.abs(input.left - x) <= 2 && Math.abs(input.top - y) <= 2,
            `the input element stands at ${input.left},${input.top}, not over the field at ${x},${y}`);
      // Committed text, a character that is refused, a second separator, then deletions as an
      // Android keyboard sends them.
      const deletes = (n) => s.driver.evaluate((n) => {
        const e = document.activeElement;
        for (let i = 0; i < n; i++)
          e.dispatchEvent(new InputEvent("beforeinput", { inputType: "deleteContentBackward",
                                                          bubbles: true, cancelable: true }));
      }, n);
      await deletes(5);
      for (const t of ["3", "x", ".", ",", "8"])
        await s.driver.insertText(t);
      check(await s.fieldText(NIO_F2) === "3.8", "F2 does not hold 3.8");
      await atFullSize(s);
      await s.checkLabelReads(NUMLAB1, "1.03260870");
    });
  });

  test("composed text is typed once, and a hardware key once under an Android browser", async () => {
    await onPhone(async (s) => {
      await s.tap(centre(NIO_KVADRAT));
      await waitUntil(() => fieldInput(s), "an input element to take the focus");
      await s.key("End");
      // An Android keyboard composes, then commits.
      await s.driver.cdp.send("Input.imeSetComposition",
                              { text: "2", selectionStart: 1, selectionEnd: 1 });
      await s.driver.cdp.send("Input.imeSetComposition",
                              { text: "25", selectionStart: 2, selectionEnd: 2 });
      await s.driver.insertText("25");
      check(await s.fieldText(NIO_KVADRAT) === "1.525", "composed 25 did not go in once");
      // A hardware key, with and without the input element in front.
      await s.tap(centre(NIO_KVADRAT));
      await waitUntil(() => fieldInput(s), "an input element to take the focus");
      await s.key("End", "7");
      check(await s.fieldText(NIO_KVADRAT) === "1.5257", "a hardware 7 did not go in once");
      await s.click(centre(NIO_F1));
      await s.key("End", "7");
      check(await s.fieldText(NIO_F1) === "3.6807", "a hardware 7 clicked in did not go in once");
    });
  });

  test("after the error box, closed by a tap on OK, the screen's keyboard types into the field " +
       "that had it", async () => {
    await onPhone(async (s) => {
      // On its side at full size, where the box is found from the window's pixels.
      await atFullSize(s);
      await s.tap(centre(NIO_F1));
      await waitUntil(() => fieldInput(s), "an input element to take the focus");
      await s.key("End");
      const before = await s.shot();
      // What changed in the client area, but for F1 and the ratio that follows it.
      const outside = [[-4000, -4000, 8000, 4000], [-4000, CLIENT[1], 8000, 4000],
                       [-4000, 0, 4000, CLIENT[1]], [CLIENT[0], 0, 4000, CLIENT[1]]];
      const moved = async () => changedRect(before, await s.shot(), [NIO_F1, NUMLAB1, ...outside]);
      // Emptied as the screen's keyboard deletes: the ratio's division by zero brings the box.
      await s.driver.evaluate(() => {
        const e = document.activeElement;
        for (let i = 0; i < 5; i++)
          e.dispatchEvent(new InputEvent("beforeinput", { inputType: "deleteContentBackward",
                                                          bubbles: true, cancelable: true }));
      });
      await waitUntil(async () => (await moved())[2] > 150, "the error box");
      await s.settle();
      const box = await moved();
      await s.tap([box[0] + box[2] - 58, box[1] + box[3] - 27]);
      await waitUntil(async () => (await moved())[2] === 0, "the error box to close by a tap");
      await waitUntil(() => fieldInput(s), "the input element over F1 to take the focus again");
      await s.driver.insertText("705");
      const got = await s.fieldText(NIO_F1);
      check(got === "705", `F1 holds ${JSON.stringify(got)}, not "705", typed after the box`);
    });
  });

  test("the keyboard goes when the focus leaves the fields, and Avslutt by tap ends cleanly", async () => {
    await onPhone(async (s) => {
      await s.tap(centre(NIO_KVADRAT));
      await waitUntil(() => fieldInput(s), "an input element to take the focus");
      await s.tap(centre(BUTTON2));
      await waitUntil(async () => !(await fieldInput(s)), "the input element to let go");
      await s.tap(centre(BUTTON4));
      const ended = await waitUntil(() => s.ended(), "the page to say the program has ended");
      check(ended === "Programmet er avsluttet.", `the page says ${JSON.stringify(ended)}`);
      await s.settled();
    });
  });

  test("a tapped Beregn! computes", async () => {
    await onPhone(async (s) => {
      await s.tap(centre(NIO_KVADRAT));
      await waitUntil(() => fieldInput(s), "an input element to take the focus");
      await s.key("End", "Backspace", "Backspace", "Backspace");
      await s.driver.insertText("16");
      await s.tap(centre(BUTTON2));
      await atFullSize(s);
      await s.checkLabelReads(NL_DIAM, "4.5");
    });
  });

  // Each device upright and on its side: the whole window in view, a tap brings up the decimal
  // keyboard, its text lands in F2 and the ratio follows, Beregn! and Avslutt work by tap. One
  // device pixel to one, so that the labels are read at full size as on the desktop.
  for (const [device, settings] of Object.entries(DEVICES))
    for (const side of [false, true])
      test(`on ${device}, ${side ? "on its side" : "upright"}: fits, types, computes and ends`, async () => {
        const { width, height } = settings.viewport;
        const viewport = side ? { width: height, height: width } : settings.viewport;
        await withSession(env, async (s) => {
          const f = s.onScreen || s.frame;
          const shown = s.onScreen ? f.img : await s.size();
          check(f.left >= 3 && f.top >= 3 && f.right <= shown.width - 4 && f.bottom <= shown.height - 4,
                `the frame ${f.left}..${f.right} x ${f.top}..${f.bottom} is not inside the ` +
                `${shown.width} x ${shown.height} screen`);
          await s.tap(centre(NIO_F2));
          await waitUntil(() => fieldInput(s), "an input element to take the focus");
          await s.key("End");
          await s.driver.insertText("5");
          await s.tap(centre(BUTTON3));
          await waitUntil(async () => !(await fieldInput(s)), "the input element to let go");
          check(await s.fieldText(NIO_F2) === "3.7205", "F2 does not hold 3.7205");
          await atFullSize(s);
          await s.checkLabelReads(NUMLAB1, "1.01100543");
          await s.checkLabelReads(NL_AVSTAND2, "178.9"); // not the 178.8 of the start
          await s.tap(centre(BUTTON4));
          await waitUntil(() => s.ended(), "the page to say the program has ended");
          await s.settled();
        }, { phone: { ...settings, viewport, deviceScaleFactor: 1 } });
      });
});
