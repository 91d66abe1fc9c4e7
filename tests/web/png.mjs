// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the engines' PNG screenshots into pixels (RGBA, whatever the PNG's own kind), with
// pngjs.
import pngjs from "pngjs";

const { PNG } = pngjs;

export class Image {
  constructor(width, height, rgba) {
    this.width = width;
    this.height = height;
    this.rgba = rgba;
  }
  pixel(x, y) {
    const i = (y * this.width + x) * 4;
    return [this.rgba[i], this.rgba[i + 1], this.rgba[i + 2]];
  }
}

export function decodePng(buf) {
  const { width, height, data } = PNG.sync.read(buf);
  return new Image(width, height, data);
}
