// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The three browser engines from Debian, each behind the same small driver: Chromium through
// playwright-core (headless), Firefox ESR through puppeteer-core over WebDriver BiDi, and WebKitGTK
// through WebKitWebDriver over W3C WebDriver with selenium-webdriver's client (both in the X
// display the caller provides).
// Coordinates are CSS pixels of the page's viewport; screenshots are PNG at that scale.
import { chromium } from "playwright-core";
import puppeteer from "puppeteer-core";
import { Builder, Button, Origin } from "selenium-webdriver";
import { spawn, spawnSync } from "node:child_process";
import { appendFileSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { serveSite } from "../../scripts/web/serve-web.mjs";

export const ENGINES = ["chromium", "firefox", "webkit"];

// Every page the tests load learns to keep its own errors and what the program copies, before
// any of the page's own scripts run: WebKit's WebDriver shows no console, so the same watcher
// serves every engine.
const WATCH = readFileSync(fileURLToPath(new URL("./watch.js", import.meta.url)), "utf8");
// axe-core, for the cases that check the page's accessibility; served, never put in a page.
const AXE = readFileSync(fileURLToPath(new URL("./node_modules/axe-core/axe.min.js", import.meta.url)), "utf8");

const CHROMIUM = {
  executablePath: process.env.AVSTAND_CHROMIUM || "/usr/bin/chromium",
  // As root in a container Chromium's sandbox cannot start; WebGL then runs on SwiftShader.
  args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking",
         "--disable-component-update", "--disable-default-apps", "--no-first-run",
         "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
};
const FIREFOX = process.env.AVSTAND_FIREFOX || "/usr/bin/firefox-esr";
const WEBKIT_DRIVER = process.env.AVSTAND_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
const MINIBROWSER = process.env.AVSTAND_MINIBROWSER ||
  "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// A phone, as Chromium's device emulation has one: its screen in CSS pixels, touch, and an
// Android browser's user agent (under which Qt's page plugin once typed each key twice). A
// session's phone: true, or an object of settings that differ.
export const PHONE = {
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
             "Chrome/156.0.0.0 Mobile Safari/537.36",
};
// The other devices the phone cases run on: a small iPhone and an iPad, with their browsers'
// user agents.
export const DEVICES = {
  "an Android phone": PHONE,
  "a small iPhone": {
    ...PHONE, viewport: { width: 375, height: 667 }, deviceScaleFactor: 2,
    userAgent: "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 " +
               "(KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1",
  },
  "a tablet": {
    ...PHONE, viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2,
    userAgent: "Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X) AppleWebKit/605.1.15 " +
               "(KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1",
  },
};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Key names as the tests write them ("End", "Control+c", " ") split into their keys.
const chord = (name) => (name === "+" ? ["+"] : name.split("+"));

// A key event of a layout other than the engine's: made in the page itself, since WebDriver
// names only the keys of a US keyboard. The program reads code and key from it as from any.
async function pageLayoutKey(driver, code, key, shift) {
  await driver.evaluate(([code, key, shift]) => {
    const target = document.activeElement || document.body;
    for (const type of ["keydown", "keyup"])
      target.dispatchEvent(new KeyboardEvent(type, { code, key, shiftKey: shift, bubbles: true,
                                                     cancelable: true }));
  }, [code, key, shift]);
}

// Chromium and Firefox: playwright-core and puppeteer-core drive a page through much the same
// calls; what differs, each engine's class says.
class LibraryPage {
  constructor(context, page) {
    this.context = context;
    this.page = page;
  }
  goto(url) { return this.page.goto(url); }
  reload() { return this.page.reload(); }
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  mouseMove(x, y, steps = 1) { return this.page.mouse.move(x, y, { steps }); }
  mouseDown() { return this.page.mouse.down(); }
  mouseUp() { return this.page.mouse.up(); }
  click(x, y) { return this.page.mouse.click(x, y); }
  tap(x, y) { return this.page.touchscreen.tap(x, y); }
  type(text) { return this.page.keyboard.type(text); }
  async setClipboard(text) { await this.evaluate((t) => navigator.clipboard.writeText(t), text); }
  clipboard() { return this.evaluate(() => navigator.clipboard.readText()); }
  // Another tab of the same browser brought in front of this page, which is hidden, until
  // whileHidden has run; then that tab is closed and this one is in front again.
  async behindAnotherTab(whileHidden) {
    const other = await this.otherTab();
    try {
      await other.bringToFront();
      await whileHidden();
    } finally {
      await other.close();
      await this.page.bringToFront();
    }
  }
  close() { return this.context.close(); }
}

// Chromium ------------------------------------------------------------------------------------

class ChromiumPage extends LibraryPage {
  constructor(context, page, cdp) {
    super(context, page);
    this.cdp = cdp;
  }
  // What the screen shows, one pixel per CSS pixel of the screen (a phone's zoomed-out page is
  // smaller in it than its own CSS pixels, in which the mouse and touch are placed).
  screenshot(clip) { return this.page.screenshot({ scale: "css", ...(clip ? { clip } : {}) }); }
  // What the screen shows at its own pixels, the device pixel ratio to each CSS pixel.
  deviceShot() { return this.page.screenshot({ scale: "device" }); }
  setViewport(width, height) { return this.page.setViewportSize({ width, height }); }
  press(name) { return this.page.keyboard.press(name); }
  // A key exactly as a layout sends it, through the browser's own input pipeline.
  async layoutKey(code, key, shift) {
    const base = { code, key, modifiers: shift ? 8 : 0 };
    const printable = [...key].length === 1;
    await this.cdp.send("Input.dispatchKeyEvent",
                        { ...base, type: printable ? "keyDown" : "rawKeyDown",
                          ...(printable ? { text: key, unmodifiedText: key } : {}) });
    await this.cdp.send("Input.dispatchKeyEvent", { ...base, type: "keyUp" });
  }
  // Text committed by an input method, as a touch screen's keyboard does.
  insertText(text) { return this.cdp.send("Input.insertText", { text }); }
}

async function launchChromium({ persistent = false } = {}) {
  let browser = null, profile = null, shared = null;
  if (persistent) {
    // One profile on disk, as a user's browser has (Chromium offers to install an app only there).
    profile = mkdtempSync(join(tmpdir(), "avstand-chromium-"));
    shared = await chromium.launchPersistentContext(profile, { ...CHROMIUM, viewport: null });
  } else {
    browser = await chromium.launch(CHROMIUM);
  }
  return {
    caps: { installability: true },
    newContext: (options = {}) => (shared ? Promise.resolve(shared) : browser.newContext(options)),
    async newPage({ viewport, phone = false, origin, locale, ratio }) {
      const context = shared || await browser.newContext({
        ...(phone ? { ...PHONE, ...(phone === true ? {} : phone) } : { viewport }),
        ...(ratio && !phone ? { deviceScaleFactor: ratio } : {}),
        ...(locale ? { locale } : {}),
      });
      if (origin)
        await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin });
      const page = shared ? (shared.pages()[0] || await shared.newPage()) : await context.newPage();
      if (shared)
        await page.setViewportSize(viewport);
      const driver = new ChromiumPage({ close: () => (shared ? page.close() : context.close()) },
                                      page, await context.newCDPSession(page));
      page.on("crash", () => { driver.crashed = true; });
      return driver;
    },
    async close() {
      await (browser || shared).close();
      if (profile)
        rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Firefox -------------------------------------------------------------------------------------

class FirefoxPage extends LibraryPage {
  screenshot(clip) { return this.page.screenshot(clip ? { clip } : {}); }
  deviceShot() { return this.page.screenshot(); }
  setViewport(width, height) { return this.page.setViewport({ width, height }); }
  async press(name) {
    const keys = chord(name);
    for (const k of keys.slice(0, -1))
      await this.page.keyboard.down(k);
    await this.page.keyboard.press(keys[keys.length - 1]);
    for (const k of keys.slice(0, -1).reverse())
      await this.page.keyboard.up(k);
  }
  layoutKey(code, key, shift) { return pageLayoutKey(this, code, key, shift); }
  otherTab() { return this.page.browserContext().newPage(); }
}

// options.ratio: the device pixel ratio of every page (Firefox's own setting for it).
async function launchFirefox({ ratio } = {}) {
  const browser = await puppeteer.launch({
    browser: "firefox", executablePath: FIREFOX, headless: false,
    env: { ...process.env, MOZ_CRASHREPORTER_DISABLE: "1" },
    // The page's clipboard without a person to confirm each paste; no network of its own.
    extraPrefsFirefox: {
      "dom.events.testing.asyncClipboard": true,
      "network.captive-portal-service.enabled": false,
      "browser.safebrowsing.update.enabled": false,
      ...(ratio ? { "layout.css.devPixelsPerPx": String(ratio) } : {}),
    },
  });
  return {
    caps: { installability: false },
    async newPage({ viewport }) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(viewport);
      return new FirefoxPage(context, page);
    },
    close: () => browser.close(),
  };
}

// WebKit --------------------------------------------------------------------------------------

const WEBDRIVER_KEYS = {
  Backspace: "\uE003", Tab: "\uE004", Enter: "\uE007", Shift: "\uE008", Control: "\uE009",
  Alt: "\uE00A", Escape: "\uE00C", End: "\uE010", Home: "\uE011", ArrowLeft: "\uE012",
  ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015", Delete: "\uE017",
};
const wdKey = (k) => WEBDRIVER_KEYS[k] || k;

class WebKitPage {
  // stuck: what to do when the session cannot be ended.
  constructor(driver, stuck) {
    this.driver = driver;
    this.stuck = stuck;
    this.mouse = { x: 0, y: 0 };
  }
  goto(url) { return this.driver.get(url); }
  reload() { return this.driver.navigate().refresh(); }
  async evaluate(fn, arg) {
    const script = "const done = arguments[arguments.length - 1];" +
      `Promise.resolve().then(() => (${fn})(arguments[0])).then(` +
      "(v) => done({ ok: v === undefined ? null : v }), (e) => done({ err: String(e && e.stack || e) }));";
    const r = await this.driver.executeAsyncScript(script, arg === undefined ? null : arg);
    if (r.err)
      throw new Error(r.err);
    return r.ok;
  }
  async screenshot() {
    return Buffer.from(await this.driver.takeScreenshot(), "base64");
  }
  deviceShot() { return this.screenshot(); }
  // The window's outer size is what WebDriver sets: the difference is the browser's own chrome.
  async setViewport(width, height) {
    const window = this.driver.manage().window();
    for (let i = 0; i < 3; i++) {
      const [w, h] = await this.evaluate(() => [innerWidth, innerHeight]);
      if (w === width && h === height)
        return;
      const rect = await window.getRect();
      await window.setRect({ width: rect.width + width - w, height: rect.height + height - h });
      await sleep(200);
    }
  }
  async mouseMove(x, y, steps = 1) {
    const actions = this.driver.actions({ async: true });
    for (let i = 1; i <= steps; i++) {
      const px = this.mouse.x + ((x - this.mouse.x) * i) / steps;
      const py = this.mouse.y + ((y - this.mouse.y) * i) / steps;
      actions.move({ x: Math.round(px), y: Math.round(py), origin: Origin.VIEWPORT, duration: 0 });
    }
    this.mouse = { x, y };
    await actions.perform();
  }
  mouseDown() { return this.driver.actions({ async: true }).press(Button.LEFT).perform(); }
  mouseUp() { return this.driver.actions({ async: true }).release(Button.LEFT).perform(); }
  async click(x, y) {
    await this.mouseMove(x, y);
    await this.driver.actions({ async: true }).press(Button.LEFT).release(Button.LEFT).perform();
  }
  press(name) {
    const keys = chord(name).map(wdKey);
    const actions = this.driver.actions({ async: true });
    for (const k of keys)
      actions.keyDown(k);
    for (const k of [...keys].reverse())
      actions.keyUp(k);
    return actions.perform();
  }
  type(text) {
    const actions = this.driver.actions({ async: true });
    for (const c of text)
      actions.keyDown(c).keyUp(c);
    return actions.perform();
  }
  layoutKey(code, key, shift) { return pageLayoutKey(this, code, key, shift); }
  async behindAnotherTab(whileHidden) {
    const mine = await this.driver.getWindowHandle();
    await this.driver.switchTo().newWindow("tab");
    try {
      await whileHidden();
    } finally {
      await this.driver.close();
      await this.driver.switchTo().window(mine);
    }
  }
  // WebKit lets no script write the clipboard without a person's gesture; under X it is the
  // display's clipboard, which xclip holds.
  async setClipboard(text) {
    const xclip = spawn("xclip", ["-selection", "clipboard", "-i"], { stdio: ["pipe", "ignore", "ignore"] });
    xclip.stdin.end(text);
    await new Promise((r) => xclip.on("exit", r));
  }
  async clipboard() {
    const r = spawnSync("xclip", ["-selection", "clipboard", "-o"], { encoding: "utf8" });
    return r.status === 0 ? r.stdout : "";
  }
  async close() {
    try {
      await this.driver.quit();
    } catch {
      await this.stuck();
    }
  }
}

function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.once("error", fail);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

// A process's children, from Linux's /proc.
function childrenOf(pid) {
  try {
    const list = readFileSync(`/proc/${pid}/task/${pid}/children`, "utf8");
    return list.split(/\s+/).filter(Boolean).map(Number);
  } catch {
    return [];
  }
}

// options.ratio: the device pixel ratio of every page, a whole number (GTK's window scale).
async function launchWebKit({ ratio } = {}) {
  let driver, base;
  const start = async () => {
    const port = await freePort();
    driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], {
      stdio: "ignore", env: { ...process.env, ...(ratio ? { GDK_SCALE: String(ratio) } : {}) },
    });
    base = `http://127.0.0.1:${port}`;
    for (let i = 0; ; i++) {
      try {
        await fetch(`${base}/status`);
        break;
      } catch (e) {
        if (i > 100)
          throw new Error(`WebKitWebDriver did not start: ${e}`);
        await sleep(100);
      }
    }
  };
  // The driver and the browser of a session it could not end, which outlives it otherwise.
  const stop = async () => {
    if (driver.exitCode !== null || driver.signalCode !== null)
      return;
    const browsers = childrenOf(driver.pid);
    driver.kill();
    await new Promise((r) => driver.once("exit", r));
    for (const pid of browsers) {
      try {
        process.kill(pid);
      } catch {} // gone already
    }
  };
  await start();
  return {
    caps: { installability: false },
    async newPage({ viewport }) {
      const session = await new Builder().usingServer(base).withCapabilities({
        browserName: "MiniBrowser",
        // A script may open a window, as under Chromium's and Firefox's drivers.
        "webkitgtk:browserOptions": {
          binary: MINIBROWSER,
          args: ["--automation", "--javascript-can-open-windows-automatically=true"],
        },
      }).build();
      // The driver keeps one session at a time: one it could not end would refuse every later
      // case its own ("Maximum number of active sessions"), so it starts anew instead.
      const page = new WebKitPage(session, async () => {
        await stop();
        await start();
      });
      try {
        await page.goto("about:blank");
        await page.setViewport(viewport.width, viewport.height);
      } catch (e) {
        // The case fails with this error, not with a failure to end the session after it.
        await page.close().catch(() => {});
        throw e;
      }
      return page;
    },
    close: stop,
  };
}

