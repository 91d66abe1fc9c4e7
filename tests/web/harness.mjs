// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's page in headless Chromium, driven as a user would: the mouse and keys on the
// canvas, the clipboard to read a field's text, screenshots to read everything else. Positions
// are the window's own (its client area's top left is 0,0), found on the page from pixels.
import { chromium } from "playwright-core";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { serveSite } from "../../scripts/serve-web.mjs";
import { decodePng } from "./png.mjs";


export const SITE =
  process.env.AVSTAND_SITE || fileURLToPath(new URL("../../build-web/site", import.meta.url));
export const CAPTION = "Bereging av avstand til kvistorelle";
export const CLIENT = [466, 438];
export const VIEWPORT = { width: 800, height: 600 };
const WAIT_MS = 30000;

// The window's layout, as on every platform.
export const [GROUP2, GROUP3, GROUP1] = [[8, 8], [8, 141], [8, 309]];
const fieldBox = (g, left, top, leftSpace) => [g[0] + left + leftSpace, g[1] + top, 83, 25];
export const NIO_FREQ = fieldBox(GROUP2, 3, 19, 80);
export const NIO_DIA = fieldBox(GROUP2, 3, 53, 80);
export const NIO_F1 = fieldBox(GROUP3, 12, 57, 160);
export const NIO_F2 = fieldBox(GROUP3, 12, 91, 160);
export const NIO_KVADRAT = fieldBox(GROUP1, 3, 23, 80);
export const NUMLAB1 = [GROUP3[0] + 289 + 40, GROUP3[1] + 57, 80, 25];
export const NL_AVSTAND = [GROUP2[0] + 248 + 80, GROUP2[1] + 94, 80, 25];
export const NL_AVSTAND2 = [GROUP3[0] + 250 + 80, GROUP3[1] + 129, 80, 25];
export const NL_DIAM = [GROUP1[0] + 249 + 80, GROUP1[1] + 54, 80, 25];
export const BUTTON1 = [GROUP2[0] + 83, GROUP2[1] + 94, 83, 25];
export const BUTTON2 = [GROUP1[0] + 83, GROUP1[1] + 54, 83, 25];
export const BUTTON3 = [GROUP3[0] + 83, GROUP3[1] + 129, 83, 25];
export const BUTTON4 = [382, 402, 75, 25];
export const NOTE = [GROUP2[0] + 203, GROUP2[1] + 19, 230, 79];

export const centre = (r) => [r[0] + (r[2] >> 1), r[1] + (r[3] >> 1)];
// Where a box's text is drawn: its inside, clear of the frame.
export const textArea = (r) => [r[0] + 3, r[1] + 3, r[2] - 6, r[3] - 6];

export class Failed extends Error {}
export function check(condition, message) {
  if (!condition)
    throw new Failed(message);
}

