// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a browser's screen reader reads it: Qt draws the window on a canvas, which by
// itself says nothing to a reader, so the program sends its accessible tree (the one a desktop
// reader reads) and this mirrors it as elements with ARIA roles, names and texts, each over the
// control it stands for, invisible but found by touch. The canvas keeps the page's focus, so
// that every key and the clipboard reach the program as before; the element standing for the
// control with Qt's focus is its active descendant, and a reader speaks it. What a reader does
// to an element (a press, a focus) reaches the program through Module.avstandMirrorAction.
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

  canvas.setAttribute("role", "application");
  canvas.setAttribute("aria-label", document.title);
  canvas.setAttribute("aria-owns", "mirror");

  const byId = new Map();
  // Each button's last result, its description.
  const results = new Map();
  let settingFocus = false;

  // A reader handles a mouse press on its own time; an instant click (a script's, or the
  // reader's own mouse routing) has moved the program's focus by then, and the reader, finding
  // the element under the pointer focused, takes it for its focus without a word and keeps
  // silent when the focus event follows. So the active descendant follows a click a moment
  // later, once the reader has handled the press; then it speaks the element.
  const AFTER_PRESS_MS = 500;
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
        act(node.id, "focus");
        canvas.focus({ preventScroll: true });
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
    // Text of its own first, then the children, in the tree's order.
    let text = el.firstChild && el.firstChild.nodeType === Node.TEXT_NODE ? el.firstChild : null;
    if (node.text && node.role !== "group" && !node.children.length) {
      if (!text)
        text = el.insertBefore(document.createTextNode(""), el.firstChild);
      if (text.data !== node.text)
        text.data = node.text;
    } else if (text) {
      text.remove();
    }
    let at = text ? text.nextSibling : el.firstChild;
    for (const child of node.children) {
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
    showActive(focus);
    // A reader that moved its own focus onto an element gets it back on the canvas.
    if (mirror.contains(document.activeElement)) {
      settingFocus = true;
      canvas.focus({ preventScroll: true });
      settingFocus = false;
    }
  }

  window.addEventListener("avstand-a11y-say", (e) => {
    // The same result twice is said twice: the region is emptied first.
    say.textContent = "";
    setTimeout(() => { say.textContent = e.detail; }, 100);
  });

  window.addEventListener("avstand-ended", () => {
    clearTimeout(activeTimer);
    mirror.replaceChildren();
    byId.clear();
    results.clear();
    canvas.removeAttribute("aria-activedescendant");
  });
})();
