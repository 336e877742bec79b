// The game's core in each browser engine the README names: Blink (Chromium, Edge),
// Gecko (Firefox) and WebKit (Safari). The same tests for each, through the small
// driver layer of engines/. Chromium also runs the whole of game.test.mjs.
// MOJI_WEB_ENGINES lists the engines to run, by their file names in engines/
// (scripts/test-web.sh runs firefox,webkit under xvfb-run); MOJI_WEB_PICTURES, where set,
// names a folder that keeps each engine's pictures of the grid and the find.
import assert from "node:assert/strict";
import { promises as fs } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import {
  barShows,
  isRed,
  keyEvents,
  oddCell,
  openGame,
  openPortal,
  panel,
  panelRegion,
  playToFind,
  policyReports,
  recordKeys,
  screenshot,
  singleFileAlone,
  sleep,
  start,
  startPortal,
  startSite,
  startStrictSite,
  untilRunning,
  viewArea,
  waitFor,
} from "./game.mjs";

const site = process.env.MOJI_WEB_SITE;
if (!site) throw new Error("MOJI_WEB_SITE names the site folder to test (scripts/test-web.sh sets it)");
const engines = (process.env.MOJI_WEB_ENGINES ?? "firefox,webkit").split(",").filter(Boolean);

// Errors an engine's console shows that come from neither the game nor its page, each
// with why: these do not fail the tests, but each is told in the tests' output.
const knownErrors = {
  // Qt's platform plugin, starting, asks the browser about clipboard permissions by names
  // WebKit does not know, and lets the refusal go unhandled (once for each name).
  webkit: [/^TypeError: Type error \(unhandled rejection\) query@\[native code\]/],
};

let server;
let url;
// A game portal's page on another origin, with the game in a frame (game.mjs).
let portal;
// The site under a strict Content-Security-Policy.
let strict;
before(async () => {
  ({ server, url } = await startSite(site));
  portal = await startPortal(url);
  strict = await startStrictSite(site);
});
after(() => {
  server?.close();
  portal?.server.close();
  strict?.server.close();
});

