// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Put into every page the tests load, first in its head: keeps whatever the page throws, fails to
// load, rejects unhandled or logs as an error, the titles scripts give the page, what runs, and the
// text the program last asked the browser to copy, in window.__avstand for the tests to read in
// any engine.
(() => {
  const kept = (window.__avstand = { problems: [], copied: null });
  const text = (x) => (x && x.message !== undefined
    ? `${x.name || "Error"}: ${x.message}${x.stack ? `\n${x.stack}` : ""}` : String(x));
  window.addEventListener("error", (e) =>
    kept.problems.push(`page error: ${e.error ? text(e.error) : e.message}`));
  // A file an element asks for and does not get (a style sheet, an icon, a script): its error
  // does not bubble, so it is taken on its way down.
  window.addEventListener("error", (e) => {
    if (e.target !== window)
      kept.problems.push(`failed to load ${e.target.src || e.target.href || e.target.tagName}`);
  }, true);
  window.addEventListener("unhandledrejection", (e) =>
    kept.problems.push(`unhandled rejection: ${text(e.reason)}`));
  document.addEventListener("securitypolicyviolation", (e) =>
    kept.problems.push(`the page's policy refused ${e.violatedDirective}: ${e.blockedURI}`));
  const error = console.error.bind(console);
  console.error = (...args) => {
    kept.problems.push(`console error: ${args.map(String).join(" ")}`);
    error(...args);
  };
  // Each title a script gives the page once its HTML has been read (which has one too): the
  // program names its page after its window.
  kept.titles = [];
  document.addEventListener("DOMContentLoaded", () => {
    new MutationObserver(() => kept.titles.push(document.title))
      .observe(document.head, { subtree: true, childList: true, characterData: true });
  });
  // What runs: timer and animation-frame callbacks, intervals set and not cleared, requests
  // started and not yet answered; so that a test can tell that nothing is left running once the
  // program has ended.
  const activity = (kept.activity = { callbacks: 0, frames: 0, requests: 0, open: 0 });
  const intervals = new Set();
  const counted = (f, key) => (typeof f === "function"
    ? function (...args) { activity[key]++; return f.apply(this, args); } : f);
  const { setTimeout: timeout, clearTimeout: clearTimer, setInterval: interval,
          clearInterval: clear } = window;
  const frame = window.requestAnimationFrame;
  // Timeouts set and neither run nor cleared yet, with the time each is due; and how many have
  // been set at all, so that a timeout set and cleared again is seen to have been set.
  const pending = new Map();
  let timeoutsSet = 0;
  window.setTimeout = (f, delay, ...rest) => {
    const run = counted(f, "callbacks");
    const id = timeout.call(window, typeof run === "function"
      ? function (...args) { pending.delete(id); return run.apply(this, args); } : run, delay, ...rest);
    pending.set(id, performance.now() + (Number(delay) || 0));
    timeoutsSet++;
    return id;
  };
  window.clearTimeout = (id) => {
    pending.delete(id);
    return clearTimer.call(window, id);
  };
  window.setInterval = (f, ...rest) => {
    const id = interval.call(window, counted(f, "callbacks"), ...rest);
    intervals.add(id);
    return id;
  };
  window.clearInterval = (id) => {
    intervals.delete(id);
    return clear.call(window, id);
  };
  window.requestAnimationFrame = (f) => frame.call(window, counted(f, "frames"));
  const fetch = window.fetch;
  window.fetch = (...args) => {
    activity.requests++;
    activity.open++;
    const answer = fetch.apply(window, args);
    answer.finally(() => activity.open--).catch(() => {});
    return answer;
  };
  kept.running = () => ({ ...activity, intervals: intervals.size,
                          resources: performance.getEntriesByType("resource").length });
  // Resolves once the page is quiet: every timeout due within horizon milliseconds has run or
  // been cleared, those that their callbacks set in turn as well, every request is answered, and
  // then for two frames no callback runs, no timeout is set and no request starts; at the latest
  // when the horizon has passed. A chain of timeouts (what the program's end sets going, say) is
  // followed to its end, and an error at its end seen before the page is looked at or goes; a
  // blinking caret keeps the page busy until the horizon. Its own waiting goes through the
  // browser's timers as they were, uncounted.
  kept.settled = (horizon) => new Promise((resolve) => {
    const end = performance.now() + horizon;
    const busy = () => activity.open > 0 || [...pending.values()].some((due) => due <= end);
    const stamp = () =>
      [activity.callbacks, activity.frames, activity.requests, timeoutsSet].join();
    const look = () => {
      if (performance.now() >= end) {
        resolve();
      } else if (busy()) {
        timeout.call(window, look, 10);
      } else {
        const before = stamp();
        frame.call(window, () => frame.call(window, () => {
          if (stamp() === before && !busy())
            resolve();
          else
            look();
        }));
      }
    };
    // A page that draws no frames (hidden, or ended) still settles.
    timeout.call(window, resolve, horizon + 500);
    look();
  });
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