// WebKitGTK 2.50's wasm interpreter now and then takes the web process down while a Qt page
// starts, Qt's own bare page as well (about one start in a few hundred). WebKit's driver then
// ends the session: its next answer says "session deleted because of page crash or hang", every
// later one has no message at all.
// Or, as now and then, WebKit's wasm interpreter failed inside the page while it started, and
// the page says the program stopped instead of showing the window (Session.waitForWindow).
export const webProcessEnded = (env, e) =>
  env.name === "webkit" && (e?.name === "NoSuchSessionError" ||
                            /the page shows ".*Programmet stoppet uventet/.test(e?.message ?? ""));

// Each start, and each start made once more, is written to the file AVSTAND_WEB_STARTS names, a
// line each ("ENGINE start", "ENGINE once more: WHY"), for the run's summary
// (scripts/web/check-web-cases.py): a page that WebKit's crash takes down on many of its starts
// passes every case on its second, and only the count tells it from WebKit's own rare crash.
const STARTS = process.env.AVSTAND_WEB_STARTS;
function noteStart(env, line) {
  if (STARTS)
    appendFileSync(STARTS, `${env.name} ${line.replace(/\s+/g, " ")}\n`);
}

// run(), and once more, said so, when WebKit's own crash ended it while what; any other failure,
// and a second crash, are run's.
export async function onceMoreIfWebProcessEnded(env, what, run) {
  noteStart(env, "start");
  try {
    return await run();
  } catch (e) {
    if (!webProcessEnded(env, e))
      throw e;
    const why = `the web process ended while ${what} (${e.message || e.name})`;
    console.log(`${env.name}: ${why}; once more`);
    noteStart(env, `once more: ${why}`);
    return run();
  }
}

// The engine and the site served on 127.0.0.1, one of each for a group of cases.
// options.probe: a script put into every page after the watcher (the benchmark's); options.watch
// false: no watcher (the benchmark on a slow network, which would wait for it).
export async function launchEngine(name, site, options = {}) {
  // As a file of the site's own origin: the page's policy allows no inline script.
  // How often each file went out whole (status 200), for the cases that count transfers, and
  // the bytes of every body sent.
  const served = new Map();
  const extra = { "/__avstand_watch.js": WATCH, "/__avstand_axe.js": AXE };
  let inject = options.watch === false ? "" : '<script src="/__avstand_watch.js"></script>';
  if (options.probe) {
    extra["/__avstand_probe.js"] = options.probe;
    inject += '<script src="/__avstand_probe.js"></script>';
  }
  const transfer = { bytes: 0 };
  // Every request the site could not answer, which a page may not show: a missing style sheet.
  const refused = [];
  // How the server sends a file, for the cases that slow or break the program's download.
  let pace = null;
  const server = await serveSite(site, 0, {
    extra, inject, pace: (path) => pace?.(path) ?? null,
    sent: (path, status, bytes) => {
      transfer.bytes += bytes;
      if (status === 200)
        served.set(path, (served.get(path) || 0) + 1);
      if (status >= 400)
        refused.push(`the page asked for ${path} and got ${status}`);
    },
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  let engine = null;
  try {
    engine = name === "chromium" ? await launchChromium(options)
      : name === "firefox" ? await launchFirefox(options)
      : name === "webkit" ? await launchWebKit(options)
      : null;
    if (!engine)
      throw new Error(`no engine ${name}: ${ENGINES.join(", ")}`);
  } catch (e) {
    // A server left listening would keep the test file's process alive for ever, its cases
    // failed.
    server.closeAllConnections();
    await new Promise((r) => server.close(r));
    throw e;
  }
  return {
    ...engine, name, server, url, served, transfer, refused, ratio: options.ratio,
    // plan(path): how the server sends each file from now on (serveSite's pace); null as usual.
    setPace(plan) { pace = plan; },
    // Stops the server at once, connections and all, so that the page has no network.
    async stopServer() {
      server.closeAllConnections();
      await new Promise((r) => server.close(r));
    },
    async close() {
      await engine.close();
      if (server.listening)
        await this.stopServer();
    },
  };
}
