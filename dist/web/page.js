// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the program on the page's canvas with Qt's loader, says what happens while it loads or
// when it cannot run, offers to start it again once it has ended, and registers the service
// worker that keeps the site working offline.
"use strict";
(function () {
  const canvas = document.getElementById("qtcanvas");
  const status = document.getElementById("status");
  const ended = document.getElementById("ended");
  const endedText = document.getElementById("ended-text");
  const restart = document.getElementById("restart");

  function tell(text) {
    status.textContent = text;
    status.hidden = false;
  }
  function end(text) {
    canvas.style.visibility = "hidden";
    status.hidden = true;
    endedText.textContent = text;
    ended.hidden = false;
    restart.focus();
  }
  restart.addEventListener("click", () => location.reload());

  // Avslutt, or the window closed: the program has quit (its last words are an event).
  window.addEventListener("avstand-ended", () => end("Programmet er avsluttet."));

  // The service worker fetches the whole site once more into its cache: a moment after the
  // program runs, so that it does not compete with the program's start.
  let registered = false;
  function keepOffline() {
    if (registered || !("serviceWorker" in navigator))
      return;
    registered = true;
    setTimeout(() => navigator.serviceWorker.register("sw.js")
      .catch((e) => console.warn("no offline copy: " + e)), 1000);
  }

  // The canvas stays laid out all along: Qt takes the screen's size from it when it starts.
  const loader = QtLoader({
    canvasElements: [canvas],
    showLoader: () => tell("Laster programmet …"),
    showError: (text) =>
      tell("Programmet kan ikke starte her: " + text +
           ". Det trenger en nettleser med WebAssembly og WebGL."),
    showCanvas: () => {
      status.hidden = true;
      keepOffline();
    },
    showExit: () => {
      if (loader.crashed) {
        // For whoever looks into the browser's console, and for the tests that watch it.
        console.error("avstand: the program stopped: " + (loader.exitText || "no reason given"));
        end("Programmet stoppet uventet" + (loader.exitText ? ": " + loader.exitText : "") + ".");
      } else {
        end("Programmet er avsluttet.");
      }
    },
  });
  loader.loadEmscriptenModule("avstand");

})();
