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
  // Where a page's origin is opaque (a frame sandboxed with `allow-scripts` alone), its
  // storage and its service worker are refused, asking for them throws, and every fetch
  // is cross-origin.
  const opaqueOrigin = window.origin === "null";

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

  // The page in the words of cause `name` (of `causes`), told `details` of it, with a
  // button of `restartLabel` where a reload may mend it.
  function showCause(name, details = {}, restartLabel) {
    const [state, lines] = causes[name](details);
    showMessage(state, lines, restartLabel);
  }

  // What the site's security policy refused the page, as the browser tells it: the
  // only way to know that a download failed, or the program could not be compiled or
  // start, because a policy forbade it rather than for want of a connection.
  const refused = [];
  document.addEventListener("securitypolicyviolation", (event) =>
    refused.push({ directive: event.effectiveDirective || event.violatedDirective, blocked: event.blockedURI }),
  );

  // A failure whose cause the loader knows where it meets it: a file that did not
  // arrive, arrived in part, or that the server refused.
  const failure = (cause, details) => Object.assign(new Error(cause), { mojiCause: { cause, ...details } });
  // A program that arrived but could not start: what stopped it, unless a policy did.
  const notStarted = (error) => {
    const detail = String(error?.message ?? error);
    return Object.assign(new Error(detail), { mojiCause: { cause: "notStarted", detail } });
  };

  const reloadLater = "Reload the page in a while: the site may be in the middle of an update.";
  const notHere = "The game cannot run here until whoever runs the site allows it.";

  // What each policy refusal took from the page, by the directive that refused it.
  function policyRefusal({ directive, blocked }) {
    if (blocked === "wasm-eval") {
      return "forbids compiling WebAssembly, which the game is made of: its script-src does not allow 'wasm-unsafe-eval'";
    }
    if (blocked === "eval") {
      return "forbids the code the game's program makes as it starts: its script-src does not allow 'unsafe-eval'";
    }
    const what = {
      "connect-src": "the downloads of the game's files",
      "script-src": "the game's program script",
      "script-src-elem": "the game's program script",
    }[directive];
    return "forbids " + (what ?? "what the game needs") + ": its " + directive + " does not allow " + (blocked || "it");
  }

  const currentBrowser = "a current version of Chrome, Edge, Firefox or Safari";

  // Every cause the page names for a game that cannot run or has stopped, and its
  // words: the one place they are said. Each gives the page's state and its lines.
  const causes = {
    noWebAssembly: () => [
      "unsupported",
      ["This browser cannot run WebAssembly, which the game is made of.", "Open the game in " + currentBrowser + "."],
    ],
    noWebGL2: () => [
      "unsupported",
      [
        "This browser offers no WebGL 2, which the game draws its 3D characters with.",
        "Turn on hardware acceleration (graphics acceleration) in the browser's settings and restart the " +
          "browser, or open the game in " + currentBrowser + ".",
      ],
    ],
    // Opened from a file, as the unpacked zip's index.html by a double click.
    unserved: () => [
      "unserved",
      [
        "The game must be served by a web server: a browser does not run it from a file opened on this computer.",
        "Put this folder on any static web host, or serve it from this computer: run",
        [{ code: "python3 -m http.server" }],
        ["in this folder, then open ", { code: "http://localhost:8000/" }, " in the browser."],
      ],
    ],
    incomplete: () => ["failed", ["The game could not be loaded: the download was incomplete.", "Reload the page to download it again."]],
    damaged: () => [
      "failed",
      ["The game could not be loaded: the download arrived damaged.", "Reload the page to download it again."],
    ],
    connection: ({ file }) => [
      "failed",
      ["The game could not be loaded: " + file + " did not arrive.", "Check the connection and reload the page."],
    ],
    // `keeping`: whether the game is kept for offline play after an online visit
    // ("later"), cannot be on this site ("never": no service workers, no secure origin),
    // or is refused the storage ("refused").
    offline: ({ keeping }) => [
      "failed",
      {
        later: [
          "The game could not be loaded: this device is offline.",
          "The game plays offline once it has been loaded here online. Connect to the internet and reload the page.",
        ],
        never: [
          "The game could not be loaded: this device is offline, and this browser cannot keep the game for " +
            "offline play on this site.",
          "Connect to the internet and reload the page.",
        ],
        refused: [
          "The game could not be loaded: this device is offline, and this browser keeps nothing of the game " +
            "for offline play, as it refuses this site storage.",
          "Connect to the internet and reload the page. To play offline, allow this site to store data in the " +
            "browser's settings.",
        ],
      }[keeping],
    ],
    server: ({ file, status }) => [
      "failed",
      [
        "The game could not be loaded: the site answered " + status + " for " + file + ".",
        status >= 500 ? "The site's server has a problem. Reload the page in a while." : reloadLater,
      ],
    ],
    policy: (refusal) => [
      "failed",
      ["The game could not be loaded: this site's security policy (its Content-Security-Policy) " + policyRefusal(refusal) + ".", notHere],
    ],
    sandbox: () => [
      "failed",
      [
        "The game could not be loaded: the page around it keeps it in a sandbox that forbids it to fetch its " +
          "own files (a frame that allows scripts but not its own origin).",
        notHere,
      ],
    ],
    notProgram: ({ file }) => ["failed", ["The game could not be loaded: " + file + " is not the game's program.", reloadLater]],
    notStarted: ({ detail }) => ["failed", ["The game could not start: " + detail + ".", "Reload the page."]],
    stopped: ({ detail }) => [
      "crashed",
      ["The game stopped because of an error" + (detail ? ": " + detail : "") + ".", "Reload the page to play again."],
    ],
    // The browser took the page's WebGL contexts away and has not given them back.
    graphicsLost: () => [
      "lost",
      ["The browser took away the graphics the game draws with and has not given them back.", "Reload the page to play again."],
    ],
    unknown: ({ detail }) => ["failed", ["The game could not be loaded: " + detail + ".", "Reload the page."]],
  };

  // Whether the game can be kept for offline play here (keepForOffline): "later", once
  // online, "never", or "refused" where the browser refuses the site storage.
  async function offlineKeeping() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext || typeof caches !== "object") return "never";
    try {
      await caches.keys();
      return "later";
    } catch {
      return "refused";
    }
  }

  // The cause of `error`, as far as the page can tell it: what a policy refused comes
  // first, whatever the error says, and a file that did not arrive is told apart by
  // where the page is (a sandbox, offline) before the connection is blamed.
  async function causeOf(error) {
    const known = error?.mojiCause;
    const text = String(error?.message ?? error);
    if (known?.cause === "server" || known?.cause === "stopped") return known;
    // Only what play needs: a refused worker or icon leaves the game playing online.
    const refusal = refused.find(({ directive }) => /^(script|connect)-src/.test(directive));
    if (refusal) return { cause: "policy", ...refusal };
    if (/Content.Security.Policy/i.test(text)) {
      return { cause: "policy", directive: "script-src", blocked: /WebAssembly/i.test(text) ? "wasm-eval" : "eval" };
    }
    if (known?.cause === "network") {
      if (opaqueOrigin) return { cause: "sandbox" };
      if (!navigator.onLine) return { cause: "offline", keeping: await offlineKeeping() };
      return { cause: "connection", file: known.file };
    }
    if (known) return known;
    if (typeof WebAssembly === "object" && error instanceof WebAssembly.CompileError) return { cause: "damaged" };
    return { cause: "unknown", detail: text };
  }

  // The page after a failure, in the words of its cause. The browser tells of a
  // policy's refusal in an event of its own, which may come a moment after the error:
  // the page waits that moment before it names the cause.
  async function showFailure(error) {
    await new Promise((resolve) => setTimeout(resolve));
    const cause = await causeOf(error);
    showCause(cause.cause, cause, "Reload");
  }

  // `what`: the error that stopped the load, or a text that says what failed.
  function showLoadFailure(what) {
    showFailure(typeof what === "string" ? new Error(what) : what);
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

  // A program that stops after it started: a trap in its WebAssembly ("null function",
  // "unreachable", memory out of bounds) thrown out of whatever called into it, a timer,
  // an event, a frame. Its window stays as it was, or dark, and nothing answers any more:
  // the page says so instead, with a way to start again.
  const stoppedProgram = (error) =>
    (typeof WebAssembly === "object" && error instanceof WebAssembly.RuntimeError) || /wasm:\/\//.test(error?.stack ?? "");
  const whenStopped = (error) => {
    if (body.dataset.state === "running" && stoppedProgram(error)) {
      showLoadFailure(failure("stopped", { detail: String(error.message ?? error) }));
    }
  };
  window.addEventListener("error", (event) => whenStopped(event.error));
  window.addEventListener("unhandledrejection", (event) => whenStopped(event.reason));

  // What the browser lacks of what the game is made of and draws with: the cause's name.
  function browserProblem() {
    if (typeof WebAssembly !== "object") return "noWebAssembly";
    const probe = document.createElement("canvas");
    window.mojiPage.foundWebGL2 = probe.getContext("webgl2") !== null;
    return window.mojiPage.foundWebGL2 ? null : "noWebGL2";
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
      script.onerror = () => reject(failure("network", { file: src }));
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
    // What the cache cannot give (storage refused it, or it has gone) comes from the
    // network.
    let response = kept && (await kept.match(name).catch(() => undefined));
    try {
      response ||= await fetch(name, { signal });
    } catch (error) {
      if (error.name === "AbortError") throw error;
      throw failure("network", { file: name });
    }
    if (!response.ok) throw failure("server", { file: name, status: response.status });
    progress.answered(response);
    // A body that breaks off on its way is a download cut short.
    try {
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
    } catch (error) {
      if (error.name === "AbortError") throw error;
      throw failure("incomplete", { file: name });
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
  // `part(name, progress)`, where given, brings each part another way (programInText).
  async function compileProgram(names, total, { signal, whole, meanwhile, part }) {
    const progress = downloadProgress(total);
    const kept = whole ? await workersCache() : null;
    const parts = names.map((name) => (part ? part(name, progress) : fetchPart(name, progress, { signal, whole, kept })));
    const chunks = (await Promise.all(parts)).flat();
    progress.done();
    const bytes = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
    // A body that ended early without the connection saying so (a host or a proxy that
    // stopped sending) or that is not what the site was made with: the compiler would
    // only say that some section of it runs past the end.
    if (bytes.length !== total) throw failure(bytes.length < total ? "incomplete" : "damaged");
    let offset = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, offset);
      offset += chunk.length;
    }
    const compiled = WebAssembly.compile(bytes);
    meanwhile();
    return compiled;
  }

  // The program where the page may not fetch it, carried in text instead
  // (packaging/web/program_in_text.py): in a page with an opaque origin (a frame
  // sandboxed with `allow-scripts` alone), whose every fetch is cross-origin and refused
  // by a host that sends no CORS headers, but which still loads scripts, as scripts
  // that each hand over their part in base64; in the game in one file, in a data block
  // of the page itself. Either way a third larger than the binary parts, so only there.
  function fromBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  const programInText = {
    async script(name, progress) {
      await loadScript(name);
      const bytes = fromBase64(window.mojiProgramParts[name]);
      delete window.mojiProgramParts[name];
      progress.arrived(bytes.length);
      return [bytes];
    },
    async block(id, progress) {
      const block = document.getElementById(id);
      const bytes = fromBase64(block.textContent);
      block.remove();
      progress.arrived(bytes.length);
      return [bytes];
    },
  };

  const programInPage = program.inline !== undefined;
  // Where the program's parts come from, by name, and how each is brought (null: fetched).
  const programSource = programInPage
    ? { names: [program.inline], part: programInText.block }
    : opaqueOrigin
      ? { names: program.scriptParts, part: programInText.script }
      : { names: program.wasmParts, part: null };
  function workerController() {
    try {
      return navigator.serviceWorker?.controller ?? null;
    } catch {
      return null;
    }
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
    const gone = () => showCause("graphicsLost", {}, "Reload");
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
    // from a file may not fetch other files, so the program could not arrive. The game
    // in one file carries it, and its glue, in itself.
    const served = programInPage || location.protocol !== "file:";
    // The program is asked for first, and the browser is looked at while it comes, or
    // where it comes from the service worker's cache at once, while it compiles: making a
    // WebGL context to see that one can be had takes a phone a good while. Where the
    // browser cannot run the game, what was asked for is called off.
    const kept = served && !programInPage && workerController() !== null;
    const asking = new AbortController();
    let problem = null;
    const look = () => {
      problem = browserProblem();
      if (problem) asking.abort();
    };
    const loading =
      served && typeof WebAssembly === "object"
        ? Promise.all([
            programInPage ? null : loadScript(program.name + ".js"),
            compileProgram(programSource.names, program.wasmBytes, {
              signal: asking.signal,
              whole: kept,
              meanwhile: kept ? look : () => {},
              part: programSource.part,
            }),
          ])
        : null;
    if (!kept || !loading) look();
    if (problem || !served) {
      asking.abort();
      loading?.catch(() => {});
    }
    if (problem) {
      showCause(problem);
      return;
    }
    if (!served) {
      showCause("unserved");
      return;
    }
    panel.loading.hidden = false;
    setProgress(0, "Loading…");
    let module;
    try {
      [, module] = await loading;
    } catch (error) {
      if (!problem) {
        showLoadFailure(error);
        return;
      }
    }
    if (problem) {
      showCause(problem);
      return;
    }
    setProgress(0.95, "Starting…");
    keepForOffline();
    if (typeof window.createQtAppInstance !== "function") {
      showLoadFailure(failure("notProgram", { file: program.name + ".js" }));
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
            (error) => showLoadFailure(notStarted(error)),
          );
          return {};
        },
        locateFile: (file) => file,
        print: (text) => console.log(text),
        // What the program reports on stderr: Qt's warnings among them.
        printErr: (text) => console.warn(text),
        onAbort: (what) => showLoadFailure(failure("stopped", { detail: what })),
        onExit: () => window.mojiPage.showEnded(),
      });
    } catch (error) {
      if (!ended) showLoadFailure(notStarted(error));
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
  // Nor where the page's origin is opaque, or where the page is the game in one file,
  // which has no worker beside it.
  function keepForOffline() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext || !/^https?:$/.test(location.protocol)) return;
    if (opaqueOrigin || programInPage) return;
    // A worker already in charge is asked to fetch again whatever its cache has lost
    // (sw.js), now that the player's own downloads are done.
    navigator.serviceWorker.register("sw.js").then(
      (registration) => registration.active?.postMessage("mend"),
      (error) => console.info("The game is not kept for offline play: " + error.message),
    );
  }

  start();
})();
