// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the program on the page's canvas with Qt's loader, shows how much of it has arrived
// while it downloads and says so when the download stalls or fails, says when it cannot run,
// offers to start it again once it has ended, and registers the service worker that keeps the
// site working offline. On a phone or tablet it fits the window to the screen and keeps an input
// element over the focused entry field for the screen's keyboard.
"use strict";
(function () {
  const canvas = document.getElementById("qtcanvas");
  const status = document.getElementById("status");
  const ended = document.getElementById("ended");
  const endedText = document.getElementById("ended-text");
  const restart = document.getElementById("restart");
  let loader = null;

  function tell(text) {
    loading.hidden = true;
    status.textContent = text;
    status.hidden = false;
  }
  function end(text) {
    canvas.style.visibility = "hidden";
    status.hidden = true;
    loading.hidden = true;
    endedText.textContent = text;
    ended.hidden = false;
    restart.focus();
  }
  restart.addEventListener("click", () => location.reload());

  // The download of the program's wasm, shown as the share of its bytes that has arrived. The
  // build wrote the file's size into the page: a body read from the network yields the bytes as
  // they were before the server compressed them, whose Content-Length is the compressed size.
  const loading = document.getElementById("loading");
  const progress = document.getElementById("progress");
  const progressFill = document.getElementById("progress-fill");
  const loadingPercent = document.getElementById("loading-percent");
  const loadingText = document.getElementById("loading-text");
  const trouble = document.getElementById("trouble");
  const troubleText = document.getElementById("trouble-text");
  const retry = document.getElementById("retry");
  const total = Number(progress.dataset.bytes) || 0;
  // No byte for this long, and the download is said to have stalled (it may still go on).
  const STALL_MS = 8000;
  let download = "idle"; // then "running", and "done" or "failed"
  let shown = 0;
  let lastByte = 0;
  let stallTimer = 0;
  retry.addEventListener("click", () => location.reload());

  function showPercent(percent) {
    // Only forward: a bar that went back would say less had arrived than had.
    if (percent <= shown)
      return;
    shown = percent;
    progress.setAttribute("aria-valuenow", String(percent));
    loadingPercent.textContent = `${percent}\u00a0%`;
    progressFill.style.width = `${percent}%`;
  }
  function showTrouble(text, failed) {
    loadingText.hidden = failed;
    progress.hidden = failed;
    troubleText.textContent = text;
    trouble.hidden = false;
  }
  function watchStall() {
    const idle = performance.now() - lastByte;
    if (idle < STALL_MS) {
      stallTimer = setTimeout(watchStall, STALL_MS - idle);
      return;
    }
    stallTimer = 0;
    showTrouble("Nedlastingen har stoppet opp. Sjekk nettforbindelsen og prøv igjen.", false);
  }
  function arrived(bytes) {
    lastByte = performance.now();
    if (!stallTimer) {
      trouble.hidden = true;
      watchStall();
    }
    // 100 % only once the whole file is in, whatever size it turns out to have.
    if (total > 0)
      showPercent(Math.min(99, Math.floor((bytes * 100) / total)));
  }
  function downloadEnded(how) {
    if (download !== "running")
      return;
    download = how;
    clearTimeout(stallTimer);
    stallTimer = 0;
    if (how === "done") {
      trouble.hidden = true;
      showPercent(100);
    } else {
      showTrouble("Programmet kunne ikke lastes ned. Sjekk nettforbindelsen og prøv igjen.", true);
      retry.focus();
    }
  }
  // What goes wrong before the whole wasm is in is the download's.
  const downloadFailing = () => download === "running" || download === "failed";
  // The loader's fetch of the wasm: the response goes on to the loader whole (its streaming
  // compile, and the browser's cache of the compiled code, keep to the file as fetched); a copy
  // of its body is counted as it arrives.
  function fetchCounted(url) {
    download = "running";
    arrived(0);
    return fetch(url).then((response) => {
      if (!response.ok || !response.body) {
        downloadEnded(response.ok ? "done" : "failed");
        return response;
      }
      const reader = response.clone().body.getReader();
      let bytes = 0;
      const next = () => reader.read().then(({ done, value }) => {
        if (done) {
          // A body cut short may end as if whole (Firefox takes a connection closed early for
          // the end of the file).
          downloadEnded(bytes < total ? "failed" : "done");
          return;
        }
        bytes += value.byteLength;
        arrived(bytes);
        next();
      }, () => downloadEnded("failed"));
      next();
      return response;
    }, (e) => {
      downloadEnded("failed");
      throw e;
    });
  }

  // Avslutt, or the window closed: the program has quit (its last words are an event).
  window.addEventListener("avstand-ended", () => {
    hideFieldInput();
    end("Programmet er avsluttet.");
  });

  // A page kept whole while the browser showed another (Back after the Lisenser link) comes back
  // with the keys on nothing: they go back to the window, where they were.
  window.addEventListener("pageshow", (e) => {
    if (!e.persisted || !module())
      return;
    canvas.focus({ preventScroll: true });
    module().avstandPageShown();
  });

  // A screen narrower or lower than the window (a phone, upright or on its side): the page is
  // laid out wider than the screen, so that the browser shows it zoomed out with the whole window
  // in view. Qt takes that zoom into its device pixel ratio and draws at the screen's own
  // resolution, so the window stays sharp; pinching still zooms. Desktop browsers ignore it.
  // The window's frame (466 x 438 inside, a caption bar and a border) with a margin round it.
  const NEED = { width: 466 + 2 * 4 + 2 * 12, height: 438 + 32 + 2 * 12 };
  const viewport = document.querySelector('meta[name="viewport"]');
  function fit() {
    // The screen's size in CSS pixels at no zoom, whatever the page's width and the pinch.
    const v = window.visualViewport;
    const across = v ? v.width * v.scale : innerWidth;
    const down = v ? v.height * v.scale : innerHeight;
    const zoom = Math.min(1, across / NEED.width, down / NEED.height);
    const content = zoom < 1 ? `width=${Math.ceil(across / zoom)}`
                             : "width=device-width, initial-scale=1";
    if (viewport.content !== content)
      viewport.content = content;
  }
  fit();
  window.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  // Every change of zoom is a new device pixel ratio for Qt, which then draws the whole window
  // afresh only when told.
  function scaleChanged() {
    if (module())
      module().avstandScaleChanged();
  }
  window.addEventListener("resize", scaleChanged);
  if (window.visualViewport)
    visualViewport.addEventListener("resize", scaleChanged);

  // The input element over the focused entry field. A touch screen shows its keyboard only for
  // an element that takes text; the canvas asks for none. What the keyboard sends goes to the
  // field as the keys it stands for; the element itself always holds one placeholder character,
  // so that a backspace always has something to delete and is seen.
  const PLACEHOLDER = "\u00a0";
  const fieldInput = document.createElement("input");
  Object.assign(fieldInput, {
    type: "text", inputMode: "decimal", autocomplete: "off", spellcheck: false, hidden: true,
    className: "field-input", enterKeyHint: "done", tabIndex: -1,
  });
  fieldInput.setAttribute("autocorrect", "off");
  fieldInput.setAttribute("autocapitalize", "off");
  fieldInput.setAttribute("aria-hidden", "true");
  document.getElementById("screen").appendChild(fieldInput);

  function module() {
    return loader && loader.module();
  }
  // For the accessible mirror of the window (mirror.js).
  window.avstandModule = module;
  function typed(text) {
    if (text && module())
      module().avstandFieldTyped(text);
  }
  function deleted(key) {
    if (module())
      module().avstandFieldKey(key);
  }
  function emptyFieldInput() {
    fieldInput.value = PLACEHOLDER;
    fieldInput.setSelectionRange(1, 1);
  }
  function hideFieldInput() {
    if (fieldInput.hidden)
      return;
    const had = document.activeElement === fieldInput;
    fieldInput.hidden = true;
    if (had)
      canvas.focus({ preventScroll: true });
  }

  // Whether the latest press on the page was a finger or a pen: a mouse click keeps the keys on
  // the canvas, as on the desktop.
  let touched = false;
  window.addEventListener("pointerdown", (e) => {
    touched = e.pointerType === "touch" || e.pointerType === "pen";
  }, true);

  // The program says which field has the focus, and where its box is; a tap put it there, within
  // the tap's own handling, which is what lets the element bring up the keyboard.
  window.addEventListener("avstand-field", (e) => {
    const box = e.detail;
    if (!box) {
      hideFieldInput();
      return;
    }
    if (!touched)
      return;
    const at = canvas.getBoundingClientRect();
    Object.assign(fieldInput.style, {
      left: `${at.left + window.scrollX + box.left}px`, top: `${at.top + window.scrollY + box.top}px`,
      width: `${box.width}px`, height: `${box.height}px`,
    });
    fieldInput.hidden = false;
    emptyFieldInput();
    fieldInput.focus({ preventScroll: true });
  });

  // Text and deletions, as the keyboard sends them. Composed text (an Android keyboard's way)
  // cannot be stopped on its way in; it is taken from the element once composed.
  fieldInput.addEventListener("beforeinput", (e) => {
    if (e.isComposing || e.inputType === "insertCompositionText")
      return;
    e.preventDefault();
    if (e.inputType === "insertText" || e.inputType === "insertReplacementText")
      typed(e.data);
    else if (e.inputType === "deleteContentBackward" || e.inputType === "deleteWordBackward")
      deleted("Backspace");
    else if (e.inputType === "deleteContentForward" || e.inputType === "deleteWordForward")
      deleted("Delete");
    // A paste reaches the field by the page's paste event, as Ctrl+V does; nothing else is text.
  });
  function takeComposed() {
    const value = fieldInput.value;
    if (value === PLACEHOLDER)
      return;
    if (value.startsWith(PLACEHOLDER))
      typed(value.slice(PLACEHOLDER.length));
    else if (value === "")
      deleted("Backspace");
    else
      typed(value);
    emptyFieldInput();
  }
  fieldInput.addEventListener("input", (e) => {
    if (!e.isComposing)
      takeComposed();
  });
  fieldInput.addEventListener("compositionend", takeComposed);

  // A hardware keyboard's keys, while the element has the focus: the program takes them from the
  // canvas as it always does. A key the keyboard could not name (a touch keyboard's) arrives as
  // text instead.
  function forwardKey(e) {
    if (e.isComposing || e.key === "Unidentified" || e.key === "Process" || e.keyCode === 229)
      return;
    const copy = new KeyboardEvent(e.type, {
      key: e.key, code: e.code, location: e.location, repeat: e.repeat, shiftKey: e.shiftKey,
      ctrlKey: e.ctrlKey, altKey: e.altKey, metaKey: e.metaKey, bubbles: true, cancelable: true,
    });
    canvas.dispatchEvent(copy);
    // The clipboard keys go on to the browser, whose copy and paste events the program waits for.
    const clipboardKey = (e.ctrlKey || e.metaKey) && ["c", "v", "x"].includes(e.key.toLowerCase());
    if (!clipboardKey)
      e.preventDefault();
  }
  fieldInput.addEventListener("keydown", forwardKey);
  fieldInput.addEventListener("keyup", forwardKey);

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
  loader = QtLoader({
    canvasElements: [canvas],
    fetch: fetchCounted,
    showLoader: () => {},
    // An error while the program downloads is the download's, said as such, with the way to try
    // again.
    showError: (text) => {
      if (downloadFailing()) {
        downloadEnded("failed");
        return;
      }
      tell("Programmet kan ikke starte her: " + text +
           ". Det trenger en nettleser med WebAssembly og WebGL.");
    },
    showCanvas: () => {
      loading.hidden = true;
      status.hidden = true;
      keepOffline();
    },
    showExit: () => {
      hideFieldInput();
      if (loader.crashed && downloadFailing()) {
        downloadEnded("failed");
      } else if (loader.crashed) {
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
