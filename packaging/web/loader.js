// Loads the game into the page: checks that the browser can run it, downloads and
// compiles the program with a progress bar, starts it in a canvas that fills the page,
// and shows in the page what the program cannot show in its window: why it cannot
// start, and that it has ended.
//
// The page runs as a page of its own and inside a game portal's frame, beside the
// portal's own controls (its search box). There it takes the keyboard focus only when
// the player clicks, taps or touches the game, never by itself; as a page of its own it
// also takes it on loading, so that the keys work at once. The program's side
// (framework/platform/web/BrowserPage.cpp) keeps to the same manners with the keys.
"use strict";

(function () {
  const program = JSON.parse(document.getElementById("program").textContent);
  const body = document.body;
  const panel = {
    loading: document.getElementById("loading"),
    progress: document.getElementById("progress"),
    progressText: document.getElementById("progress-text"),
    message: document.getElementById("message"),
    restart: document.getElementById("restart"),
  };
  let ended = false;
  // Inside another page's frame, as in a game portal, rather than a tab's own page.
  const framed = window.self !== window.top;

  // Whether the page may give its own element the focus without the player asking: as
  // a page of its own where nothing else has the focus, or where the focus is in this
  // page already (the player clicked it while it loaded). Never from another page.
  function mayTakeFocus() {
    const active = document.activeElement;
    const nothingElse = active === null || active === document.body;
    return nothingElse && (framed ? document.hasFocus() : true);
  }

  function setState(state) {
    body.dataset.state = state;
  }

  // A line of a message: a text, or a list of texts and `{ code }` parts, something to
  // type (a command, an address), shown as such.
  function paragraph(line) {
    const p = document.createElement("p");
    for (const part of [].concat(line)) {
      if (typeof part === "string") {
        p.append(part);
      } else {
        const code = document.createElement("code");
        code.textContent = part.code;
        p.append(code);
      }
    }
    return p;
  }

  // A message in place of the game: each line a paragraph.
  function showMessage(state, lines, restartLabel) {
    if (ended) return;
    ended = state !== "running";
    const game = document.getElementById("game");
    // Nothing of the program shows once it has stopped.
    game.replaceChildren();
    panel.loading.hidden = true;
    panel.message.replaceChildren(...lines.map(paragraph));
    panel.message.hidden = false;
    panel.restart.hidden = !restartLabel;
    if (restartLabel) {
      panel.restart.textContent = restartLabel;
      // Where the game had the keyboard, or as it would on loading: not from a portal's box.
      if (document.hasFocus() || mayTakeFocus()) panel.restart.focus({ preventScroll: true });
    }
    setState(state);
  }

  function showLoadFailure(what) {
    showMessage(
      "failed",
      [
        "The game could not be loaded: " + what + ".",
        "Check the connection and reload the page.",
      ],
      "Reload",
    );
  }

  // What the program calls: its one caller is framework/platform/web/BrowserPage.cpp,
  // which also finds Qt's canvas as it is handed to Qt below (qtContainerElements).
  window.mojiPage = {
    // Whether the page made a WebGL 2 context before it started the program, as it
    // looked whether the browser can run the game at all.
    foundWebGL2: false,
    showProblems(lines) {
      showMessage("problem", Array.from(lines), "Reload");
    },
    showEnded() {
      showMessage("ended", ["Moji Sagashi has ended."], "Play again");
    },
    // The canvas the program draws its 3D view in, over its own canvas.
    viewCanvas() {
      let view = document.getElementById("view3d");
      if (!view) {
        view = document.createElement("canvas");
        view.id = "view3d";
        view.className = "view3d";
        view.hidden = true;
        view.setAttribute("aria-hidden", "true");
        document.getElementById("game").prepend(view);
      }
      return view;
    },
  };

  panel.restart.addEventListener("click", () => location.reload());

  function browserProblem() {
    if (typeof WebAssembly !== "object") {
      return [
        "This browser cannot run WebAssembly, which the game is made of.",
        "Open the game in a current version of Chrome, Edge, Firefox or Safari.",
      ];
    }
    const probe = document.createElement("canvas");
    window.mojiPage.foundWebGL2 = probe.getContext("webgl2") !== null;
    if (!window.mojiPage.foundWebGL2) {
      return [
        "This browser offers no WebGL 2, which the game draws its 3D characters with.",
        "Turn on hardware acceleration (graphics acceleration) in the browser's settings " +
          "and restart the browser, or open the game in a current version of Chrome, Edge, " +
          "Firefox or Safari.",
      ];
    }
    return null;
  }

  function setProgress(fraction, text) {
    panel.progress.value = Math.max(0, Math.min(1, fraction));
    panel.progressText.textContent = text;
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(src + " did not arrive"));
      document.body.appendChild(script);
    });
  }

  const megabytes = (bytes) => (bytes / 1e6).toFixed(1);

  // What the progress bar and its text say of the program's bytes as they arrive. The bar
  // measures them against the program's size, written into the page when the site was
  // made. The text tells the bytes as they cross the wire, against that size, where the
  // server sends them as they are. Where it compresses them (a Content-Encoding), the
  // reader hands over the bytes decompressed, which are not what crosses the wire, and
  // what crossed is known only once all of it has (Resource Timing), so the text then
  // tells the share of the program that has arrived. Both change at most once a frame:
  // a slow connection hands over thousands of small chunks, and rewriting the page for
  // each kept the page's thread busy while the program had yet to start.
  function downloadProgress(total) {
    let received = 0;
    let compressed = false;
    let frame = 0;
    const show = () => {
      frame = 0;
      const fraction = total ? received / total : 0;
      const text = compressed
        ? "Loading… " + Math.min(100, Math.floor(100 * fraction)) + " %"
        : "Loading… " + megabytes(received) + " / " + megabytes(total) + " MB";
      setProgress(0.9 * fraction, text);
    };
    return {
      answered(response) {
        const encoding = (response.headers.get("Content-Encoding") || "identity").trim().toLowerCase();
        if (encoding !== "identity") compressed = true;
      },
      arrived(bytes) {
        received += bytes;
        if (!frame) frame = requestAnimationFrame(show);
      },
      // All of it: said at once, before whatever the page says next.
      done() {
        if (frame) cancelAnimationFrame(frame);
        show();
      },
    };
  }

  // One part of the program: its response, then its bytes as they arrive, or all of them
  // at once where they are `whole`, as from the service worker's cache: reading them as
  // they come, for a bar that would not move, kept the page's thread longer than the
  // worker took to send them. From `kept`, a cache, where it holds the part.
  async function fetchPart(name, progress, { signal, whole, kept }) {
    let response;
    try {
      response = (kept && (await kept.match(name))) || (await fetch(name, { signal }));
    } catch (error) {
      throw new Error(name + " could not be fetched (" + error.message + ")");
    }
    if (!response.ok) throw new Error(name + " answered " + response.status);
    progress.answered(response);
    if (!response.body || whole) {
      const bytes = new Uint8Array(await response.arrayBuffer());
      progress.arrived(bytes.length);
      return [bytes];
    }
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return chunks;
      chunks.push(value);
      progress.arrived(value.length);
    }
  }

  // The cache in which the service worker that answers this page keeps the site (sw.js
  // names it "mojisagashi-" and the build's version), where the parts are read straight
  // from it: asking the worker for each cost the page's thread more than reading them
  // (sixteen answers at a few milliseconds each on a phone). Only where it is the one
  // such cache, which is then the worker's: the worker makes its cache anew, empty,
  // should it have gone, before the page can ask, and while a new build's worker waits
  // to take over, its cache stands beside, and the page asks the worker instead.
  async function workersCache() {
    try {
      const names = (await caches.keys()).filter((name) => name.startsWith("mojisagashi-"));
      return names.length === 1 ? await caches.open(names[0]) : null;
    } catch {
      return null;
    }
  }

  // The program: its parts (none larger than a game portal takes as one file) all asked
  // for at once, so that they cross the wire side by side, then compiled as one module.
  // Compiling from its bytes in hand leaves the page's thread to the page, where
  // compiling while the parts stream in would take it up as each part arrives: on a
  // repeat visit, from the service worker's cache, that thread is all that holds the
  // start back, and the browser keeps nothing compiled for the next visit either way.
  // `meanwhile` runs on that thread while the compiler works beside it.
  async function compileProgram(names, total, { signal, whole, meanwhile }) {
    const progress = downloadProgress(total);
    const kept = whole ? await workersCache() : null;
    const parts = names.map((name) => fetchPart(name, progress, { signal, whole, kept }));
    const chunks = (await Promise.all(parts)).flat();
    progress.done();
    const bytes = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
    let offset = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, offset);
      offset += chunk.length;
    }
    const compiled = WebAssembly.compile(bytes);
    meanwhile();
    return compiled;
  }

  const focusElement = HTMLElement.prototype.focus;

  // The canvas Qt draws the game's window in, as its platform plugin expects one.
  function makeCanvas() {
    const canvas = document.createElement("canvas");
    // Qt's plugin, and the program's page bridge, find the canvas again by its id.
    canvas.id = "qtcanvas";
    canvas.className = "QtCanvas";
    // Qt takes text input and the clipboard through an editable canvas. Focused, an
    // editable element calls up a phone's on-screen keyboard, which the game never
    // wants: input mode "none" keeps it down. (Qt means to say so too, but sets a
    // property of that name that no browser reads.)
    canvas.contentEditable = true;
    canvas.inputMode = "none";
    canvas.setAttribute("aria-label", document.title);
    // A right click opens the game's menu bar, never the browser's context menu.
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
    // Qt's plugin focuses its canvas as it starts, which in a portal's frame would take
    // the keys from the portal's own box while the player types there: it focuses the
    // canvas only where the page may take the focus by itself.
    Object.defineProperty(canvas, "focus", {
      configurable: true,
      value(options) {
        if (mayTakeFocus()) focusElement.call(this, options);
      },
    });
    // A click, tap or touch gives the game the keyboard. The browser would focus the
    // canvas (and the frame, in a portal) on its own, but Qt's plugin cancels the
    // pointer's press for whatever it handles, and the program's bridge every touch, so
    // the browser does not: the page does. Without scrolling the portal's page to it.
    canvas.addEventListener("pointerdown", () => focusElement.call(canvas, { preventScroll: true }));
    document.getElementById("game").appendChild(canvas);
    return canvas;
  }

  // The browser may take the game's WebGL contexts away (its GPU process restarts, a
  // phone puts the page in the background, too many pages hold contexts). The program
  // asks for them back and draws again once they are; where one is not back a few
  // seconds after the page last showed, the page says so rather than stand black.
  function watchGraphics(game) {
    const lost = new Set();
    let timer = 0;
    const wait = () => {
      clearTimeout(timer);
      timer = lost.size > 0 && !document.hidden ? setTimeout(gone, 5000) : 0;
    };
    const gone = () =>
      showMessage(
        "lost",
        [
          "The browser took away the graphics the game draws with and has not given them back.",
          "Reload the page to play again.",
        ],
        "Reload",
      );
    for (const [type, update] of [
      ["webglcontextlost", (canvas) => lost.add(canvas)],
      ["webglcontextrestored", (canvas) => lost.delete(canvas)],
    ]) {
      game.addEventListener(
        type,
        (event) => {
          update(event.target);
          wait();
        },
        true,
      );
    }
    document.addEventListener("visibilitychange", wait);
  }

  // The program cancels the touches on its canvas (Qt's plugin and the program's bridge
  // both do, through Emscripten, for every touch they take), so the browser neither
  // scrolls nor makes mouse events of them. But some touch events cannot be cancelled:
  // a touchcancel never can, nor a touch while the browser scrolls or zooms, and an
  // attempt on one only puts an error in the console. Emscripten's listeners cannot tell
  // (they are not given the event's `cancelable`), so the page tells for them: before
  // any listener runs, an event that cannot be cancelled is given a preventDefault of
  // its own that does nothing.
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
    window.addEventListener(
      type,
      (event) => {
        if (!event.cancelable) Object.defineProperty(event, "preventDefault", { value() {} });
      },
      { capture: true, passive: true },
    );
  }

  // Qt's plugin makes a text field for a phone's on-screen keyboard, out of sight (on
  // Android it puts it in the page at once), the page's only one. The game takes no
  // text: the field is kept out of the Tab order, and out of what screen readers read,
  // where an unlabelled field would only puzzle.
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node instanceof HTMLInputElement) {
          node.tabIndex = -1;
          node.setAttribute("aria-hidden", "true");
        }
      }
    }
  }).observe(document.body, { childList: true, subtree: true });

  async function start() {
    // Opened from a file, as the unpacked zip's index.html by a double click: a page
    // from a file may not fetch other files, so the program could not arrive.
    const served = location.protocol !== "file:";
    // The program is asked for first, and the browser is looked at while it comes, or
    // where it comes from the service worker's cache at once, while it compiles: making a
    // WebGL context to see that one can be had takes a phone a good while. Where the
    // browser cannot run the game, what was asked for is called off.
    const kept = served && "serviceWorker" in navigator && navigator.serviceWorker.controller !== null;
    const asking = new AbortController();
    let problem = null;
    const look = () => {
      problem = browserProblem();
      if (problem) asking.abort();
    };
    const loading =
      served && typeof WebAssembly === "object"
        ? Promise.all([
            loadScript(program.name + ".js"),
            compileProgram(program.wasmParts, program.wasmBytes, {
              signal: asking.signal,
              whole: kept,
              meanwhile: kept ? look : () => {},
            }),
          ])
        : null;
    if (!kept || !loading) look();
    if (problem || !served) {
      asking.abort();
      loading?.catch(() => {});
    }
    if (problem) {
      showMessage("unsupported", problem);
      return;
    }
    if (!served) {
      showMessage("unserved", [
        "The game must be served by a web server: a browser does not run it from a file " +
          "opened on this computer.",
        "Put this folder on any static web host, or serve it from this computer: run",
        [{ code: "python3 -m http.server" }],
        ["in this folder, then open ", { code: "http://localhost:8000/" }, " in the browser."],
      ]);
      return;
    }
    panel.loading.hidden = false;
    setProgress(0, "Loading…");
    let module;
    try {
      [, module] = await loading;
    } catch (error) {
      if (!problem) {
        showLoadFailure(error.message);
        return;
      }
    }
    if (problem) {
      showMessage("unsupported", problem);
      return;
    }
    setProgress(0.95, "Starting…");
    keepForOffline();
    if (typeof window.createQtAppInstance !== "function") {
      showLoadFailure(program.name + ".js is not the game's program");
      return;
    }
    const canvas = makeCanvas();
    watchGraphics(document.getElementById("game"));
    setState("running");
    try {
      await window.createQtAppInstance({
        qtContainerElements: [canvas],
        instantiateWasm(imports, successCallback) {
          WebAssembly.instantiate(module, imports).then(
            (instance) => successCallback(instance, module),
            (error) => showLoadFailure("the program could not start (" + error.message + ")"),
          );
          return {};
        },
        locateFile: (file) => file,
        print: (text) => console.log(text),
        // What the program reports on stderr: Qt's warnings among them.
        printErr: (text) => console.warn(text),
        onAbort: (what) =>
          showMessage(
            "crashed",
            ["The game stopped because of an error" + (what ? ": " + what : "") + "."],
            "Reload",
          ),
        onExit: () => window.mojiPage.showEnded(),
      });
    } catch (error) {
      if (!ended) showLoadFailure("the program could not start (" + error.message + ")");
      return;
    }
    // Keys reach the game once its canvas has the focus: taken at once on a page of its
    // own (Qt's plugin asked for it already, as it started); in a portal's frame only
    // where the player gave this page the focus while it loaded, and otherwise on the
    // player's click, tap or touch.
    if (mayTakeFocus()) focusElement.call(canvas, { preventScroll: true });
  }

  // Offline after the first visit: the site's service worker (sw.js) keeps its files.
  // Registered once the program has arrived, so that its own downloads wait for the
  // player's; only where the browser has service workers and the page a secure origin.
  // Without one the page plays online as before, and says nothing about it.
  function keepForOffline() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext || !/^https?:$/.test(location.protocol)) return;
    navigator.serviceWorker.register("sw.js").catch((error) => {
      console.info("The game is not kept for offline play: " + error.message);
    });
  }

  start();
})();
