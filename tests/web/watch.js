// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Put into every page the tests load, before its own scripts: keeps whatever the page throws,
// rejects unhandled or logs as an error, and the text the program last asked the browser to copy,
// in window.__avstand for the tests to read in any engine.
(() => {
  const kept = (window.__avstand = { problems: [], copied: null });
  const text = (x) => (x && x.message !== undefined
    ? `${x.name || "Error"}: ${x.message}${x.stack ? `\n${x.stack}` : ""}` : String(x));
  window.addEventListener("error", (e) =>
    kept.problems.push(`page error: ${e.message || text(e.error)}`));
  window.addEventListener("unhandledrejection", (e) =>
    kept.problems.push(`unhandled rejection: ${text(e.reason)}`));
  document.addEventListener("securitypolicyviolation", (e) =>
    kept.problems.push(`the page's policy refused ${e.violatedDirective}: ${e.blockedURI}`));
  const error = console.error.bind(console);
  console.error = (...args) => {
    kept.problems.push(`console error: ${args.map(String).join(" ")}`);
    error(...args);
  };
  // The copy as the program hands it over; whether the browser then takes it is its own affair.
  const clipboard = navigator.clipboard;
  if (clipboard && clipboard.writeText) {
    const writeText = clipboard.writeText.bind(clipboard);
    clipboard.writeText = (t) => {
      kept.copied = String(t);
      return writeText(t);
    };
  }
  if (clipboard && clipboard.write) {
    const write = clipboard.write.bind(clipboard);
    clipboard.write = (items) => {
      for (const item of items)
        if (item.types.includes("text/plain"))
          item.getType("text/plain").then((b) => b.text()).then((t) => { kept.copied = t; },
                                                               () => {});
      return write(items);
    };
  }
})();
