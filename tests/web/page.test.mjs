// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program in its web page, the same cases in Chromium, Firefox and WebKit: the window and its
// start values, typing and the ratio that follows it, the layout keys, the clipboard keys, the
// error box, the tab order, a clean end however the program is ended, and a start without network.
// Every case fails when the page throws, rejects unhandled, logs an error, or the program aborts,
// up to when what its last step set going has run. AVSTAND_WEB_ENGINES picks engines (all three
// by default).
// Run by scripts/web/test-web.sh, which gives Firefox and WebKit an X display.
import { describe } from "node:test";
import {
  BUTTON1, BUTTON3, BUTTON4, CAPTION, CLIENT, NIO_DIA, NIO_F1, NIO_F2, NIO_FREQ, NIO_KVADRAT, NL_AVSTAND,
  NL_AVSTAND2, NL_DIAM, NOTE, NUMLAB1, BUTTON2, VIEWPORT, centre, check, dark, launch,
  changedRect, sameInk, textArea, waitUntil, withSession, ASKED_ENGINES, sharedEngine, test,
} from "./harness.mjs";

for (const engine of ASKED_ENGINES) describe(engine, () => {
const env = sharedEngine(engine);

test("the window, centred and captioned, with its start values", async () => {
  await withSession(env, async (s) => {
    // The page is named by the program after its window, and the window's caption bar shows
    // the name, as in a picture of it.
    check(await s.title() === CAPTION, `page title ${await s.title()}`);
    const titles = await s.titlesSet();
    check(titles.includes(CAPTION), `the program never named its page: ${JSON.stringify(titles)}`);
    await s.checkLooksLike("caption", s.captionBar());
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
    // A larger page (a browser window made bigger, a tablet turned): the window keeps to the
    // middle, its start values as they were.
    await s.driver.setViewport(1000, 760);
    await s.waitForWindow();
    const g = s.frame;
    check(Math.abs(g.left - (999 - g.right)) <= 1 && Math.abs(g.top - (759 - g.bottom)) <= 1,
          `not centred in the larger page: frame ${g.left}..${g.right} x ${g.top}..${g.bottom}`);
    await s.checkLabelReads(NL_AVSTAND, "76.1", await s.shot());
  });
});

test("the ratio follows every key typed into F2", async () => {
  await withSession(env, async (s) => {
    await s.click(centre(NIO_F2));
    await s.key("End", ...Array(5).fill("Backspace"));
    // 3 / 3.68, then 3.8 / 3.68, at each key.
    for (const [key, ratio] of [["3", "0.81521739"], [".", "0.81521739"], ["8", "1.03260870"]]) {
      await s.type(key);
      await s.settle(); // an engine may show the page before the key's repaint
      const shot = await s.shot();
      await s.checkLabelReads(NUMLAB1, ratio, shot);
      await s.click([NIO_F2[0] + NIO_F2[2] - 4, centre(NIO_F2)[1]]);
      await s.key("End");
    }
    check(await s.fieldText(NIO_F2) === "3.8", "F2 does not hold 3.8");
  });
});

// The keys that carry the signs and separators on each layout, as the browser reports them:
// [code, key alone, key with Shift].
const DIGITS = { 1: ["Digit1", "1", "!"], 2: ["Digit2", "2", "\""], 5: ["Digit5", "5", "%"] };
const LAYOUTS = {
  us: { plus: ["Equal", "=", "+"], minus: ["Minus", "-", "_"], comma: ["Comma", ",", "<"],
        period: ["Period", ".", ">"], 2: ["Digit2", "2", "@"] },
  no: { plus: ["Minus", "+", "?"], minus: ["Slash", "-", "_"], comma: ["Comma", ",", ";"],
        period: ["Period", ".", ":"] },
  de: { plus: ["BracketRight", "+", "*"], minus: ["Slash", "-", "_"], comma: ["Comma", ",", ";"],
        period: ["Period", ".", ":"] },
};

for (const [name, keys] of Object.entries(LAYOUTS)) {
  // Only Chromium's driver sends another layout's keys through the browser's own input; elsewhere
  // WebDriver knows only a US keyboard, and the keys are made as events in the page.
  const how = engine === "chromium" ? "" : " (key events made in the page: WebDriver has US keys only)";
  test(`the sign and separator keys of the ${name} layout, with and without Shift${how}`, async () => {
    await withSession(env, async (s) => {
      const press = async (k, shift) => s.layoutKey(k[0], shift ? k[2] : k[1], shift);
      const digit = (d) => keys[d] || DIGITS[d];
      await s.click(centre(NIO_KVADRAT));
      // A key pressed alone first: the browser tells only the level pressed, and a shifted
      // "?" could be Norway's plus key or Germany's sharp s until the key has been seen.
      for (const shift of [false, true]) {
        const how = `${name} ${shift ? "with Shift" : "alone"}`;
        await s.key("End", ...Array(6).fill("Backspace"));
        for (const k of [keys.plus, digit(1), keys.comma])
          await press(k, shift);
        await press(digit(2), false);
        let text = await s.fieldText(NIO_KVADRAT);
        check(text === "+1,2", `${how}: ${JSON.stringify(text)}, not "+1,2"`);
        await s.key("End", ...Array(6).fill("Backspace"));
        for (const k of [keys.minus, keys.period])
          await press(k, shift);
        await press(digit(5), true); // Shift+5 inserts nothing
        await press(digit(5), false);
        text = await s.fieldText(NIO_KVADRAT);
        check(text === "-.5", `${how}: ${JSON.stringify(text)}, not "-.5"`);
      }
    });
  });
}

const clipboardHow = { chromium: "the page's clipboard, permission granted",
                       firefox: "the page's clipboard, its testing switch on",
                       webkit: "the X clipboard: WebKit lets no script at it" };
test(`Ctrl+V pastes the browser's clipboard, Ctrl+X cuts to it (${clipboardHow[engine]})`, async () => {
  await withSession(env, async (s) => {
    await s.driver.setClipboard("12,5");
    // Ctrl+V inserts at the caret and leaves a selection alone: into the emptied field.
    await s.click(centre(NIO_KVADRAT));
    await s.key("End", ...Array(3).fill("Backspace"), "Control+v");
    const pasted = await s.fieldText(NIO_KVADRAT);
    check(pasted === "12,5", `the field holds ${JSON.stringify(pasted)} after Ctrl+V`);
    // Another text on the clipboard before the cut (the field's copy just put "12,5" there), so
    // that only the cut can bring "12,5" back.
    await s.driver.setClipboard("99");
    check((await s.clipboard()) === "99", "the clipboard does not hold the text put on it");
    await s.drag(NIO_KVADRAT);
    const cut = await s.copiedBy("Control+x");
    check(cut === "12,5", `${JSON.stringify(cut)} was cut, not 12,5`);
    const onClipboard = await waitUntil(async () => ((await s.clipboard()) === "12,5" ? "yes" : null),
                                        "the cut text on the browser's clipboard");
    check(onClipboard, "the cut did not reach the clipboard");
    const left = await s.fieldText(NIO_KVADRAT);
    check(left === "0.0", `a cut that empties the field leaves ${JSON.stringify(left)}, not 0.0`);
  });
});

test("a failing Beregn! shows the error box, and the window carries on", async () => {
  await withSession(env, async (s) => {
    await s.replaceText(NIO_F1, "1");
    await s.replaceText(NIO_F2, "100");
    const before = await s.shot();
    await s.click(centre(BUTTON3));
    // The box comes up over the middle of the window: what changed there, frame and all, is
    // the box. Its text and caption are read against a picture of them taken from this page.
    const middle = [CLIENT[0] / 2 - 60, CLIENT[1] / 2 - 20, 120, 40];
    await waitUntil(async () => !sameInk(dark(await s.shot(), middle), dark(before, middle)),
                    "the error box");
    await s.settle();
    // Button3 keeps its focus frame, and F2 its caret, in the engines that draw them so.
    const box = changedRect(before, await s.shot(), [BUTTON3, NIO_F2]);
    check(box[2] > 150 && box[3] > 60, `the error box is ${box[2]} x ${box[3]} px`);
    await s.checkLooksLike("error-box", box);
    // The box is modal: a click and a key into the window behind it do nothing there.
    await s.click(centre(NIO_FREQ));
    await s.type("9");
    // In a page that click leaves the box without the keys (Chromium): its OK is clicked.
    await s.click([box[0] + box[2] - 58, box[1] + box[3] - 27]);
    await s.settle();
    const after = await s.shot();
    check(await s.fieldText(NIO_FREQ) === "7.100", "the window behind the box took a key");
    check(sameInk(dark(after, textArea(NL_AVSTAND2)), dark(before, textArea(NL_AVSTAND2))),
          "the old spacing does not stay");
    await s.checkLabelReads(NUMLAB1, "100.00000000");
    await s.replaceText(NIO_F1, "3.5");
    await s.replaceText(NIO_F2, "3.85");
    await s.click(centre(BUTTON3));
    await s.settle();
    await s.checkLabelReads(NL_AVSTAND2, "264.0");
  });
});

test("Tab visits Button2, Button1, Button3 and Avslutt, which ends the program", async () => {
  await withSession(env, async (s) => {
    await s.replaceText(NIO_KVADRAT, "1000");
    await s.replaceText(NIO_FREQ, "14.2");
    await s.replaceText(NIO_F2, "3.85");
    await s.replaceText(NIO_F1, "3.5");
    await s.click(centre(BUTTON2)); // the first tab stop, clicked
    await s.key("Tab", " ");
    await s.settle();
    const first = await s.shot();
    await s.key("Tab", " ");
    await s.settle();
    const second = await s.shot();
    check(!sameInk(dark(first, textArea(NL_AVSTAND2)), dark(second, textArea(NL_AVSTAND2))),
          "Button3 not reached");
    await s.checkLabelReads(NL_DIAM, "35.7", first);
    await s.checkLabelReads(NL_AVSTAND, "55.3", first);
    await s.checkLabelReads(NL_AVSTAND2, "264.0", second);
    // From inside an entry field Tab goes on to the next tab stop, Button2, and round to Avslutt.
    await s.click(centre(NIO_KVADRAT));
    await s.key("Tab", "Tab", "Tab", "Tab", " ");
    const ended = await waitUntil(() => s.ended(), "the page to say the program has ended");
    check(ended === "Programmet er avsluttet.", `the page says ${JSON.stringify(ended)}`);
  });
});

test("Avslutt ends the program, and the page starts it again", async () => {
  await withSession(env, async (s) => {
    await s.replaceText(NIO_FREQ, "14.2");
    await s.click(centre(BUTTON4));
    await waitUntil(() => s.ended(), "the page to say the program has ended");
    check(await s.driver.evaluate(() => getComputedStyle(
      document.getElementById("qtcanvas")).visibility) === "hidden", "the window still shows");
    await s.collectSettled(); // the problems so far, the end's own too, before the page goes
    await s.clickElement("#restart");
    await s.waitForWindow();
    check(await s.fieldText(NIO_FREQ) === "7.100", "the program did not start afresh");
  });
});

// Until the service worker controls the session's page, whose next loads it then serves.
const workerTakesOver = (s) => waitUntil(
  () => s.driver.evaluate(() => !!navigator.serviceWorker.controller),
  "the service worker to take over the page");

// Chromium offers to install the page as an app; Firefox and WebKit on the desktop offer no
// such thing, and go straight to the start without network.
const installHow = engine === "chromium" ? "installs as an app, and once opened" : "once opened";
test(`the page ${installHow} starts the program without a network`, async () => {
  const own = await launch(engine, { persistent: true }); // its own server, to be stopped
  try {
    await withSession(own, async (s) => {
      await s.driver.evaluate(async () => {
        await navigator.serviceWorker.ready;
        // Every file in the cache before the network goes.
        const names = await caches.keys();
        const name = names.find((n) => n.startsWith("avstand-"));
        if (!name)
          throw new Error("no cache");
        // The tests' own watcher goes in with the site, so that the page is watched offline too.
        await (await caches.open(name)).add("/__avstand_watch.js");
      });
      await workerTakesOver(s);
      // The worker filled its cache by revalidating what the page had loaded: the program went
      // over the network once. WebKit under WebDriver runs an ephemeral session whose service
      // worker shares no HTTP cache with the page (it asks without a tag), so there it goes twice.
      const once = engine === "webkit" ? 2 : 1;
      for (const file of ["/avstand.wasm", "/avstand.js"]) {
        const sends = own.served.get(file);
        check(sends === once, `${file} was sent ${sends} times`);
      }
      if (own.caps.installability) {
        const { installabilityErrors } = await s.driver.cdp.send("Page.getInstallabilityErrors");
        check(installabilityErrors.length === 0,
              `not installable: ${JSON.stringify(installabilityErrors)}`);
      }
      await own.stopServer();
      await s.reload();
      await s.waitForWindow();
      check(await s.title() === CAPTION, "no title offline");
      check(await s.fieldText(NIO_F1) === "3.680", "the program does not work offline");
    });
  } finally {
    await own.close();
  }
});

// Served from the offline copy, the page opens in a browsing context group of its own (in WebKit,
// a process apart from the service worker's): a page that opens it, here the page as the network
// sent it, loses its hold on the new window at once.
test("the page served from the offline copy opens apart from the page that opened it", async () => {
  const own = await launch(engine, { persistent: true });
  try {
    await withSession(own, async (s) => {
      await workerTakesOver(s);
      check(await s.driver.evaluate(() => !!(window.__opened = window.open(location.href))),
            "the page could not open a window");
      await waitUntil(() => s.driver.evaluate(() => window.__opened.closed),
                      "the opened page to leave its opener's group");
    });
  } finally {
    await own.close();
  }
});

// The program ends cleanly however it is ended, in a session that never touched the clipboard:
// nothing traps or rejects in the seconds after the page says it has ended.
const ENDINGS = {
  "a click on Avslutt": (s) => s.click(centre(BUTTON4)),
  "a click on the window's close box": (s) => s.click(s.closeBox()),
  // From F2 Tab goes on to Button3, then to Avslutt.
  "Avslutt by Tab and Space": (s) => s.key("Tab", "Tab", " "),
};
// Straight after the start, the stack below the quit holds least of a session's own: where the
// end once called through what was left there, it trapped in most rounds.
test("a click on Avslutt at once after the start ends the program cleanly, round after round", async () => {
  await withSession(env, async (s) => {
    for (let round = 0; round < 3; round++) {
      if (round > 0) {
        await s.collectSettled(); // before the page goes
        await s.clickElement("#restart");
        await s.waitForWindow();
      }
      await s.click(centre(BUTTON4));
      await waitUntil(() => s.ended(), "the page to say the program has ended");
      await s.settled();
    }
  });
});
for (const [how, endIt] of Object.entries(ENDINGS)) {
  test(`${how} ends the program with nothing left running`, async () => {
    await withSession(env, async (s) => {
      await s.click(centre(NIO_F2));
      await s.type("5");
      await endIt(s);
      const ended = await waitUntil(() => s.ended(), "the page to say the program has ended");
      check(ended === "Programmet er avsluttet.", `the page says ${JSON.stringify(ended)}`);
      // What the end itself sets going (the caret's last blink, the reader's delayed focus)
      // runs, then nothing more.
      await s.settled();
      await s.checkNothingRuns();
    });
  });
}

// A browser set to Norwegian, a comma locale: the labels keep their ".", and a typed comma
// reads as a point, as on the desktop under nb_NO. Only Chromium's driver sets the language.
if (engine === "chromium")
  test("in Norwegian (nb-NO), labels show a point, and a typed comma reads as one", async () => {
    await withSession(env, async (s) => {
      check(await s.driver.evaluate(() => navigator.language) === "nb-NO", "not in Norwegian");
      await s.checkLabelReads(NUMLAB1, "1.01086957");
      await s.replaceText(NIO_FREQ, "14,2");
      await s.click(centre(BUTTON1));
      await s.settle();
      await s.checkLabelReads(NL_AVSTAND, "55.3");
      check(await s.fieldText(NIO_FREQ) === "14,2", "the comma did not stay");
    }, { locale: "nb-NO" });
  });

// A case does not stop looking at the page with its last step, but when what that step set going
// has run: a timer's error and a failed request that come after it still fail the case.
test("what goes wrong just after a case's last step fails the case", async () => {
  let failure = "";
  try {
    await withSession(env, async (s) => {
      await s.driver.evaluate(() => {
        setTimeout(() => { throw new Error("late"); }, 900);
        setTimeout(() => fetch("gone-late.css"), 400);
      });
    });
  } catch (e) {
    failure = e.message;
  }
  check(/late/.test(failure) && /gone-late\.css/.test(failure),
        `the late error and the failed request were not both seen: ${JSON.stringify(failure)}`);
});
});

test("the site carries the licence text of everything in it", async () => {
  const env = await launch("chromium");
  try {
    const page = await (await fetch(`${env.url}licenses/`)).text();
    // The page's links, not its icon.
    const links = [...page.matchAll(/<a href="([^"]+)"/g)].map((m) => m[1]).filter((h) => h !== "../");
    // The program's own, Qt's (its licence and Debian's record of its authors), the font's, and
    // those of the runtime emscripten and its C library put into the program: each of them.
    const want = ["avstand-GPL-3.0-or-later.txt", "qt/LGPL-3.0-only.txt", "qt/debian-copyright",
                  "tahoma-fonts-wine-copyright.txt", "emscripten-copyright.txt",
                  "glibc-COPYING.LIB.txt"];
    check(JSON.stringify([...links].sort()) === JSON.stringify([...want].sort()),
          `the licence links are ${JSON.stringify(links)}, not ${JSON.stringify(want)}`);
    for (const href of links) {
      const res = await fetch(new URL(href, `${env.url}licenses/`));
      check(res.ok && (await res.text()).length > 500, `${href}: ${res.status}`);
    }
  } finally {
    await env.close();
  }
});
