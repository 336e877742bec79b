// The game in a game portal's frame, in Debian's headless Chromium: the portal's page on
// http://localhost, with a search box before the frame and a button after it, the game
// on http://127.0.0.1, another origin, as portals serve it. The game takes the keyboard
// only when the player clicks or taps it, leaves the keys it does not use to the page,
// lets Tab out at the ends of its order, and logs nothing on touches. And on a page of
// its own it behaves as it always has. Through real mouse, key and touch events.
// MOJI_WEB_PICTURES, where set, names a folder that keeps pictures of the portal's page.
import assert from "node:assert/strict";
import { promises as fs } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import {
  barShows,
  frameLog,
  framedGame,
  isCharacter,
  keyEvents,
  openGame,
  openPortal,
  recordKeys,
  screenshot,
  sleep,
  startPortal,
  startSite,
  viewArea,
  waitFor,
} from "./game.mjs";
import { launch } from "./engines/chromium.mjs";

const site = process.env.MOJI_WEB_SITE;
if (!site) throw new Error("MOJI_WEB_SITE names the site folder to test (scripts/test-web.sh sets it)");

let gameSite;
let portal;
let chromium;
before(async () => {
  // At a connection's pace, so that the program is still on its way for a while after
  // the page around it stands, as on a first visit from afar.
  gameSite = await startSite(site, { pace: 1e6 });
  portal = await startPortal(gameSite.url);
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  gameSite?.server.close();
  portal?.server.close();
});

// Every test ends with its tab closed and no error in the console of the portal's page
// or of the game's frame. `options` as openPortal's.
async function inPortal(options, body) {
  const tab = await openPortal(chromium, portal.url, options);
  try {
    const log = await frameLog(tab, gameSite.url);
    await body(tab, tab.game);
    await log.close();
    assert.deepEqual([...(await tab.consoleErrors()), ...log.errors], [], "the console shows no errors");
  } finally {
    await tab.close();
  }
}

// Which element has the focus in the portal's page (the frame's, while the game has it).
const portalFocus = (tab) => tab.evaluate(() => document.activeElement?.id ?? null);
// Whether the game's document has the keyboard, and its canvas holds it there.
const gameHasKeys = (game) =>
  game.evaluate(() => document.hasFocus() && document.activeElement?.id === "qtcanvas");

// The 3D view, empty before a game starts: a click there moves no control's focus.
const emptyView = { x: 100, y: 100 };

// The focus colour a control with the keyboard is framed in, and the panel it shows in.
const isFocusColour = (r, g, b) => b > 150 && b > r + 80 && g > 80;
const panelArea = (game) => ({ x: game.width - 169, y: 0, width: 169, height: game.height });
const showsFocus = (picture, game) => picture.count(panelArea(game), isFocusColour) > 100;

// Clicks the game from the portal's box, and waits until it has the keyboard.
async function clickIntoGame(tab, game) {
  await tab.evaluate(() => document.getElementById("search").focus());
  await game.click(emptyView.x, emptyView.y);
  assert.equal(await portalFocus(tab), "frame");
  assert.ok(await gameHasKeys(game), "the game has the keyboard");
}

