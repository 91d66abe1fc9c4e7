// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a screen reader finds it in the page, in Chromium, Firefox and WebKit: the
// program's accessible tree mirrored as elements with the desktop's roles, names and texts, each
// over its control; Qt's focus as the canvas's active descendant; a typed key reaching the
// program once and the mirror after it; a reader's press and focus reaching the program; a new
// result said in a live region; the error box an alert dialog; and axe-core finding nothing.
// AVSTAND_WEB_ENGINES picks engines (all three by default). Run by scripts/web/test-web.sh.
import { describe } from "node:test";
import { DEVICES } from "./engines.mjs";
import {
  ASKED_ENGINES, NIO_F1, NIO_F2, NIO_KVADRAT, centre, check, sharedEngine, test, waitUntil,
  withSession,
} from "./harness.mjs";


// What a desktop reader reads from the window through AT-SPI, in the tree's order.
const TREE = [
  ["group", "Fra trådareal til tråddiameter", ""],
  ["textbox", "Trådareal mm²", "1.5"],
  ["button", "", "Beregn!"],
  ["", "", "Diameter 1.4 mm"],
  ["group", "Avstand mellom aktivt element og parasittelementet (Multibåndsantenne)", ""],
  ["textbox", "Frekvens MHz", "7.100"],
  ["textbox", "Tråddiameter mm", "1.4"],
  ["button", "", "Beregn!"],
  ["", "", "Avstand 76.1 mm"],
  ["", "", "Husk at avstanden beregnes på grunnlag av frekvensen for parasittelementet, og ikke " +
           "\"det aktive\" elementet som er koblet til fødekabelen!"],
  ["group", "Avstand mellom aktivt element og parasittelement (øke antennens båndbredde)", ""],
  ["textbox", "Impedans ohm", "50.0"],
  ["textbox", "Frekvens aktivt element (F1) MHz", "3.680"],
  ["textbox", "Frekvens ekstra resonator (F2) MHz", "3.720"],
  ["button", "", "Beregn!"],
  ["", "", "Avstand 178.8 mm"],
  ["", "", "F2/F1 1.01086957"],
  ["button", "", "Avslutt"],
];

// The mirror as the page holds it: each element's role, label and own text, and where it is.
function readMirror() {
  const out = [];
  const walk = (el) => {
    for (const c of el.children) {
      const own = [...c.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE)
        .map((n) => n.data).join("");
      const r = c.getBoundingClientRect();
      out.push({ id: c.id, role: c.getAttribute("role") || "", label: c.getAttribute("aria-label") || "",
                 text: own, description: c.getAttribute("aria-description") || "",
                 rect: [r.left, r.top, r.width, r.height] });
      walk(c);
    }
  };
  const m = document.getElementById("mirror");
  if (m)
    walk(m);
  const canvas = document.getElementById("qtcanvas");
  return { nodes: out, active: canvas.getAttribute("aria-activedescendant") || "",
           said: document.querySelector(".mirror-say")?.textContent || "",
           focusOnCanvas: document.activeElement === canvas };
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

test("the mirror holds every control as the desktop's tree does, each over its control", async () => {
  await withSession(env, async (s) => {
    const m = await waitMirror(s, "the mirror of the window", (m) => m.nodes.length > TREE.length);
    const got = m.nodes.filter((n) => n.role || n.text).map((n) => [n.role, n.label, n.text]);
    // The window itself comes first, a plain element.
    check(JSON.stringify(got) === JSON.stringify(TREE),
          `the mirror reads\n${got.map((r) => JSON.stringify(r)).join("\n")}`);
    for (const [box, name] of [[NIO_F2, "Frekvens ekstra resonator (F2) MHz"],
                               [NIO_KVADRAT, "Trådareal mm²"]]) {
      const [l, t, w, h] = find(m, "textbox", name).rect;
      const [x, y] = s.at([box[0], box[1]]);
      check(l <= x && t <= y && l + w >= x + box[2] && t + h >= y + box[3],
            `${name} lies at ${[l, t, w, h]}, not over its box at ${[x, y, box[2], box[3]]}`);
    }
    const start = m.nodes.filter((n) => n.role === "button")[0];
    check(m.active === start.id, `the active descendant is ${m.active}, not the first Beregn!`);
  });
});

test("a click and typed keys reach the program once and the mirror after them", async () => {
  await withSession(env, async (s) => {
    await s.click(centre(NIO_F2));
    let m = await waitMirror(s, "F2 to be the active descendant", (m) =>
      m.active && m.active === find(m, "textbox", "Frekvens ekstra resonator (F2) MHz")?.id);
    check(m.focusOnCanvas, "the page's focus left the canvas");
    await s.key("End");
    await s.type("9");
    m = await waitMirror(s, "F2 and the ratio to follow the key", (m) =>
      find(m, "textbox", "Frekvens ekstra resonator (F2) MHz")?.text === "3.7209" &&
      find(m, "", "F2/F1 1.01111413"));
    // Tab goes on to the group's Beregn!, whose result is said.
    await s.key("Tab");
    m = await waitMirror(s, "Button3 to be the active descendant",
                         (m) => m.active === m.nodes.filter((n) => n.role === "button")[2].id);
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
    check(m.focusOnCanvas, "the page's focus stayed on the mirror, not the canvas");
    await s.key("End", "Backspace", "Backspace", "Backspace", "Backspace");
    await s.type("75");
    m = await waitMirror(s, "the impedance to read 75", (m) => find(m, "textbox", "Impedans ohm").text === "75");
    // A reader presses the multiband Beregn! without a key: the diameter's is the first.
    await s.driver.evaluate(() => document.querySelectorAll("#mirror [role=button]")[2].click());
    m = await waitMirror(s, "the bandwidth spacing after a reader's press, and said",
                         (m) => m.nodes.filter((n) => n.text.startsWith("Avstand "))[1].text !== "Avstand 178.8 mm" &&
                                m.said === m.nodes.filter((n) => n.text.startsWith("Avstand "))[1].text);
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

// axe-core, served by the tests' server from the site's origin (the page's policy runs no other
// script), run over the whole page.
async function checkAxe(s, when) {
  const violations = await s.driver.evaluate(async () => {
    if (!window.axe) {
      const script = document.createElement("script");
      script.src = "/__avstand_axe.js";
      await new Promise((resolve, reject) => {
        script.onload = resolve;
        script.onerror = () => reject(new Error("axe-core did not load"));
        document.head.appendChild(script);
      });
    }
    const r = await window.axe.run(document);
    return r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
  check(violations.length === 0, `axe-core ${when}: ${violations.join("; ")}`);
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
      }, { phone });
    });
  }
});
