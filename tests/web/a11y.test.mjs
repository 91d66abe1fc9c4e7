// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a screen reader finds it in the page, in Chromium, Firefox and WebKit: the
// program's accessible tree mirrored as elements with the desktop's roles, names and texts, each
// over its own control (on the phones too); Qt's focus as the canvas's active descendant; a typed
// key reaching the program once and the mirror after it; a reader's press and focus reaching the
// program; a new result said in a live region, each time, also when it reads as before, and kept
// as its button's description; a value out of range told in its field's description; the error
// box an alert dialog; and axe-core finding nothing.
// AVSTAND_WEB_ENGINES picks engines (all three by default). Run by scripts/web/test-web.sh.
import { describe } from "node:test";
import { DEVICES } from "./engines.mjs";
import {
  ASKED_ENGINES, BUTTON1, BUTTON2, BUTTON3, BUTTON4, CLIENT, GROUP1, GROUP2, GROUP3, NIO_DIA, NIO_F1,
  NIO_F2, NIO_FREQ, NIO_KVADRAT, NL_AVSTAND, NL_AVSTAND2, NL_DIAM, NOTE, NUMLAB1, centre, check,
  checkAxe,
  sharedEngine, test, waitUntil, withSession,
} from "./harness.mjs";


// What a desktop reader reads from the window through AT-SPI, in the order the eye reads the
// window: from the top, row by row, each row from the left (the Tab order stays the window's).
const TREE = [
  ["group", "Avstand mellom aktivt element og parasittelementet (Multibåndsantenne)", ""],
  ["textbox", "Frekvens MHz", "7.100"],
  ["textbox", "Tråddiameter mm", "1.4"],
  ["", "", "Husk at avstanden beregnes på grunnlag av frekvensen for parasittelementet, og ikke " +
           "\"det aktive\" elementet som er koblet til fødekabelen!"],
  ["button", "", "Beregn!"],
  ["", "", "Avstand 76.1 mm"],
  ["group", "Avstand mellom aktivt element og parasittelement (øke antennens båndbredde)", ""],
  ["textbox", "Impedans ohm", "50.0"],
  ["textbox", "Frekvens aktivt element (F1) MHz", "3.680"],
  ["", "", "F2/F1 1.01086957"],
  ["textbox", "Frekvens ekstra resonator (F2) MHz", "3.720"],
  ["button", "", "Beregn!"],
  ["", "", "Avstand 178.8 mm"],
  ["group", "Fra trådareal til tråddiameter", ""],
  ["textbox", "Trådareal mm²", "1.5"],
  ["button", "", "Beregn!"],
  ["", "", "Diameter 1.4 mm"],
  ["button", "", "Avslutt"],
];
// Where Button3, Button2 and Button4 (Avslutt) come among the buttons in that order.
const [BUTTON3_AT, BUTTON2_AT, BUTTON4_AT] = [1, 2, 3];

// Where each element of the mirror stands, in the window's coordinates, in the mirror's order
// (the window first, then the tree's): each control's own rectangle, as the window lays it out.
// A numeric control grows by what its caption and unit need in the page's font, each side by a
// few pixels at most, and keeps its box (given as box) where it is; the rest stand exactly.
const inGroup = (g, [x, y, w, h]) => [g[0] + x, g[1] + y, w, h];
const GROWTH = 8;
const LAYOUT = [
  { name: "the window", rect: [0, 0, ...CLIENT] },
  { name: "GroupBox2", rect: [...GROUP2, 449, 127] },
  { name: "nioFreq", rect: inGroup(GROUP2, [3, 19, 190, 25]), box: NIO_FREQ },
  { name: "nioDia", rect: inGroup(GROUP2, [3, 53, 190, 25]), box: NIO_DIA },
  { name: "the note", rect: NOTE },
  { name: "Button1", rect: BUTTON1 },
  { name: "nlAvstand", rect: inGroup(GROUP2, [248, 94, 189, 25]), box: NL_AVSTAND },
  { name: "GroupBox3", rect: [...GROUP3, 449, 162] },
  { name: "nioZ0", rect: inGroup(GROUP3, [93, 23, 190, 25]),
    box: inGroup(GROUP3, [93 + 80, 23, 83, 25]) },
  { name: "nioF1", rect: inGroup(GROUP3, [12, 57, 271, 25]), box: NIO_F1 },
  { name: "NumLab1", rect: inGroup(GROUP3, [289, 57, 136, 25]), box: NUMLAB1 },
  { name: "nioF2", rect: inGroup(GROUP3, [12, 91, 271, 25]), box: NIO_F2 },
  { name: "Button3", rect: BUTTON3 },
  { name: "nlAvstand2", rect: inGroup(GROUP3, [250, 129, 188, 25]), box: NL_AVSTAND2 },
  { name: "GroupBox1", rect: [...GROUP1, 449, 87] },
  { name: "nioKvadrat", rect: inGroup(GROUP1, [3, 23, 182, 25]), box: NIO_KVADRAT },
  { name: "Button2", rect: BUTTON2 },
  { name: "nlDiam", rect: inGroup(GROUP1, [249, 54, 189, 25]), box: NL_DIAM },
  { name: "Button4", rect: BUTTON4 },
];

