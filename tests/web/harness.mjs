// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's page in a browser engine, driven as a user would: the mouse and keys on the
// canvas, the copy the program makes to read a field's text, screenshots to read everything else.
// Positions are the window's own (its client area's top left is 0,0), found on the page from
// pixels.
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { after, before, test as nodeTest } from "node:test";
import { ENGINES, launchEngine, onceMoreIfWebProcessEnded, webProcessEnded } from "./engines.mjs";
import { Image, decodePng } from "./png.mjs";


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

// Each pixel's cover by black text in rect, from 0 to 1, measured against the rect's own
// background (its lightest pixel; an entry field is white, a label the face colour): the same
// text on either gives the same cover, to the rounding of its anti-aliasing. With the top left of
// the pixels at least half covered, from where the same text matches wherever it stands.
function covers(img, rect) {
  const [x0, y0, w, h] = rect;
  const level = (x, y) => Math.max(...img.pixel(x, y));
  let bg = 0;
  for (let y = y0; y < y0 + h; y++)
    for (let x = x0; x < x0 + w; x++)
      bg = Math.max(bg, level(x, y));
  const pixels = [];
  let left = Infinity, top = Infinity;
  for (let y = y0; y < y0 + h; y++)
    for (let x = x0; x < x0 + w; x++) {
      const c = bg > 0 ? (bg - level(x, y)) / bg : 0;
      pixels.push([x, y, c]);
      if (c >= 0.5) {
        left = Math.min(left, x);
        top = Math.min(top, y);
      }
    }
  return { pixels, left, top };
}

