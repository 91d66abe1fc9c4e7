// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Put into the page by the first-frame benchmark, before the page's own scripts: notes in
// window.__firstFrame the time from navigation (performance.now()) of the first animation frame
// whose canvas shows red text: the program's note, or the bare Qt page's line. The same in every
// engine, read from the canvas itself: its WebGL context keeps its drawing buffer, which every
// frame is copied out and searched.
"use strict";
(function () {
  const getContext = HTMLCanvasElement.prototype.getContext;
  // Every canvas given a WebGL context; the loader tries one of its own, never shown.
  const drawn = new Set();
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (/webgl/.test(type)) {
      attributes = Object.assign({}, attributes, { preserveDrawingBuffer: true });
      const context = getContext.call(this, type, attributes);
      if (context)
        drawn.add(this);
      return context;
    }
    return getContext.call(this, type, attributes);
  };
  const copy = document.createElement("canvas");
  function look() {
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
          window.__firstFrame = performance.now();
          return;
        }
      }
    }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
})();