// Every element of the mirror lies over its own control, to a pixel (the window's place on the
// page is found from a screenshot; a numeric control within what its texts grow it by), so that
// touch finds each where it shows; the page's mirror m, the window's client area at s.origin.
function checkOverControls(s, m, how) {
  check(m.nodes.length === LAYOUT.length,
        `${how}: the mirror has ${m.nodes.length} elements, not ${LAYOUT.length}`);
  const near = (a, b) => Math.abs(a - b) <= 1;
  const wrong = [];
  m.nodes.forEach((n, i) => {
    const { name, rect, box } = LAYOUT[i];
    const [x, y] = s.at(rect);
    const [l, t, w, h] = n.rect;
    const [r, b] = [l + w, t + h];
    const edges = box
      ? l <= x + 1 && l >= x - GROWTH - 1 && r >= x + rect[2] - 1 &&
        r <= x + rect[2] + GROWTH + 1 && near(t, y) && near(b, y + rect[3]) &&
        l <= s.at(box)[0] && r >= s.at(box)[0] + box[2]
      : near(l, x) && near(t, y) && near(r, x + rect[2]) && near(b, y + rect[3]);
    if (!edges)
      wrong.push(`${name} (${n.role || "text"} ${JSON.stringify(n.label || n.text)}) lies at ` +
                 `${[l, t, w, h].map((v) => Math.round(v * 10) / 10)}, not over its control at ` +
                 `${[x, y, rect[2], rect[3]]}${box ? " (grown by its texts)" : ""}`);
  });
  check(!wrong.length, `${how}: ${wrong.length} of ${m.nodes.length} elements away from their ` +
        `controls: ${wrong.slice(0, 4).join("; ")}${wrong.length > 4 ? "; …" : ""}`);
}

// The mirror as the page holds it: each element's role, label and own text, and where it is on
// the page.
function readMirror() {
  const out = [];
  const walk = (el) => {
    for (const c of el.children) {
      const own = [...c.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE)
        .map((n) => n.data).join("");
      const r = c.getBoundingClientRect();
      out.push({ id: c.id, role: c.getAttribute("role") || "", label: c.getAttribute("aria-label") || "",
                 text: own, description: c.getAttribute("aria-description") || "",
                 rect: [r.left + scrollX, r.top + scrollY, r.width, r.height] });
      walk(c);
    }
  };
  const m = document.getElementById("mirror");
  if (m)
    walk(m);
  const canvas = document.getElementById("qtcanvas");
  return { nodes: out, active: canvas.getAttribute("aria-activedescendant") || "",
           said: (document.querySelector(".mirror-say")?.textContent || "").trim(),
           focusOnCanvas: document.activeElement === canvas, focused: document.activeElement?.id };
}

const mirror = (s) => s.driver.evaluate(readMirror);
const find = (m, role, text) => m.nodes.find((n) => n.role === role && (n.label === text || n.text === text));