for (const engine of engines) {
  describe(`in ${engine}`, () => {
    let session;
    before(async () => {
      const { launch } = await import(`./engines/${engine}.mjs`);
      session = await launch();
    });
    after(() => session?.close());

    // Every test ends with its tab closed and no error in its console. `open` opens the
    // tab: the game's page of its own, or a portal's page with the game in a frame.
    async function withGame(t, body, open = () => openGame(session, url)) {
      const game = await open();
      try {
        await body(game);
        const errors = await game.consoleErrors();
        const known = (error) => (knownErrors[engine] ?? []).some((pattern) => pattern.test(error));
        for (const error of errors.filter(known)) t.diagnostic(`known, not the game's: ${error.split("\n")[0]}`);
        assert.deepEqual(errors.filter((error) => !known(error)), [], "the console shows no errors");
      } finally {
        await game.close();
      }
    }

    async function keep(name, game) {
      const folder = process.env.MOJI_WEB_PICTURES;
      if (folder) await fs.writeFile(path.join(folder, `${engine}-${name}.png`), await game.png());
    }

    it("shows the grid on Start, and the odd character, clicked, turns red and the panel answers", async (t) => {
      await withGame(t, async (game) => {
        const view = viewArea(game);
        const message = panelRegion(game, panel.message);
        const grid = await start(game);
        await keep("grid", game);
        const odd = oddCell(grid, view, 4);
        await game.click(odd.x, odd.y);
        const found = await waitFor(game, (p) => p.count(odd.rect, isRed) > 400);
        await keep("found", game);
        // Only the odd character: nothing red above its row.
        assert.equal(found.count({ ...view, height: odd.rect.y }, isRed), 0);
        assert.notEqual(found.region(message), grid.region(message), "the panel's message changes");
      });
    });

    // A host of its own, which the test then stops: nothing but the page's service worker
    // can answer the reload, whatever the engine's driver offers for going offline.
    it("plays Stage1 to its find after one visit with its host gone", async (t) => {
      const own = await startSite(site);
      let stopped = false;
      try {
        await withGame(t, async (game) => {
          await game.evaluate(async () => {
            const registration = await navigator.serviceWorker.ready;
            while (registration.active.state !== "activated") await new Promise((resolve) => setTimeout(resolve, 100));
          });
          own.server.closeAllConnections();
          await new Promise((resolve) => own.server.close(resolve));
          stopped = true;
          await game.reload();
          await untilRunning(game);
          await waitFor(game, (p) => p.isPanel(game.width - 20, game.height - 20), 30_000);
          const view = viewArea(game);
          const grid = await start(game, view);
          const odd = oddCell(grid, view, 4);
          await game.click(odd.x, odd.y);
          await waitFor(game, (p) => p.count(odd.rect, isRed) > 400);
          assert.ok(await game.evaluate(() => navigator.serviceWorker.controller !== null), "the worker answered");
        }, () => openGame(session, own.url));
      } finally {
        if (!stopped) own.server.close();
      }
    });

    it("plays Stage1 to its find under a strict Content-Security-Policy, which refuses it nothing", async (t) => {
      await withGame(t, (game) => playToFind(game), () => openGame(session, strict.url));
      assert.deepEqual(policyReports(strict.server), [], "no violation reported to the host");
    });

    it("plays Stage1 to its find as one file opened from disk, with nothing beside it", async (t) => {
      const alone = await singleFileAlone(site);
      try {
        await withGame(t, (game) => playToFind(game), () => openGame(session, alone.url));
      } finally {
        await alone.remove();
      }
    });

    it("opens the bar with Escape and with a right click, and shows no context menu", async (t) => {
      await withGame(t, async (game) => {
        await game.evaluate(() => {
          window.contextMenus = 0;
          addEventListener("contextmenu", (event) => {
            if (!event.defaultPrevented) ++window.contextMenus;
          });
        });
        assert.equal(barShows(await screenshot(game), game), false);
        await game.press("Escape");
        await waitFor(game, (p) => barShows(p, game));
        await game.press("Escape");
        await waitFor(game, (p) => !barShows(p, game));

        await game.click(game.width / 3, game.height / 2, { button: "right" });
        await waitFor(game, (p) => barShows(p, game));
        assert.equal(await game.evaluate(() => window.contextMenus), 0, "the browser's menu stays shut");
      });
    });

    it("in a portal's frame takes the keyboard on a click, leaves Escape's default, and lets Tab out past its last control", async (t) => {
      const whereFocus = (tab) => tab.evaluate(() => document.activeElement?.id ?? null);
      const searchText = (tab) => tab.evaluate(() => document.getElementById("search").value);
      // Whether what is typed now comes to the game (as it tells the portal's page), and
      // not to the portal's box. (WebKit's page keeps naming its box as focused a while
      // after the focus went into the frame.)
      const keysComeToGame = async (tab, game) => {
        const before = await searchText(tab);
        await tab.type("q");
        const seen = await keyEvents(game);
        return seen.includes("keydown q false") && (await searchText(tab)) === before;
      };
      await withGame(
        t,
        async (tab) => {
          const { game } = tab;
          await recordKeys(game);
          // A real click: no script in the frame runs from here on (see openPortal).
          await tab.clickBox();
          assert.equal(await keysComeToGame(tab, game), false, "keys are the box's before the click");
          // The 3D view, empty: a click there moves no control's focus.
          await game.click(100, 100);
          assert.ok(await keysComeToGame(tab, game), "a click gives the game the keyboard");
          await tab.press("Escape");
          await waitFor(game, (p) => barShows(p, game));
          await tab.press("Escape");
          await waitFor(game, (p) => !barShows(p, game));
          assert.deepEqual(await keyEvents(game), ["keydown Escape false", "keyup Escape false", "keydown Escape false", "keyup Escape false"]);
          // Start has the focus; Previous and Next follow, then the portal's button.
          await tab.press("Tab");
          await tab.press("Tab");
          await tab.press("Tab");
          assert.equal(await whereFocus(tab), "after");
          assert.equal(await keysComeToGame(tab, game), false, "the keyboard has left the game");
          // Clicked again, the game has its focus on Next still: Shift+Tab walks back to
          // Previous and Start, and then out to the portal's box before the frame.
          await game.click(100, 100);
          assert.ok(await keysComeToGame(tab, game), "the game has the keyboard again");
          await tab.press("Shift+Tab");
          await tab.press("Shift+Tab");
          await tab.press("Shift+Tab");
          assert.equal(await whereFocus(tab), "search");
          await tab.type("x");
          assert.match(await searchText(tab), /x$/, "typed into the portal's box");
        },
        () => openPortal(session, portal.url),
      );
    });

    it("ends with Close Application, and the page offers to start the game again", async (t) => {
      await withGame(t, async (game) => {
        await game.press("Escape");
        await waitFor(game, (p) => barShows(p, game));
        await sleep(600);  // the bar done sliding, its buttons where they rest
        // The bar's last button, at its right end.
        await game.click(game.width - 115, game.height - 40);
        const ended = async () => game.evaluate(() => document.body.dataset.state === "ended");
        for (let tries = 0; !(await ended()); ++tries) {
          if (tries > 40) assert.fail("the page never showed the game's end");
          await sleep(250);
        }
        const shown = await game.evaluate(() => ({
          text: document.body.innerText,
          restart: document.getElementById("restart")?.checkVisibility() ?? false,
        }));
        assert.match(shown.text, /Moji Sagashi has ended/);
        assert.ok(shown.restart, "a button starts the game again");
      });
    });
  });
}