describe("in a portal's frame", () => {
  it("takes no focus on loading while the portal's box has it: all that is typed lands in the box", async () => {
    const tab = await chromium.newTab({ width: 1280, height: 800 });
    try {
      const typed = [];
      // The portal's page stands once loaded, the game's program still on its way.
      await tab.goto(portal.url);
      assert.equal(await portalFocus(tab), "search");
      const { game } = await framedGame(tab);
      // Through the program's start and its first picture, and on for 20 letters more.
      let after = null;
      for (let i = 0; after === null || i < after + 20; ++i) {
        const letter = "abcdefghijklmnopqrstuvwxyz"[i % 26];
        await tab.type(letter);
        typed.push(letter);
        if (after === null) {
          const running = await game.evaluate(() => document.body?.dataset.state === "running").catch(() => false);
          if (running && i === 0) assert.fail("the game ran before anything was typed");
          if (running && (await screenshot(game)).isPanel(game.width - 20, game.height - 20)) after = i;
        }
        if (i > 2000) assert.fail("the game never showed");
        await sleep(50);
      }
      assert.equal(await tab.evaluate(() => document.getElementById("search").value), typed.join(""));
      assert.equal(await portalFocus(tab), "search");
      assert.equal(
        await tab.evaluateInFrame(() => document.hasFocus()),
        false,
        "the game's page never took the focus",
      );
    } finally {
      await tab.close();
    }
  });

  for (const way of ["click", "tap"]) {
    it(`takes the focus from the portal's box on a ${way}, and keeps the on-screen keyboard down`, async () => {
      await inPortal({ touch: way === "tap" }, async (tab, game) => {
        await tab.evaluate(() => document.getElementById("search").focus());
        assert.equal(await gameHasKeys(game), false);
        // Without the keyboard, no control of the game shows that it has it.
        assert.equal(showsFocus(await screenshot(game), game), false, "Start shows no focus");
        const at = { x: game.box.x + emptyView.x, y: game.box.y + emptyView.y };
        if (way === "tap") {
          await tab.page.touchscreen.tap(at.x, at.y);
        } else {
          await tab.page.mouse.click(at.x, at.y);
        }
        assert.equal(await portalFocus(tab), "frame");
        assert.ok(await gameHasKeys(game), "the game has the keyboard");
        // Focused, an editable canvas would call up a phone's keyboard but for this.
        assert.equal(await game.evaluate(() => document.getElementById("qtcanvas").getAttribute("inputmode")), "none");
        await waitFor(game, (p) => showsFocus(p, game));
        // And the keys work: Escape opens the bar.
        await tab.press("Escape");
        await waitFor(game, (p) => barShows(p, game));
      });
    });
  }

  it("lets Escape's default be, on its press and its release, and opens and closes the bar with it", async () => {
    await inPortal({}, async (tab, game) => {
      await clickIntoGame(tab, game);
      await recordKeys(game);
      await tab.press("Escape");
      await waitFor(game, (p) => barShows(p, game));
      await tab.press("Escape");
      await waitFor(game, (p) => !barShows(p, game));
      assert.deepEqual(await keyEvents(game), [
        "keydown Escape false",
        "keyup Escape false",
        "keydown Escape false",
        "keyup Escape false",
      ]);
    });
  });

  // The game's order, from Start where it begins: Previous and Next, then the open bar's
  // buttons. Past its last control Tab moves on to the portal's button after the frame;
  // before its first, Shift+Tab back to the portal's box. The bar, open as the focus
  // leaves, closes: the game is no longer where the player is.
  const ways = [
    { name: "Tab past Next", bar: false, key: "Tab", inside: 2, to: "after" },
    { name: "Shift+Tab before Start", bar: false, key: "Shift+Tab", inside: 0, to: "search" },
    { name: "Tab past the open bar's last button", bar: true, key: "Tab", inside: 4, to: "after" },
    { name: "Shift+Tab before Start, the bar open", bar: true, key: "Shift+Tab", inside: 0, to: "search" },
  ];
  for (const way of ways) {
    it(`lets the focus out of the game: ${way.name}`, async () => {
      await inPortal({}, async (tab, game) => {
        await clickIntoGame(tab, game);
        if (way.bar) {
          await tab.press("Escape");
          await waitFor(game, (p) => barShows(p, game));
        }
        await recordKeys(game);
        const name = way.key.replace("Shift+", "");
        for (let step = 0; step < way.inside; ++step) {
          await tab.press(way.key);
          assert.equal(await portalFocus(tab), "frame", `still in the game after ${step + 1}`);
        }
        await tab.press(way.key);
        assert.equal(await portalFocus(tab), way.to);
        assert.equal(await gameHasKeys(game), false);
        // Shift's own press goes by unused; the last Tab's release, where it comes to the
        // game's page at all (the focus may have moved before it), is not the game's either.
        const seen = (await keyEvents(game)).filter((event) => !/ Shift /.test(event));
        if (seen.at(-1) === `keyup ${name} false`) seen.pop();
        const walked = Array.from({ length: way.inside }, () => [`keydown ${name} true`, `keyup ${name} true`]).flat();
        assert.deepEqual(seen, [...walked, `keydown ${name} false`], "the last one is the portal's");
        if (way.bar) await waitFor(game, (p) => !barShows(p, game));
        await waitFor(game, (p) => !showsFocus(p, game));
        // Typed now, keys are the portal's.
        await tab.type("x");
        if (way.to === "search") assert.equal(await tab.evaluate(() => document.getElementById("search").value), "x");
      });
    });
  }

  it("leaves the keys it does not use alone: none is cancelled, pressed or released", async () => {
    await inPortal({}, async (tab, game) => {
      await clickIntoGame(tab, game);
      const unused = ["a", "z", "5", "PageDown", "PageUp", "Home", "End", "Delete", "Backspace", "F2"];
      await recordKeys(game);
      for (const key of unused) await tab.press(key);
      assert.deepEqual(await keyEvents(game), unused.flatMap((key) => [`keydown ${key} false`, `keyup ${key} false`]));
      assert.ok(await gameHasKeys(game), "the game keeps the keyboard");
    });
  });

  it("cancels arrows, Space and Enter only while they act in the game", async () => {
    await inPortal({}, async (tab, game) => {
      await clickIntoGame(tab, game);
      const view = viewArea(game);
      await recordKeys(game);
      // No grid yet: the arrows do nothing, and keep their meaning in the page.
      for (const key of ["ArrowDown", "ArrowUp", "ArrowLeft", "ArrowRight"]) await tab.press(key);
      assert.deepEqual(
        await keyEvents(game),
        ["ArrowDown", "ArrowUp", "ArrowLeft", "ArrowRight"].flatMap((key) => [`keydown ${key} false`, `keyup ${key} false`]),
      );
      // Space on Start (which has the focus) starts a game; then the arrows move the
      // keyboard's cursor over the grid, and Enter picks with it.
      await tab.press(" ");
      await waitFor(game, (p) => p.count(view, isCharacter) > 500);
      await tab.press("ArrowRight");
      await tab.press("Enter");
      assert.deepEqual(await keyEvents(game), [
        "keydown Space true",
        "keyup Space true",
        "keydown ArrowRight true",
        "keyup ArrowRight true",
        "keydown Enter true",
        "keyup Enter true",
      ]);
    });
  });

  it("logs nothing on random touches, cancelled ones among them", async () => {
    await inPortal({ touch: true }, async (tab, game) => {
      const { page } = tab;
      const cdp = await page.createCDPSession();
      const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
      let seed = 20250611;
      const random = () => (seed = (seed * 16807) % 2147483647) / 2147483647;
      // Over the 3D view, above where a swipe up would open the bar.
      const somewhere = () => ({ x: game.box.x + random() * (game.width - 200), y: game.box.y + random() * game.height * 0.7 });
      for (let gesture = 0; gesture < 40; ++gesture) {
        let at = somewhere();
        await touch("touchStart", [at]);
        for (let move = Math.floor(random() * 6); move > 0; --move) {
          at = { x: at.x + (random() - 0.5) * 120, y: at.y + (random() - 0.5) * 120 };
          await touch("touchMove", [at]);
        }
        // One in four the browser takes over, as when the system interrupts a touch.
        await touch(random() < 0.25 ? "touchCancel" : "touchEnd", []);
      }
      await cdp.detach();
      await sleep(500);
    });
  });

  // Pictures to look at: the portal's page with the game in a frame of each size.
  for (const frame of [[800, 450], [480, 270]]) {
    it(`fills its frame of ${frame[0]} x ${frame[1]} beside the portal's box`, async () => {
      await inPortal({ frame, width: 1280, height: 720 }, async (tab, game) => {
        const picture = await screenshot(game);
        // The panel reaches the frame's right edge, the view's black its left.
        assert.ok(picture.isPanel(game.width - 4, game.height / 2), "the panel at the frame's right edge");
        assert.deepEqual(picture.at(4, 4), [0, 0, 0], "the 3D view at its left");
        const folder = process.env.MOJI_WEB_PICTURES;
        if (folder) await fs.writeFile(path.join(folder, `portal-${frame[0]}x${frame[1]}.png`), await tab.png());
      });
    });
  }
});