async function waitMirror(s, what, probe) {
  return waitUntil(async () => {
    const m = await mirror(s);
    return probe(m) ? m : null;
  }, what);
}

for (const engine of ASKED_ENGINES) describe(engine, () => {
const env = sharedEngine(engine);
// Where the page's focus is while Qt's is on a control: on the canvas, whose active descendant
// is the control's element; in WebKit, whose reader hears no active descendant, on that element.
const pageFocusFollows = (m) => (engine === "webkit" ? m.focused === m.active : m.focusOnCanvas);

test("the mirror holds every control as the desktop's tree does, each over its control", async () => {
  await withSession(env, async (s) => {
    const m = await waitMirror(s, "the mirror of the window", (m) => m.nodes.length > TREE.length);
    const got = m.nodes.filter((n) => n.role || n.text).map((n) => [n.role, n.label, n.text]);
    // The window itself comes first, a plain element.
    check(JSON.stringify(got) === JSON.stringify(TREE),
          `the mirror reads\n${got.map((r) => JSON.stringify(r)).join("\n")}`);
    checkOverControls(s, m, "at start");
    const start = m.nodes.filter((n) => n.role === "button")[BUTTON2_AT];
    check(m.active === start.id, `the active descendant is ${m.active}, not the first Beregn!`);
  });
});

test("a click and typed keys reach the program once and the mirror after them", async () => {
  await withSession(env, async (s) => {
    await s.click(centre(NIO_F2));
    let m = await waitMirror(s, "F2 to be the active descendant", (m) =>
      m.active && m.active === find(m, "textbox", "Frekvens ekstra resonator (F2) MHz")?.id);
    check(pageFocusFollows(m), `the page's focus is on ${m.focused}, not ` +
          (engine === "webkit" ? "F2's element" : "the canvas"));
    await s.key("End");
    await s.type("9");
    m = await waitMirror(s, "F2 and the ratio to follow the key", (m) =>
      find(m, "textbox", "Frekvens ekstra resonator (F2) MHz")?.text === "3.7209" &&
      find(m, "", "F2/F1 1.01111413"));
    // Tab goes on to the group's Beregn!, whose result is said.
    await s.key("Tab");
    m = await waitMirror(s, "Button3 to be the active descendant",
                         (m) => m.active === m.nodes.filter((n) => n.role === "button")[BUTTON3_AT].id);
    await s.key("Enter");
    const spacing = (m) => m.nodes.filter((n) => n.text.startsWith("Avstand "))[1].text;
    m = await waitMirror(s, "the new result to be said, as the label reads it",
                         (m) => m.said === spacing(m) && spacing(m) !== "Avstand 178.8 mm");
  });
});

test("a reader's press and focus reach the program", async () => {
  await withSession(env, async (s) => {
    await waitMirror(s, "the mirror", (m) => m.nodes.length > TREE.length);
    // A reader focuses the impedance field, which no Tab reaches.
    await s.driver.evaluate(() => {
      const el = [...document.querySelectorAll("#mirror [role=textbox]")]
        .find((e) => e.getAttribute("aria-label") === "Impedans ohm");
      el.focus();
    });
    let m = await waitMirror(s, "the impedance field to take Qt's focus",
                             (m) => m.active === find(m, "textbox", "Impedans ohm").id);
    // The page's focus stays where the reader put it (a reader finding it gone to the canvas
    // would read on from there), and the keys typed are handed on to the program.
    check(m.focused === find(m, "textbox", "Impedans ohm").id,
          `the page's focus went from the reader's field to ${m.focused}`);
    await s.key("End", "Backspace", "Backspace", "Backspace", "Backspace");
    await s.type("75");
    m = await waitMirror(s, "the impedance to read 75", (m) => find(m, "textbox", "Impedans ohm").text === "75");
    // Once a key takes Qt's focus elsewhere, the page's focus goes back to the canvas (in WebKit
    // with Qt's focus).
    await s.key("Tab");
    m = await waitMirror(s, "the page's focus to follow a Tab",
                         (m) => m.active !== find(m, "textbox", "Impedans ohm").id && pageFocusFollows(m));
    // A reader presses the bandwidth Beregn! without a key.
    await s.driver.evaluate((at) => document.querySelectorAll("#mirror [role=button]")[at].click(),
                            BUTTON3_AT);
    m = await waitMirror(s, "the bandwidth spacing after a reader's press, and said",
                         (m) => m.nodes.filter((n) => n.text.startsWith("Avstand "))[1].text !== "Avstand 178.8 mm" &&
                                m.said === m.nodes.filter((n) => n.text.startsWith("Avstand "))[1].text);
  });
});

// A result is said each time a Beregn! writes it, also when it reads as before: the live region
// is emptied and filled again, which is what makes a reader say it once more. The button keeps
// it as its description, which a reader says with the button when Tab comes back to it.
test("a result is said each time, also when it reads as before, and Tab back says it too", async () => {
  await withSession(env, async (s) => {
    const m0 = await waitMirror(s, "the mirror", (m) => m.nodes.length > TREE.length);
    const button2 = m0.nodes.filter((n) => n.role === "button")[BUTTON2_AT];
    check(!button2.description, `Button2 has a description before any Beregn!: ${button2.description}`);
    await s.driver.evaluate(() => {
      const region = document.querySelector(".mirror-say");
      // Every other time with a no-break space after it, which a reader does not say.
      window.__said = [region.textContent.trim()];
      new MutationObserver(() => window.__said.push(region.textContent.trim()))
        .observe(region, { childList: true, characterData: true, subtree: true });
    });
    // How often the region has come to read text, from empty or another text.
    const saidTimes = async (text) => {
      const seq = await s.driver.evaluate(() => window.__said);
      return { seq, n: seq.filter((t, i) => t === text && seq[i - 1] !== text).length };
    };
    const result = "Diameter 1.4 mm"; // what the start's area gives, as the label reads
    for (const [times, press] of [[1, () => s.click(centre(BUTTON2))], [2, () => s.key("Enter")]]) {
      await press();
      const said = await waitUntil(async () => {
        const got = await saidTimes(result);
        return got.n >= times ? got : null;
      }, `${result} said ${times} times`).catch(() => null) || await saidTimes(result);
      check(said.n === times, `after ${times} presses of Beregn! the live region said ` +
            `${JSON.stringify(result)} ${said.n} times: ${JSON.stringify(said.seq)}`);
    }
    // Pressed while it is the active descendant, the button takes its new description only once
    // the focus has left it: a reader says a new description of the active element, which would
    // say the result a second time.
    const pressed = await mirror(s);
    const held = pressed.nodes.find((n) => n.id === button2.id);
    check(pressed.active === button2.id && held.description === "",
          `Button2, pressed while active, is described as ${JSON.stringify(held.description)} ` +
          `at once (active: ${pressed.active}): a reader says the result twice`);
    // Round the tab stops to Button2 again: its element, active once more, describes it by the
    // result; so does the tree Chromium hands its reader.
    await s.key("Tab", "Tab", "Tab");
    await waitMirror(s, "Avslutt to be the active descendant",
                     (m) => m.active === m.nodes.filter((n) => n.role === "button")[BUTTON4_AT].id);
    await s.key("Tab");
    const m = await waitMirror(s, "Button2 to be the active descendant again",
                               (m) => m.active === button2.id);
    const again = m.nodes.find((n) => n.id === button2.id);
    check(again.description === result,
          `Button2, Tabbed back to, is described as ${JSON.stringify(again.description)}, not ` +
          `${JSON.stringify(result)}`);
    if (engine === "chromium") {
      const ax = await axNode(s, (n) => n.role?.value === "button" &&
                                        n.description?.value === result);
      check(ax, `no button described as ${JSON.stringify(result)} in Chromium's tree`);
    }
  });
});

// A value out of the field's range is told in its description, and goes with the value.
test("an out-of-range value is told in the field's description", async () => {
  await withSession(env, async (s) => {
    const name = "Frekvens MHz";
    const range = "Utenfor området 0 til 1000";
    const described = async () => find(await mirror(s), "textbox", name).description;
    await waitMirror(s, "the mirror", (m) => m.nodes.length > TREE.length);
    check(await described() === "", `${name} at its start value is described as ` +
          `${JSON.stringify(await described())}`);
    await s.replaceText(NIO_FREQ, "2000");
    await waitUntil(async () => (await described()) === range, "the description to follow")
      .catch(() => {});
    check(await described() === range, `${name} holding 2000 is described as ` +
          `${JSON.stringify(await described())}, not ${JSON.stringify(range)}`);
    if (engine === "chromium") {
      const ax = await axNode(s, (n) => n.role?.value === "textbox" && n.name?.value === name);
      check(ax?.description?.value === range, `${name} holding 2000 is described in ` +
            `Chromium's tree as ${JSON.stringify(ax?.description?.value)}`);
    }
    await s.replaceText(NIO_FREQ, "14.2");
    await waitUntil(async () => (await described()) === "", "the description to go")
      .catch(() => {});
    check(await described() === "", `${name} holding 14.2 is still described as ` +
          `${JSON.stringify(await described())}`);
  });
});

test("the error box is an alert dialog with its text and OK", async () => {
  await withSession(env, async (s) => {
    await s.click(centre(NIO_F1));
    await s.key("End", ...Array(5).fill("Backspace"));
    // Its OK takes the focus once the box is up.
    const m = await waitMirror(s, "the error box's alert dialog, its OK the active descendant",
                               (m) => m.nodes.some((n) => n.role === "alertdialog") &&
                                      m.active === find(m, "button", "OK")?.id);
    check(m.nodes.some((n) => n.text === "Floating point division by zero."), "no text in the box");
    await checkAxe(s, "with the error box");
    await s.key("Enter");
    await waitMirror(s, "the box to go", (m) => !m.nodes.some((n) => n.role === "alertdialog"));
  });
});

test("axe-core finds nothing", async () => {
  await withSession(env, async (s) => {
    await waitMirror(s, "the mirror", (m) => m.nodes.length > TREE.length);
    await checkAxe(s, "at start");
  });
});
});

