// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a browser's screen reader reads it: Qt draws the window on a canvas, which by
// itself says nothing to a reader, so the program sends its accessible tree (the one a desktop
// reader reads) and this mirrors it as elements with ARIA roles, names and texts, each over the
// control it stands for, invisible but found by touch. The canvas keeps the page's focus, so
// that every key and the clipboard reach the program as before; the element standing for the
// control with Qt's focus is its active descendant, and a reader speaks it. What a reader does
// to an element (a press, a focus) reaches the program through Module.avstandMirrorAction; an
// element the reader put the focus on keeps it while its control has Qt's focus, and hands the
// keys on to the canvas. WebKit hands its reader no active descendant: there the page's focus
// itself follows Qt's, from element to element, each handing the keys on to the canvas (and the
// canvas taking the focus for a clipboard key's copy or paste).
"use strict";
(function () {
  const canvas = document.getElementById("qtcanvas");
  const screen = document.getElementById("screen");
  const mirror = document.createElement("div");
  mirror.id = "mirror";
  mirror.className = "mirror";
  screen.appendChild(mirror);
  // A new result, told by the program: said once the reader is free.
  const say = document.createElement("div");
  say.className = "mirror-say";
  say.setAttribute("aria-live", "polite");
  screen.appendChild(say);

  // The mirror is no child of the canvas, not even by aria-owns: WebKitGTK then hands its reader
  // every control twice, once under each. Chromium and Firefox take an active descendant that
  // lies beside the element with the focus.
  canvas.setAttribute("role", "application");
  canvas.setAttribute("aria-label", document.title);

  // WebKitGTK's reader hears no active descendant, only a focus (Safari is a WebKit too, whose
  // reader takes a focus as well); Chromium's agent names WebKit as well as Chrome.
  const FOCUS_FOLLOWS = /AppleWebKit\//.test(navigator.userAgent) &&
                        !/Chrome\//.test(navigator.userAgent);
  const byId = new Map();
  // Each button's last result, its description.
  const results = new Map();
  let settingFocus = false;
  let lastFocus = 0;

  // A reader handles a mouse press on its own time; an instant click (a script's, or the
  // reader's own mouse routing) has moved the program's focus by then, and the reader, finding
  // the element under the pointer focused, takes it for its focus without a word and keeps
  // silent when the focus event follows. So the active descendant follows a click a moment
  // later, once the reader has handled the press; then it speaks the element.
  const AFTER_PRESS_MS = 500;
  // An active descendant removed and set again within less is one no reader hears.
  const ANEW_MS = 100;
  let pressedAt = -Infinity;
  window.addEventListener("pointerdown", () => { pressedAt = performance.now(); }, true);
  let activeTimer = 0;
  function showActive(id) {
    clearTimeout(activeTimer);
    const wait = pressedAt + AFTER_PRESS_MS - performance.now();
    if (wait > 0) {
      activeTimer = setTimeout(() => showActive(id), wait);
      return;
    }
    const active = id ? byId.get(id) : null;
    // A button the focus comes back to is described by its last result (see place).
    if (active && results.has(active) && canvas.getAttribute("aria-activedescendant") !== active.id)
      set(active, "aria-description", results.get(active));
    set(canvas, "aria-activedescendant", active ? active.id : "");
  }

  function act(id, action) {
    const m = window.avstandModule && window.avstandModule();
    if (m && m.avstandMirrorAction)
      m.avstandMirrorAction(id, action);
  }

  // A field the reader's browse mode has come to (Orca's E puts its caret there, and may give
  // its element the focus): the Enter that follows says the user wants to type there. The field
  // takes Qt's focus and the canvas the page's, and the field becomes the canvas's active
  // descendant a moment after that Enter: Orca takes up focus mode when the focus comes to a
  // field after a key that is no command of its own, and digits then reach the field instead of
  // becoming the reader's heading jumps. The Enter itself goes no further. (The reader's caret
  // is forgotten once Qt's focus moves by other means, see apply: an Enter on a button then
  // presses it.)
  function readerField() {
    // Where the page's focus follows Qt's, no Enter is the reader's.
    if (FOCUS_FOLLOWS)
      return null;
    const had = document.activeElement;
    if (mirror.contains(had))
      return had.getAttribute("role") === "textbox" ? had : null;
    const sel = document.getSelection();
    const node = sel && sel.anchorNode;
    const el = node && (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement);
    return el && mirror.contains(el) ? el.closest("[role=textbox]") : null;
  }
  function forgetReaderCaret() {
    const sel = document.getSelection();
    if (sel && sel.anchorNode && mirror.contains(sel.anchorNode))
      sel.removeAllRanges();
  }
  window.addEventListener("keydown", (e) => {
    if (e.key !== "Enter" || e.ctrlKey || e.altKey || e.metaKey || e.shiftKey)
      return;
    const el = readerField();
    if (!el)
      return;
    e.preventDefault();
    e.stopImmediatePropagation();
    forgetReaderCaret();
    canvas.removeAttribute("aria-activedescendant");
    act(Number(el.dataset.id), "focus");
    focusCanvas();
    // The active descendant comes back after the wait a press has (see showActive).
    pressedAt = performance.now() - AFTER_PRESS_MS + ANEW_MS;
    showActive(Number(el.dataset.id));
  }, true);

  // The page's focus moved by the mirror itself, which its elements' focus handlers leave be.
  function focusQuietly(el) {
    settingFocus = true;
    el.focus({ preventScroll: true });
    settingFocus = false;
  }
  function focusCanvas() {
    focusQuietly(canvas);
  }

  // A key typed while an element has the focus reaches the program as the canvas's, as the
  // touch screens' input element hands its keys on (page.js). The clipboard keys go on to the
  // browser, whose copy and paste events the program waits for.
  function handOn(e) {
    if (e.isComposing)
      return;
    canvas.dispatchEvent(new KeyboardEvent(e.type, {
      key: e.key, code: e.code, location: e.location, repeat: e.repeat, shiftKey: e.shiftKey,
      ctrlKey: e.ctrlKey, altKey: e.altKey, metaKey: e.metaKey, bubbles: true, cancelable: true,
    }));
    if (!((e.ctrlKey || e.metaKey) && ["c", "v", "x"].includes(e.key.toLowerCase()))) {
      e.preventDefault();
      return;
    }
    // The browser's copy or paste that the key brings goes to the element with the focus, and
    // outside Chromium Qt takes it from the canvas alone: the canvas has the focus for it, and
    // the element gets it back after.
    const back = document.activeElement;
    if (e.type !== "keydown" || window.chrome !== undefined || !mirror.contains(back))
      return;
    focusCanvas();
    setTimeout(() => {
      if (document.activeElement === canvas && back.isConnected &&
          canvas.getAttribute("aria-activedescendant") === back.id) {
        focusQuietly(back);
      }
    }, 0);
  }
  mirror.addEventListener("keydown", handOn);
  mirror.addEventListener("keyup", handOn);

  function make(node) {
    const el = document.createElement("div");
    el.id = "m" + node.id;
    el.dataset.id = node.id;
    // Focusable by a reader (and not by Tab: the program's own Tab order rules).
    if (node.role === "textbox" || node.role === "button") {
      el.tabIndex = -1;
      el.addEventListener("focus", () => {
        if (settingFocus)
          return;
        // The focus stays here: a reader that put it here and found it gone to the canvas would
        // read on from elsewhere.
        act(node.id, "focus");
      });
    }
    if (node.role === "button")
      el.addEventListener("click", () => act(node.id, "press"));
    // An editable text to the reader, which then speaks what an edit changed; its text is the
    // program's, never typed into here (the page's focus stays on the canvas).
    if (node.role === "textbox") {
      el.contentEditable = "true";
      el.setAttribute("aria-multiline", "false");
      el.addEventListener("beforeinput", (e) => e.preventDefault());
    }
    return el;
  }

  function set(el, name, value) {
    if (value)
      el.setAttribute(name, value);
    else
      el.removeAttribute(name);
  }

  // The children as the eye reads them: row by row from the top, each row from the left. A row
  // is what stands beside its first control's middle: a note beside two fields is read
  // between them and the row below. (The program's own Tab order stays the window's.)
  function readingOrder(children) {
    const byTop = [...children].sort((a, b) => a.top - b.top || a.left - b.left);
    const rows = [];
    for (const c of byTop) {
      const row = rows[rows.length - 1];
      const middle = c.top + c.height / 2;
      if (row && middle >= row.top && middle < row.bottom)
        row.items.push(c);
      else
        rows.push({ top: c.top, bottom: c.top + c.height, items: [c] });
    }
    return rows.flatMap((r) => r.items.sort((a, b) => a.left - b.left || a.top - b.top));
  }

  // Places node's element under parentEl, at its rectangle within the parent's at (x, y).
  function place(node, parentEl, x, y, seen) {
    let el = byId.get(node.id);
    if (!el) {
      el = make(node);
      byId.set(node.id, el);
    }
    seen.add(node.id);
    set(el, "role", node.role);
    const named = node.role === "textbox" || node.role === "group" || node.role.endsWith("dialog");
    set(el, "aria-label", named ? node.name : "");
    // A button's description is its last result, which the live region says as it comes. A
    // reader says a new description of the active element too, so the active button takes its
    // own once the focus has left it, or as the focus comes back to it (showActive): then Tab
    // back to it says the last result, and a press says it once.
    if (node.role === "button") {
      results.set(el, node.description);
      if (canvas.getAttribute("aria-activedescendant") !== el.id)
        set(el, "aria-description", node.description);
    } else {
      results.delete(el);
      set(el, "aria-description", node.description);
    }
    if (node.role === "alertdialog" || node.role === "dialog")
      el.setAttribute("aria-modal", "true");
    Object.assign(el.style, {
      left: `${node.left - x}px`, top: `${node.top - y}px`,
      width: `${node.width}px`, height: `${node.height}px`,
    });
    // Text of its own first, then the children, in the tree's order. A field emptied keeps its
    // text, empty: the last character deleted is then a change of its text, which a reader says,
    // and not a text gone.
    let text = el.firstChild && el.firstChild.nodeType === Node.TEXT_NODE ? el.firstChild : null;
    if ((node.text || node.role === "textbox") && node.role !== "group" && !node.children.length) {
      if (!text)
        text = el.insertBefore(document.createTextNode(""), el.firstChild);
      if (text.data !== node.text)
        text.data = node.text;
    } else if (text) {
      text.remove();
    }
    let at = text ? text.nextSibling : el.firstChild;
    for (const child of readingOrder(node.children)) {
      const c = place(child, el, node.left, node.top, seen);
      if (c !== at)
        el.insertBefore(c, at);
      at = c.nextSibling;
    }
    // A dialog is described by its texts, which a reader says as the dialog comes up.
    if (node.role.endsWith("dialog")) {
      const texts = node.children.filter((c) => !c.role && c.text).map((c) => "m" + c.id);
      set(el, "aria-describedby", texts.join(" "));
    }
    if (parentEl && el.parentNode !== parentEl)
      parentEl.appendChild(el);
    return el;
  }

  // The first tree comes as the program starts: it is laid out once the window's first frame is
  // on the screen, so as not to delay it; later ones at once.
  let pending = null, started = false;
  window.addEventListener("avstand-a11y", (e) => {
    if (started) {
      apply(e.detail);
      return;
    }
    if (!pending)
      requestAnimationFrame(() => setTimeout(() => {
        started = true;
        apply(pending);
      }, 0));
    pending = e.detail;
  });

  function apply({ tree, focus }) {
    // An element with the page's focus that goes (the box's OK, once the box has closed) leaves
    // the focus nowhere, and the keys with it: the canvas takes it then.
    const focused = document.activeElement;
    const ours = focused === canvas || mirror.contains(focused);
    const seen = new Set();
    let at = mirror.firstChild;
    for (const win of tree.children) {
      const el = place(win, mirror, 0, 0, seen);
      if (el !== at)
        mirror.insertBefore(el, at);
      at = el.nextSibling;
    }
    for (const [id, el] of byId) {
      if (!seen.has(id)) {
        el.remove();
        byId.delete(id);
        results.delete(el);
      }
    }
    if (focus !== lastFocus)
      forgetReaderCaret();
    lastFocus = focus;
    showActive(focus);
    // A reader's focus on an element goes back to the canvas once Qt's focus is elsewhere (a
    // Tab, a box): the canvas's active descendant tells it from then on.
    const had = ours && !focused.isConnected ? canvas : document.activeElement;
    const want = byId.get(focus);
    if (FOCUS_FOLLOWS && want && want.tabIndex === -1 && (had === canvas || mirror.contains(had))) {
      if (had !== want) {
        focusQuietly(want);
        // Focused, an editable element takes the selection into itself: it goes again, so that
        // no caret of ours is left for a copy or paste to follow.
        forgetReaderCaret();
      }
    } else if ((mirror.contains(had) && had.id !== "m" + focus) ||
               (had === canvas && document.activeElement !== canvas)) {
      focusCanvas();
    }
  }

  // The same result twice is said twice: the region is emptied first, and every other time the
  // text ends in a no-break space, which no one hears: Orca drops a live text that is the same
  // as the one before it as a duplicate.
  let sayOdd = false;
  window.addEventListener("avstand-a11y-say", (e) => {
    say.textContent = "";
    sayOdd = !sayOdd;
    const text = sayOdd ? e.detail : e.detail + "\u00a0";
    setTimeout(() => { say.textContent = text; }, 100);
  });

  window.addEventListener("avstand-ended", () => {
    clearTimeout(activeTimer);
    mirror.replaceChildren();
    byId.clear();
    results.clear();
    canvas.removeAttribute("aria-activedescendant");
  });
})();