export async function waitUntil(probe, what, ms = WAIT_MS) {
  const end = Date.now() + ms;
  for (;;) {
    const got = await probe();
    if (got)
      return got;
    if (Date.now() > end)
      throw new Failed(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The text's ink in rect: pixels at least half covered by black text, measured against the
// rect's own background (its lightest pixel; an entry field is white, a label the face
// colour), as "x,y" keys relative to their own top left, so that the same text matches
// wherever it stands.
export function dark(img, rect, coverage = 0.5) {
  const [x0, y0, w, h] = rect;
  const level = (x, y) => Math.max(...img.pixel(x, y));
  let bg = 0;
  for (let y = y0; y < y0 + h; y++)
    for (let x = x0; x < x0 + w; x++)
      bg = Math.max(bg, level(x, y));
  const dots = [];
  for (let y = y0; y < y0 + h; y++)
    for (let x = x0; x < x0 + w; x++)
      if (bg > 0 && (bg - level(x, y)) / bg >= coverage)
        dots.push([x, y]);
  if (!dots.length)
    return new Set();
  const left = Math.min(...dots.map((d) => d[0])), top = Math.min(...dots.map((d) => d[1]));
  return new Set(dots.map(([x, y]) => `${x - left},${y - top}`));
}
export const inkWidth = (s) => (s.size ? Math.max(...[...s].map((k) => +k.split(",")[0])) + 1 : 0);
// The pixels of ink in one and not the other.
export function inkDiff(a, b) {
  return [...a].filter((k) => !b.has(k)).length + [...b].filter((k) => !a.has(k)).length;
}
// The same text: a text drawn on white and the same on the face colour may differ in a pixel or
// two of their edges; a different character differs in ten or more.
export function sameInk(a, b) {
  return inkDiff(a, b) <= 3;
}

// The smallest rectangle (x, y, w, h) holding every pixel that differs between two shots.
export function changedRect(a, b) {
  let [x0, y0, x1, y1] = [Infinity, Infinity, -1, -1];
  for (let y = 0; y < a.img.height; y++)
    for (let x = 0; x < a.img.width; x++)
      if (a.img.pixel(x, y).join() !== b.img.pixel(x, y).join()) {
        x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
      }
  return x1 < 0 ? [0, 0, 0, 0] : [x0 - a.origin[0], y0 - a.origin[1], x1 - x0 + 1, y1 - y0 + 1];
}

// Pictures of what only a picture can check (the error box's text), taken from the page itself
// by AVSTAND_WEB_UPDATE=1 and looked at by a person before they are committed.
const PICTURES = fileURLToPath(new URL("./expected/", import.meta.url));

// A screenshot of the page, read in the window's coordinates.
class Shot {
  constructor(img, origin) {
    this.img = img;
    this.origin = origin;
  }
  pixel(x, y) {
    return this.img.pixel(this.origin[0] + x, this.origin[1] + y);
  }
}

const CHROMIUM = {
  executablePath: process.env.AVSTAND_CHROMIUM || "/usr/bin/chromium",
  // As root in a container Chromium's sandbox cannot start; WebGL then runs on SwiftShader.
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking",
         "--disable-component-update", "--disable-default-apps", "--no-first-run",
         "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
};

// The browser, and the site served on 127.0.0.1; one of each for a test file. Each session
// gets a fresh private context; with persistent, one profile on disk instead, as a user's
// browser has (Chromium offers to install an app only there).
export async function launch({ persistent = false } = {}) {
  const server = await serveSite(SITE);
  const url = `http://127.0.0.1:${server.address().port}/`;
  let browser = null, profile = null, context = null;
  if (persistent) {
    profile = mkdtempSync(join(tmpdir(), "avstand-chromium-"));
    context = await chromium.launchPersistentContext(profile, { ...CHROMIUM, viewport: VIEWPORT });
  } else {
    browser = await chromium.launch(CHROMIUM);
  }
  return {
    server, url,
    newContext: () => (context ? Promise.resolve(context) : browser.newContext({ viewport: VIEWPORT })),
    // Stops the server at once, connections and all, so that the page has no network.
    async stopServer() {
      server.closeAllConnections();
      await new Promise((r) => server.close(r));
    },
    async close() {
      await (browser || context).close();
      if (server.listening)
        await this.stopServer();
      if (profile)
        rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The program on a fresh page. Whatever the page throws, logs as an error, or an abort of the
// program, is kept in problems; every test ends with check().
export class Session {
  constructor(env) {
    this.env = env;
    this.problems = [];
  }

  async open() {
    this.context = await this.env.newContext();
    await this.context.grantPermissions(["clipboard-read", "clipboard-write"],
                                        { origin: this.env.url });
    this.page = await this.context.newPage();
    this.watch(this.page);
    this.cdp = await this.context.newCDPSession(this.page);
    await this.page.goto(this.env.url);
    await this.waitForWindow();
    return this;
  }

  watch(page) {
    page.on("pageerror", (e) => this.problems.push(`page error: ${e.message}`));
    page.on("crash", () => this.problems.push("the page crashed"));
    page.on("console", (m) => {
      if (process.env.AVSTAND_WEB_CONSOLE)
        console.log(`console ${m.type()}: ${m.text()}`);
      if (m.type() === "error")
        this.problems.push(`console error: ${m.text()}`);
    });
  }

  // The window drawn on the page: its frame found from the pixels (anything that is not the
  // screen's colour), its client area's size and place checked.
  async waitForWindow() {
    this.origin = [0, 0];
    const frame = await waitUntil(async () => {
      // The window is placed once, then moved to the centre when its frame is known.
      await this.settle();
      const img = await this.pageShot();
      const bg = img.pixel(2, 2).join();
      const midY = img.height >> 1, midX = img.width >> 1;
      const row = [], col = [];
      for (let x = 0; x < img.width; x++)
        if (img.pixel(x, midY).join() !== bg) row.push(x);
      for (let y = 0; y < img.height; y++)
        if (img.pixel(midX, y).join() !== bg) col.push(y);
      if (!row.length || !col.length)
        return null;
      const f = { left: row[0], right: row[row.length - 1], top: col[0], bottom: col[col.length - 1] };
      const border = (f.right - f.left + 1 - CLIENT[0]) / 2;
      // Qt draws the frame in one go; a partly drawn page has another shape.
      return border === Math.floor(border) && border >= 0 && border < 10 ? { ...f, border, img } : null;
    }, "the window on the page");
    this.frame = frame;
    this.origin = [frame.left + frame.border, frame.bottom - frame.border - CLIENT[1] + 1];
  }

  async pageShot() {
    return decodePng(await this.page.screenshot());
  }

  // The page once two screenshots a moment apart agree: everything drawn.
  async settle() {
    let last = null;
    await waitUntil(async () => {
      const png = await this.page.screenshot();
      const same = last && png.equals(last);
      last = png;
      return same;
    }, "the page to settle");
  }

  async shot() {
    return new Shot(await this.pageShot(), this.origin);
  }

  at([x, y]) {
    return [this.origin[0] + x, this.origin[1] + y];
  }

  async click(point) {
    const [x, y] = this.at(point);
    await this.page.mouse.click(x, y);
  }

  // Named keys as Playwright knows them ("End", "Backspace", "Tab", "Control+c").
  async key(...names) {
    for (const k of names)
      await this.page.keyboard.press(k);
  }

  // A key as a layout sends it: the physical key's code, the character (or key name) it gives,
  // Shift held or not.
  async layoutKey(code, key, shift = false, vk = 0) {
    const base = { code, key, modifiers: shift ? 8 : 0, windowsVirtualKeyCode: vk,
                   nativeVirtualKeyCode: vk };
    const printable = [...key].length === 1;
    await this.cdp.send("Input.dispatchKeyEvent",
                        { ...base, type: printable ? "keyDown" : "rawKeyDown",
                          ...(printable ? { text: key, unmodifiedText: key } : {}) });
    await this.cdp.send("Input.dispatchKeyEvent", { ...base, type: "keyUp" });
  }

  // Text typed on a US keyboard.
  async type(text) {
    await this.page.keyboard.type(text);
  }

  async drag(box) {
    const y = box[1] + (box[3] >> 1);
    const [x0, y0] = this.at([box[0] + 3, y]);
    const [x1] = this.at([box[0] + box[2] - 3, y]);
    await this.page.mouse.move(x0, y0);
    await this.page.mouse.down();
    await this.page.mouse.move(x1, y0, { steps: 4 });
    await this.page.mouse.up();
  }

  async clipboard() {
    return this.page.evaluate(() => navigator.clipboard.readText());
  }

  // What keys put on the clipboard: a mark goes there first, and the keys' copy is waited for.
  async copiedBy(...keys) {
    await this.page.evaluate(() => navigator.clipboard.writeText("\u0000"));
    await this.key(...keys);
    const text = await waitUntil(async () => {
      const t = await this.clipboard();
      return t !== "\u0000" ? { t } : null;
    }, "the copy on the clipboard");
    return text.t;
  }

  // An entry field's text as the clipboard gets it: the box dragged over, then Ctrl+C; a click
  // takes the selection away again.
  async fieldText(box) {
    await this.drag(box);
    const text = await this.copiedBy("Control+c");
    await this.click([box[0] + 3, box[1] + (box[3] >> 1)]);
    return text;
  }

  // Replaces a field's whole text by text: selected with the mouse, the first key replaces it.
  async replaceText(box, text) {
    await this.drag(box);
    await this.type(text);
    const got = await this.fieldText(box);
    check(got === text, `the field holds ${JSON.stringify(got)}, not ${JSON.stringify(text)}`);
  }

  // The label shows text (in shot, else now): its ink equals that of text typed into
  // nioKvadrat, which then gives the focus away with Tab.
  async checkLabelReads(label, text, shot = null) {
    shot = shot || (await this.shot());
    await this.replaceText(NIO_KVADRAT, text);
    await this.key("Tab");
    await this.settle();
    const want = dark(await this.shot(), textArea(NIO_KVADRAT));
    const got = dark(shot, textArea(label));
    check(want.size > 0 && inkWidth(want) < 80, `the typed text ${text} is not in nioKvadrat`);
    check(sameInk(got, want),
          `the label at ${label[0]},${label[1]} does not read ${text} (${inkDiff(got, want)} ` +
          `pixels of ink differ)`);
  }

  // rect shows what the picture name shows: the same size and the same ink.
  async checkLooksLike(name, rect) {
    const file = `${PICTURES}${name}.png`;
    const [x, y] = this.at(rect);
    const png = await this.page.screenshot({ clip: { x, y, width: rect[2], height: rect[3] } });
    if (process.env.AVSTAND_WEB_UPDATE === "1")
      writeFileSync(file, png);
    const want = decodePng(readFileSync(file));
    const got = decodePng(png);
    check(want.width === got.width && want.height === got.height,
          `${name}: ${got.width} x ${got.height} px, not ${want.width} x ${want.height}`);
    const whole = [0, 0, got.width, got.height];
    const diff = inkDiff(dark(got, whole), dark(want, whole));
    check(diff <= 3, `${name}: ${diff} pixels of ink differ from ${file}`);
  }

  async ended() {
    return this.page.evaluate(() => !document.getElementById("ended").hidden &&
                                    document.getElementById("ended-text").textContent);
  }

  async close() {
    await this.context.close();
  }

  // Nothing went wrong on the page.
  check() {
    check(this.problems.length === 0, this.problems.join("\n"));
  }
}

// Runs body with a fresh session, and fails on any page problem as well.
export async function withSession(env, body) {
  const s = await new Session(env).open();
  try {
    await body(s);
    s.check();
  } finally {
    await s.close();
  }
}