// The first node of the tree Chromium hands its reader that want takes, or null.
async function axNode(s, want) {
  const { nodes } = await s.driver.cdp.send("Accessibility.getFullAXTree");
  return nodes.filter((n) => !n.ignored).find(want) || null;
}

// On a phone the reader's tree is Chromium's: every control in it, named, with its text, and
// each element inside the page that the phone shows whole, for touch to find.
describe("chromium, on phones", { skip: !ASKED_ENGINES.includes("chromium") }, () => {
  const env = sharedEngine("chromium");
  for (const [device, phone] of Object.entries(DEVICES)) {
    test(`${device}: the tree Chromium hands its reader`, async () => {
      await withSession(env, async (s) => {
        await waitMirror(s, "the mirror", (m) => m.nodes.length > TREE.length);
        const { nodes } = await s.driver.cdp.send("Accessibility.getFullAXTree");
        const ax = nodes.filter((n) => !n.ignored).map((n) => ({
          role: n.role?.value || "", name: n.name?.value || "", value: n.value?.value || "",
        }));
        for (const [role, name, text] of TREE) {
          const want = role === "textbox" ? (n) => n.role === "textbox" && n.name === name &&
                                                   n.value === text
            : role === "button" ? (n) => n.role === "button" && n.name === text
            : role === "group" ? (n) => n.role === "group" && n.name === name
            : (n) => n.role === "StaticText" && n.name === text;
          check(ax.some(want), `${device}: no ${role || "text"} ${JSON.stringify(name || text)} ` +
                `in Chromium's tree`);
        }
        const outside = await s.driver.evaluate(() => [...document.querySelectorAll("#mirror *")]
          .filter((e) => {
            const r = e.getBoundingClientRect();
            return r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight;
          }).map((e) => e.id));
        check(!outside.length, `${device}: outside the page: ${outside.join(", ")}`);
        checkOverControls(s, await mirror(s), device);
      }, { phone });
    });
  }
});
