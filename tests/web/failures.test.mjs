// What the page says where the game cannot load or stops, in Debian's headless Chromium
// (and a Firefox without service workers, on the display test-web.sh gives it):
// the true cause in the page's words, never the engine's, "check the connection" only
// where it is the connection, and a Reload that recovers where a reload can. Run by
// scripts/test-web.sh, which builds and names the site.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { click, isRed, oddCell, openGame, panel, programParts, start, startSite, untilDrawn, viewArea, waitFor } from "./game.mjs";
import { launch } from "./engines/chromium.mjs";
import { launch as launchFirefox } from "./engines/firefox.mjs";

const site = process.env.MOJI_WEB_SITE;
if (!site) throw new Error("MOJI_WEB_SITE names the site folder to test (scripts/test-web.sh sets it)");

let chromium;
let parts;
before(async () => {
  chromium = await launch();
  parts = await programParts(site);
});
after(async () => {
  await chromium?.close();
});

// A tab with the site open on `url` and no service worker of an earlier test in the way
// (each test serves the site on an origin of its own, a first visit). `prepare(page)`
// runs before it loads.
async function visit(url, prepare) {
  const page = await chromium.browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.setViewport({ width: 1280, height: 800 });
  if (prepare) await prepare(page);
  await page.goto(url);
  return { page, errors };
}

// The page once it shows a message in place of the game: its state, its words, and
// whether its button shows, with what label.
async function untilMessage(page) {
  await page.waitForFunction(() => !["loading", "running"].includes(document.body.dataset.state), { timeout: 60_000 });
  return page.evaluate(() => {
    const button = document.getElementById("restart");
    return {
      state: document.body.dataset.state,
      text: document.getElementById("message").innerText,
      shown: document.getElementById("message").checkVisibility(),
      button: button.checkVisibility() ? button.textContent : null,
    };
  });
}

// The engine's own words, which say nothing to a player.
const engineWords = /WebAssembly\.|compile\(\)|section|extends past|Failed to fetch|network error|RuntimeError|TypeError/;

// Reload pressed: the page runs the game again, and it plays.
async function reloadRecovers(page) {
  await Promise.all([page.waitForNavigation(), page.click("#restart")]);
  const game = { page, width: 1280, height: 800, dpr: 1, evaluate: (fn) => page.evaluate(fn), png: () => page.screenshot({ type: "png" }) };
  await untilDrawn(game);
  await start({ ...game, click: (x, y) => page.mouse.click(x, y) }, viewArea(game));
}

describe("a download cut short", () => {
  // Either way the part that broke off is the program's middle one, the first time only.
  const cases = [
    {
      // As a host or a proxy that stops sending and closes as if done: the body ends
      // early, and only the compiler would notice.
      name: "a body that ends early without a word",
      async prepare(page, middle) {
        let cut = false;
        await page.setRequestInterception(true);
        page.on("request", async (request) => {
          if (cut || !request.url().endsWith(middle)) return request.continue();
          cut = true;
          const whole = Buffer.from(await (await fetch(request.url())).arrayBuffer());
          request.respond({ status: 200, contentType: "application/wasm", body: whole.subarray(0, whole.length >> 1) });
        });
      },
    },
    {
      name: "a connection that drops in the middle of a part",
      options: (middle) => {
        let cut = false;
        return {
          cut(pathname) {
            if (cut || pathname !== `/${middle}`) return undefined;
            cut = true;
            return 100_000;
          },
        };
      },
    },
  ];
  for (const { name, prepare, options } of cases) {
    it(`says the download was incomplete, and the next reload recovers: ${name}`, async () => {
      const middle = parts[parts.length >> 1];
      const { server, url } = await startSite(site, options?.(middle));
      const { page, errors } = await visit(url, prepare && ((p) => prepare(p, middle)));
      try {
        const shown = await untilMessage(page);
        assert.equal(shown.state, "failed");
        assert.ok(shown.shown, "the message shows");
        assert.match(shown.text, /the download was incomplete/);
        assert.doesNotMatch(shown.text, engineWords);
        assert.equal(shown.button, "Reload");
        await reloadRecovers(page);
        assert.deepEqual(errors, []);
      } finally {
        await page.close();
        server.close();
      }
    });
  }
});

describe("a program that stops after it started", () => {
  // A trap in the running program, made by the program's own WebAssembly: every import
  // the program calls, once `window.mojiTrap` is set, calls a WebAssembly function that
  // traps, and the trap unwinds through the program as one of its own would.
  const trapOnDemand = (page) =>
    page.evaluateOnNewDocument(() => {
      const trap = new WebAssembly.Instance(
        new WebAssembly.Module(
          new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 7, 5, 1, 1, 102, 0, 0, 10, 5, 1, 3, 0, 0, 11]),
        ),
      ).exports.f;
      const instantiate = WebAssembly.instantiate;
      WebAssembly.instantiate = (module, imports) => {
        const wrapped = {};
        for (const [name, members] of Object.entries(imports ?? {})) {
          wrapped[name] = {};
          for (const [key, value] of Object.entries(members)) {
            wrapped[name][key] =
              typeof value === "function"
                ? function (...args) {
                    if (window.mojiTrap) trap();
                    return value.apply(this, args);
                  }
                : value;
          }
        }
        return instantiate(module, wrapped);
      };
    });

  it("shows that it stopped, with a Reload button that starts it again", async () => {
    const { server, url } = await startSite(site);
    const game = await openGame(chromium, url, { prepare: trapOnDemand });
    try {
      await game.page.evaluate(() => (window.mojiTrap = true));
      // Whatever the program does next traps: a click on Start at the latest.
      await click(game, panel.startButton);
      const shown = await untilMessage(game.page);
      assert.equal(shown.state, "crashed");
      assert.ok(shown.shown, "the message shows");
      assert.match(shown.text, /The game stopped because of an error/);
      assert.equal(shown.button, "Reload");
      assert.equal(await game.page.evaluate(() => document.querySelector("#game canvas")), null, "nothing of the program shows");
      await reloadRecovers(game.page);
    } finally {
      await game.close();
      server.close();
    }
  });
});

