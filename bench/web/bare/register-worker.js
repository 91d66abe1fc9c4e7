// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The site's service worker, registered a moment after the page has loaded, as the program's page
// registers it a moment after its window shows.
"use strict";
window.addEventListener("load", () =>
  setTimeout(() => navigator.serviceWorker.register("sw.js"), 1000));