describe("as a page of its own", () => {
  it("takes the focus on loading: Escape opens the bar at once, keeping its default, and Tab goes round the order", async () => {
    const game = await openGame(chromium, gameSite.url);
    try {
      assert.equal(await game.evaluate(() => document.activeElement?.id), "qtcanvas");
      await recordKeys(game);
      await game.press("Escape");
      await waitFor(game, (p) => barShows(p, game));
      await game.press("Escape");
      await waitFor(game, (p) => !barShows(p, game));
      // Start, Previous, Next, and round again: the keyboard stays in the game.
      for (let step = 0; step < 7; ++step) await game.press("Tab");
      assert.equal(await game.evaluate(() => document.activeElement?.id), "qtcanvas");
      assert.deepEqual(await keyEvents(game), [
        "keydown Escape false",
        "keyup Escape false",
        "keydown Escape false",
        "keyup Escape false",
        ...Array.from({ length: 7 }, () => ["keydown Tab true", "keyup Tab true"]).flat(),
      ]);
      assert.deepEqual(await game.consoleErrors(), [], "the console shows no errors");
    } finally {
      await game.close();
    }
  });

  it("keeps Qt's text field out of the Tab order and from screen readers on a phone", async () => {
    // On a phone's browser (Android's, as Lighthouse's mobile audit poses) Qt's plugin
    // puts its text field in the page at once.
    const prepare = (page) =>
      page.setUserAgent("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36");
    const game = await openGame(chromium, gameSite.url, { width: 412, height: 823, dpr: 2, touch: true, prepare });
    try {
      const fields = await game.evaluate(() =>
        [...document.querySelectorAll("input")].map((input) => `${input.tabIndex} ${input.getAttribute("aria-hidden")}`),
      );
      assert.ok(fields.length > 0, "Qt's text field is in the page");
      for (const field of fields) assert.equal(field, "-1 true");
      assert.equal(await game.evaluate(() => document.getElementById("qtcanvas").getAttribute("inputmode")), "none");
    } finally {
      await game.close();
    }
  });
});