// The text's ink in rect: the pixels at least half covered, as "x,y" keys from that top left.
export function dark(img, rect) {
  const { pixels, left, top } = covers(img, rect);
  return new Set(pixels.filter((p) => p[2] >= 0.5).map(([x, y]) => `${x - left},${y - top}`));
}
export const inkWidth = (s) => (s.size ? Math.max(...[...s].map((k) => +k.split(",")[0])) + 1 : 0);
// Every pixel the text covers at all, with its cover, keyed as dark's.
export function cover(img, rect) {
  const { pixels, left, top } = covers(img, rect);
  const map = new Map();
  if (left === Infinity)
    return map;
  for (const [x, y, c] of pixels)
    if (c > 0.05)
      map.set(`${x - left},${y - top}`, c);
  return map;
}
// The pixels whose cover differs by more than the anti-aliasing's rounding: none for the same
// text; a comma for a point differs in its tail.
export function coverDiff(a, b) {
  let n = 0;
  for (const k of new Set([...a.keys(), ...b.keys()]))
    if (Math.abs((a.get(k) || 0) - (b.get(k) || 0)) > 0.2)
      n++;
  return n;
}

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
// Changes inside the rects of ignore (window coordinates) do not count: a button's focus frame,
// say, that comes and goes with the click that brought up what is looked for.
export function changedRect(a, b, ignore = []) {
  let [x0, y0, x1, y1] = [Infinity, Infinity, -1, -1];
  const ignored = (x, y) => ignore.some((r) => {
    const [rx, ry] = [x - a.origin[0], y - a.origin[1]];
    return rx >= r[0] && rx < r[0] + r[2] && ry >= r[1] && ry < r[1] + r[3];
  });
  for (let y = 0; y < a.img.height; y++)
    for (let x = 0; x < a.img.width; x++)
      if (a.img.pixel(x, y).join() !== b.img.pixel(x, y).join() && !ignored(x, y)) {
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

// The engine named, and the site served on 127.0.0.1; one of each for a group of cases.
export function launch(engine = "chromium", options = {}) {
  return launchEngine(engine, SITE, options);
}

// The engines AVSTAND_WEB_ENGINES names (all three when it is unset or empty).
export const ASKED_ENGINES =
  (process.env.AVSTAND_WEB_ENGINES || ENGINES.join(" ")).split(/\s+/).filter(Boolean);

// A case that hangs fails after five minutes rather than holding up the run.
export const test = (name, body) => nodeTest(name, { timeout: 5 * 60 * 1000 }, body);

// The engine the cases of a suite share: launched before its first case and closed after its
// last. The object is filled in once the engine runs, so that the cases can name it from the
// start.
export function sharedEngine(engine) {
  const env = {};
  before(async () => {
    Object.assign(env, await launch(engine));
  });
  after(async () => {
    await env.close?.();
  });
  return env;
}

// What a page's watcher has recorded, what the server refused it and whether it crashed, taken
// out of both records so that the next look starts afresh.
export async function takeProblems(env, driver) {
  const problems = [];
  const got = await driver.evaluate(() => {
    const kept = window.__avstand;
    if (!kept)
      return null;
    const p = kept.problems.splice(0);
    return p;
  }).catch((e) => [`the page could not be read: ${e.message}`]);
  if (got === null)
    problems.push("the page has no watcher: was it served by the tests' server?");
  else
    problems.push(...got);
  problems.push(...env.refused.splice(0));
  if (driver.crashed)
    problems.push("the page crashed");
  return problems;
}

// The program on a fresh page. Whatever the page throws, rejects unhandled, or logs as an
// error, in any engine, is kept in problems; every test ends with check(), which waits a moment
// first, so that what goes wrong just after the last step (as once after Avslutt) is seen too.
export class Session {
  constructor(env, { viewport = VIEWPORT, phone = false, locale, ratio } = {}) {
    this.env = env;
    this.viewport = phone ? null : viewport;
    this.phone = phone;
    this.locale = locale;
    this.ratio = ratio;
    this.problems = [];
  }

  // A start WebKit's own crash cut short is made once more; a second crash fails the case.
  open() {
    return onceMoreIfWebProcessEnded(this.env, "the page started", () => this.openOnce());
  }

  async openOnce() {
    this.driver = await this.env.newPage({ viewport: this.viewport, phone: this.phone,
                                           origin: this.env.url, locale: this.locale,
                                           ratio: this.ratio });
    try {
      await this.goto(this.env.url);
      await this.waitForWindow();
    } catch (e) {
      // No caller has a session to close yet. WebKit's driver keeps one session at a time, and
      // one left open would refuse every later case its own. The case fails with what went
      // wrong here, not with the close.
      await this.close().catch(() => {});
      throw e;
    }
    return this;
  }

  // The page's own record of its problems, taken before it is replaced or closed.
  async collect() {
    this.problems.push(...await takeProblems(this.env, this.driver));
  }

  async goto(url) {
    await this.driver.goto(url);
  }

  // The page's record once what the last step set going has run: taken before the page goes (a
  // reload, a restart), so that what goes wrong on its way out is kept too.
  async collectSettled() {
    await this.settled();
    await this.collect();
  }

  async reload() {
    await this.collectSettled();
    await this.driver.reload();
  }

  title() {
    return this.driver.evaluate(() => document.title);
  }

  // How much has run on the page so far: timer and animation-frame callbacks, requests,
  // resources loaded, and what is still going (open requests, intervals).
  running() {
    return this.driver.evaluate(() => window.__avstand.running());
  }

  // Nothing runs on the page any more: over a few seconds no timer or frame callback runs, no
  // request starts, none is open, and no interval is set.
  async checkNothingRuns() {
    const before = await this.running();
    await new Promise((r) => setTimeout(r, 2000));
    const after = await this.running();
    const moved = Object.keys(after).filter((k) => after[k] !== before[k]);
    check(moved.length === 0 && after.open === 0 && after.intervals === 0,
          `still running after the end: ${JSON.stringify(before)} then ${JSON.stringify(after)}`);
  }

  // The titles the page's scripts gave it, in turn (not the one its HTML has).
  titlesSet() {
    return this.driver.evaluate(() => window.__avstand.titles);
  }

  // The page's size in CSS pixels.
  async size() {
    const [width, height] = await this.driver.evaluate(() => [innerWidth, innerHeight]);
    return { width, height };
  }

  // The window drawn on the page: its frame found from the pixels (anything that is not the
  // screen's colour), its client area's size and place checked.
  async waitForWindow() {
    this.origin = [0, 0];
    // The window is placed once, then moved to the centre when its frame is known: it has
    // arrived once it is found in the same place twice, a while apart (an engine may show the
    // same stale frame in two quick screenshots). A phone's page zoomed out shows the window
    // smaller than it is; the zoom, which follows a change of size a moment later, must hold too.
    let last = null, view = [1, 0, 0];
    const frame = await waitUntil(async () => {
      await this.settle();
      const v = this.phone ? await this.driver.evaluate(
        () => [visualViewport.scale, visualViewport.pageLeft, visualViewport.pageTop]) : [1, 0, 0];
      const f = await this.findFrame(Math.abs(v[0] - 1) > 1e-3);
      const same = f && last && v.join() === view.join() &&
                   ["left", "right", "top", "bottom"].every((k) => f[k] === last[k]);
      last = f;
      view = v;
      if (!same)
        await new Promise((r) => setTimeout(r, 300));
      return same ? f : null;
    }, "the window on the page").catch(async (e) => {
      // What the page says instead, for whoever looks into why.
      const says = await this.driver.evaluate(() => [...document.querySelectorAll(".notice")]
        .filter((n) => n.getClientRects().length > 0).map((n) => n.textContent.trim()).join(" | "))
        .catch((err) => `(unreadable: ${err.message})`);
      e.message += `; the page shows ${JSON.stringify(says)}`;
      throw e;
    });
    const zoomed = Math.abs(view[0] - 1) > 1e-3;
    this.frame = frame;
    this.onScreen = null;
    if (zoomed) {
      // Where the frame shows on the screen, and where it is in the page's own pixels (to a
      // pixel: the screen's pixels are larger).
      const [k, left, top] = view;
      this.onScreen = frame;
      const inPage = (v, o) => Math.round(o + v / k);
      this.frame = { left: inPage(frame.left, left), right: inPage(frame.right, left),
                     top: inPage(frame.top, top), bottom: inPage(frame.bottom, top) };
      this.frame.border = Math.max(0, Math.round((this.frame.right - this.frame.left + 1 - CLIENT[0]) / 2));
    }
    this.origin = [this.frame.left + this.frame.border,
                   this.frame.bottom - this.frame.border - CLIENT[1] + 1];
  }

  // The window's frame in a screenshot: anything across and down the page's middle that is not
  // the page's own colour. On a zoomed-out phone page the frame shows smaller than it is.
  async findFrame(zoomed = false) {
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
    if (zoomed)
      return f.right - f.left > 100 ? { ...f, border: 0, img } : null;
    const border = (f.right - f.left + 1 - CLIENT[0]) / 2;
    // Qt draws the frame in one go; a partly drawn page has another shape.
    return border === Math.floor(border) && border >= 0 && border < 10 ? { ...f, border, img } : null;
  }

  // The screen in CSS pixels. An engine whose own setting draws more screen pixels to each (a
  // ratio for Firefox, GTK's scale for WebKit) pictures them all: one of each square is kept.
  // Chromium's driver pictures CSS pixels, unless a case pictures the screen itself (shotScale).
  async pageShot() {
    const img = decodePng(await this.driver.screenshot());
    const k = this.shotScale || (this.env.name === "chromium" ? 1 : Math.round(this.env.ratio || 1));
    if (k === 1)
      return img;
    const [w, h] = [Math.floor(img.width / k), Math.floor(img.height / k)];
    const rgba = Buffer.alloc(w * h * 4);
    for (let y = 0; y < h; y++)
      for (let x = 0; x < w; x++)
        img.rgba.copy(rgba, (y * w + x) * 4, (y * k * img.width + x * k) * 4, (y * k * img.width + x * k) * 4 + 4);
    return new Image(w, h, rgba);
  }

  // The page once two screenshots a moment apart agree: everything drawn.
  async settle() {
    let last = null;
    await waitUntil(async () => {
      // A page on its way to the next (a restart) cannot be pictured; it is waited for. A
      // session WebKit has ended for good is not.
      const png = await this.driver.screenshot().catch((e) => {
        if (webProcessEnded(this.env, e))
          throw e;
        return null;
      });
      const same = png && last && png.equals(last);
      last = png;
      return same;
    }, "the page to settle");
  }

  // The caption bar inside the window's frame, in the window's coordinates.
  captionBar() {
    const bar = this.origin[1] - this.frame.top - this.frame.border;
    return [0, -bar, CLIENT[0], bar];
  }

  // The middle of the close box at the right end of the caption bar, in the window's coordinates.
  closeBox() {
    const bar = this.origin[1] - this.frame.top; // the caption bar and the frame's top edge
    return [CLIENT[0] - Math.round(bar / 2), -Math.round(bar / 2)];
  }

  async shot() {
    return new Shot(await this.pageShot(), this.origin);
  }

  at([x, y]) {
    return [this.origin[0] + x, this.origin[1] + y];
  }

  async click(point) {
    const [x, y] = this.at(point);
    await this.driver.click(x, y);
  }

  // A finger's tap (where the engine has touch).
  async tap(point) {
    const [x, y] = this.at(point);
    await this.driver.tap(x, y);
  }

  // Named keys ("End", "Backspace", "Tab", "Control+c").
  async key(...names) {
    for (const k of names)
      await this.driver.press(k);
  }

  // A key as a layout sends it: the physical key's code, the character (or key name) it gives,
  // Shift held or not.
  async layoutKey(code, key, shift = false) {
    await this.driver.layoutKey(code, key, shift);
  }

  // Text typed on a US keyboard.
  async type(text) {
    await this.driver.type(text);
  }

  async drag(box) {
    const y = box[1] + (box[3] >> 1);
    const [x0, y0] = this.at([box[0] + 3, y]);
    const [x1] = this.at([box[0] + box[2] - 3, y]);
    await this.driver.mouseMove(x0, y0);
    await this.driver.mouseDown();
    await this.driver.mouseMove(x1, y0, 4);
    await this.driver.mouseUp();
  }

  // The browser's clipboard, where the engine lets the tests read it.
  clipboard() {
    return this.driver.clipboard();
  }

  // What keys make the program copy: a mark first, then the copy the keys hand to the browser
  // is waited for.
  async copiedBy(...keys) {
    await this.driver.evaluate(() => { window.__avstand.copied = "\u0000"; });
    await this.key(...keys);
    const text = await waitUntil(async () => {
      const t = await this.driver.evaluate(() => window.__avstand.copied);
      return t !== "\u0000" ? { t } : null;
    }, "the program's copy");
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
    const typed = await this.shot();
    const want = dark(typed, textArea(NIO_KVADRAT));
    check(want.size > 0 && inkWidth(want) < 80, `the typed text ${text} is not in nioKvadrat`);
    // Exactly: pixel for pixel, up to the anti-aliasing's rounding on another background.
    const diff = coverDiff(cover(shot, textArea(label)), cover(typed, textArea(NIO_KVADRAT)));
    check(diff === 0,
          `the label at ${label[0]},${label[1]} does not read ${text} (${diff} pixels differ)`);
  }

  // rect shows what the picture name shows (taken in Chromium): the same size and pixels.
  async checkLooksLike(name, rect) {
    const file = `${PICTURES}${name}.png`;
    const [x, y] = this.at(rect);
    if (process.env.AVSTAND_WEB_UPDATE === "1" && this.env.name === "chromium")
      writeFileSync(file, await this.driver.screenshot({ x, y, width: rect[2], height: rect[3] }));
    const want = decodePng(readFileSync(file));
    check(want.width === rect[2] && want.height === rect[3],
          `${name}: ${rect[2]} x ${rect[3]} px, not ${want.width} x ${want.height}`);
    // Every pixel, colours and all: the caption's white letters on blue and the red icon too,
    // up to the anti-aliasing's rounding.
    const got = await this.pageShot();
    let diff = 0;
    for (let j = 0; j < want.height; j++)
      for (let i = 0; i < want.width; i++) {
        const a = got.pixel(x + i, y + j), b = want.pixel(i, j);
        if (Math.max(...a.map((v, c) => Math.abs(v - b[c]))) > 24)
          diff++;
      }
    check(diff === 0, `${name}: ${diff} pixels differ from ${file}`);
  }

  async ended() {
    return this.driver.evaluate(() => !document.getElementById("ended").hidden &&
                                      document.getElementById("ended-text").textContent);
  }

  // A page element clicked where it shows, as a person would.
  async clickElement(selector) {
    const r = await this.driver.evaluate((sel) => {
      const b = document.querySelector(sel).getBoundingClientRect();
      return [b.left + b.width / 2, b.top + b.height / 2];
    }, selector);
    await this.driver.click(Math.round(r[0]), Math.round(r[1]));
  }

  async close() {
    await this.driver.close();
  }

  // What the last step set going has run to its end, and what that set going in turn, until the
  // page is quiet, or as much as SETTLE_MS allows. A page that cannot say (it is going away) is
  // given all of SETTLE_MS.
  async settled() {
    const said = await this.driver.evaluate((horizon) => window.__avstand?.settled?.(horizon)
      .then(() => true), SETTLE_MS).catch(() => false);
    if (!said)
      await new Promise((r) => setTimeout(r, SETTLE_MS));
  }

  // Nothing went wrong on the page, in the moment after the last step either.
  async check() {
    await this.settled();
    await this.collect();
    check(this.problems.length === 0, this.problems.join("\n"));
  }
}

// The longest a case waits, after its last step, for what that step set going.
const SETTLE_MS = 1500;

// Runs body with a fresh session, and fails on any page problem as well.
export async function withSession(env, body, options = {}) {
  const s = await new Session(env, options).open();
  try {
    await body(s);
    await s.check();
  } finally {
    await s.close();
  }
}

// axe-core, served by the tests' server from the site's origin (the page's policy runs no other
// script), run over the whole page.
export async function checkAxe(s, when) {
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