describe("a policy that forbids what the game needs", () => {
  // Each policy allows everything else the page needs, so that what it refuses is the
  // one thing the game cannot do without.
  const cases = [
    {
      name: "a Content-Security-Policy without 'wasm-unsafe-eval'",
      policy: "default-src 'self'; script-src 'self'; style-src 'self'",
      words: /Content-Security-Policy.*WebAssembly.*script-src.*'wasm-unsafe-eval'/s,
    },
    {
      name: "a Content-Security-Policy that refuses connections",
      policy: "default-src 'self'; script-src 'self' 'unsafe-eval' 'wasm-unsafe-eval'; connect-src 'none'",
      words: /Content-Security-Policy.*downloads of the game's files.*connect-src/s,
    },
  ];
  for (const { name, policy, words } of cases) {
    it(`names the policy: ${name}`, async () => {
      const { server, url } = await startSite(site, { headers: { "Content-Security-Policy": policy } });
      const { page } = await visit(url);
      try {
        const shown = await untilMessage(page);
        assert.equal(shown.state, "failed");
        assert.match(shown.text, words);
        assert.doesNotMatch(shown.text, /connection/i, "not the connection's fault");
        assert.doesNotMatch(shown.text, engineWords);
      } finally {
        await page.close();
        server.close();
      }
    });
  }
});

describe("offline on a first visit", () => {
  // The page is in, the connection goes as the program is asked for: nothing of it was
  // ever kept here.
  const goOffline = async (page) => {
    await page.setRequestInterception(true);
    page.on("request", async (request) => {
      if (!request.url().endsWith(".wasm")) return request.continue();
      await page.setOfflineMode(true);
      request.abort("internetdisconnected");
    });
  };
  const cases = [
    { name: "a browser that keeps sites", prepare: goOffline, words: /this device is offline.*once it has been loaded here online/s },
    {
      name: "a browser that refuses the site storage",
      async prepare(page) {
        await page.evaluateOnNewDocument(() => {
          const refuse = () => Promise.reject(new DOMException("The operation is insecure.", "SecurityError"));
          CacheStorage.prototype.keys = refuse;
          CacheStorage.prototype.open = refuse;
        });
        await goOffline(page);
      },
      words: /this device is offline, and this browser keeps nothing of the game for offline play.*allow this site to store data/s,
    },
  ];
  for (const { name, prepare, words } of cases) {
    it(`says the device is offline: ${name}`, async () => {
      const { server, url } = await startSite(site);
      const { page } = await visit(url, prepare);
      try {
        const shown = await untilMessage(page);
        assert.equal(shown.state, "failed");
        assert.match(shown.text, words);
        assert.doesNotMatch(shown.text, engineWords);
        assert.equal(shown.button, "Reload");
      } finally {
        await page.setOfflineMode(false);
        await page.close();
        server.close();
      }
    });
  }
});

describe("a browser that cannot run the game", () => {
  it("says so where it has no WebAssembly, and offers no reload that could not help", async () => {
    const { server, url } = await startSite(site);
    const { page } = await visit(url, (p) => p.evaluateOnNewDocument(() => delete window.WebAssembly));
    try {
      const shown = await untilMessage(page);
      assert.equal(shown.state, "unsupported");
      assert.match(shown.text, /cannot run WebAssembly.*current version of Chrome, Edge, Firefox or Safari/s);
      assert.equal(shown.button, null);
    } finally {
      await page.close();
      server.close();
    }
  });
});

describe("a browser without service workers", () => {
  it("plays online and says nothing of it, as Firefox's private windows do", async () => {
    const { server, url } = await startSite(site);
    // As a private window: Firefox offers the page no service worker at all.
    const firefox = await launchFirefox({ prefs: { "dom.serviceWorkers.enabled": false } });
    try {
      const game = await openGame(firefox, url);
      try {
        assert.equal(await game.evaluate(() => "serviceWorker" in navigator), false, "no service workers here");
        const view = viewArea(game);
        const odd = oddCell(await start(game, view), view, 4);
        await game.click(odd.x, odd.y);
        await waitFor(game, (p) => p.count(odd.rect, isRed) > 100);
        assert.doesNotMatch(await game.evaluate(() => document.body.innerText), /offline|storage|error/i);
        assert.deepEqual(await game.consoleErrors(), [], "the console shows no errors");
      } finally {
        await game.close();
      }
    } finally {
      await firefox.close();
      server.close();
    }
  });
});
