// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Put into the page by the first-frame benchmark, before the page's own scripts: notes in
// window.__firstFrame the time from navigation (performance.now()) at which the first frame whose
// canvas shows red text (the program's note, or the bare Qt page's line) was drawn. The same in
// every engine, read from the canvas itself: its WebGL context keeps its drawing buffer, which is
// copied out and searched right after each script that drew into it, before the browser shows the
// frame; so what the page does after its frame is not counted in it.
// It also notes in window.__phases when the start reached each of its steps: the wasm compiled and
// instantiated, the program's main entered and left, the first WebGL draw call; in
// window.__pageEvents the time spent in the page's handlers of the program's own events; in
// window.__firstPaint the first contentful paint; and in window.__barShown the first frame with
// the page's progress bar laid out (not before the first paint).
"use strict";
(function () {
  if (typeof PerformanceObserver !== "undefined" &&
      (PerformanceObserver.supportedEntryTypes || []).includes("paint")) {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries())
        if (e.name === "first-contentful-paint" && window.__firstPaint === undefined)
          window.__firstPaint = e.startTime;
    }).observe({ type: "paint", buffered: true });
  }
  // The bar, from when the HTML's parser puts it in: the first frame that lays it out. A page
  // without it (Qt's, the plain one) is left without a frame callback.
  const barIn = new MutationObserver(() => {
    const bar = document.getElementById("progress");
    if (!bar)
      return;
    barIn.disconnect();
    const look = () => {
      if (bar.getClientRects().length)
        window.__barShown = performance.now();
      else
        requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  barIn.observe(document, { childList: true, subtree: true });
  document.addEventListener("DOMContentLoaded", () => barIn.disconnect());
  const phases = window.__phases = {};
  const note = (step) => {
    if (!(step in phases))
      phases[step] = performance.now();
  };
  const wasm = WebAssembly;
  for (const name of ["compileStreaming", "compile"]) {
    const compile = wasm[name];
    if (compile)
      wasm[name] = function (...args) {
        note("compile");
        return compile.apply(this, args).then((m) => (note("compiled"), m));
      };
  }
  const instantiate = wasm.instantiate;
  wasm.instantiate = function (...args) {
    note("instantiate");
    return instantiate.apply(this, args).then((r) => (note("instantiated"), r));
  };
  // Qt's own loader evaluates the program's script with a direct eval, which would keep the
  // factory in its own scope: evaluated globally instead, the setter below sees it too.
  const evaluate = window.eval;
  window.eval = (source) => evaluate(source);
  // main runs right after the runtime's initialisation and before its post-run steps (exec hands
  // control back to the browser): both noted through the module's configuration, which Qt's
  // loader passes to the program's factory.
  let factory;
  Object.defineProperty(window, "createQtAppInstance", {
    configurable: true,
    get: () => factory,
    set(f) {
      factory = function (config, ...rest) {
        const initialised = config.onRuntimeInitialized;
        config.onRuntimeInitialized = function (...a) {
          note("main");
          return initialised?.apply(this, a);
        };
        config.postRun = [].concat(config.postRun || [], () => note("mainEnd"));
        return f.call(this, config, ...rest);
      };
    },
  });
  window.__pageEvents = 0;
  const listen = EventTarget.prototype.addEventListener;
  EventTarget.prototype.addEventListener = function (type, handler, options) {
    if (this === window && /^avstand/.test(type) && typeof handler === "function") {
      const timed = function (...a) {
        const t = performance.now();
        try {
          return handler.apply(this, a);
        } finally {
          window.__pageEvents += performance.now() - t;
        }
      };
      return listen.call(this, type, timed, options);
    }
    return listen.call(this, type, handler, options);
  };

  const getContext = HTMLCanvasElement.prototype.getContext;
  // Every canvas given a WebGL context; the loader tries one of its own, never shown.
  const drawn = new Set();
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (/webgl/.test(type)) {
      attributes = Object.assign({}, attributes, { preserveDrawingBuffer: true });
      const context = getContext.call(this, type, attributes);
      // The same context comes back on every later call: its draw calls are wrapped once.
      if (context && !drawn.has(this)) {
        drawn.add(this);
        for (const draw of ["drawArrays", "drawElements"]) {
          const f = context[draw];
          context[draw] = function (...a) {
            note("draw");
            // Once the script that draws (Qt's whole frame) has returned.
            if (!looking) {
              looking = true;
              queueMicrotask(look);
            }
            return f.apply(this, a);
          };
        }
      }
      return context;
    }
    return getContext.call(this, type, attributes);
  };
  const copy = document.createElement("canvas");
  let looking = false;
  function look() {
    looking = false;
    if (window.__firstFrame !== undefined)
      return;
    // The frame is drawn now; the search below is the probe's own time.
    const drawnAt = performance.now();
    const gl = [...drawn].find((c) => c.isConnected);
    if (gl && gl.width > 0 && gl.height > 0) {
      copy.width = gl.width;
      copy.height = gl.height;
      const g = copy.getContext("2d", { willReadFrequently: true });
      g.drawImage(gl, 0, 0);
      const d = g.getImageData(0, 0, copy.width, copy.height).data;
      let red = 0;
      for (let i = 0; i < d.length; i += 4) {
        if (d[i] > 160 && d[i + 1] < 80 && d[i + 2] < 80 && ++red > 300) {
          window.__firstFrame = drawnAt;
          return;
        }
      }
    }
  }
})();
