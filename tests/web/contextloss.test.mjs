// The game when the browser takes its graphics away, in Debian's headless Chromium: the
// page's two WebGL contexts (the 3D view's canvas and Qt's own) lost as a GPU process
// restart loses them, through WEBGL_lose_context, and given back, or never given back.
// Run by scripts/test-web.sh, which builds and names the site.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  barShows,
  click,
  isCharacter,
  isRed,
  keep,
  oddCell,
  openGame,
  panel,
  panelRegion,
  screenshot,
  sleep,
  start,
  startSite,
  viewArea,
  waitFor,
} from "./game.mjs";
import { launch } from "./engines/chromium.mjs";

const site = process.env.MOJI_WEB_SITE;
if (!site) throw new Error("MOJI_WEB_SITE names the site folder to test (scripts/test-web.sh sets it)");

let server;
let url;
let chromium;
before(async () => {
  ({ server, url } = await startSite(site));
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  server?.close();
});

async function withGame(body) {
  const game = await openGame(chromium, url);
  try {
    await body(game);
    assert.deepEqual(await game.consoleErrors(), [], "the console shows no errors");
  } finally {
    await game.page.close();
  }
}

// The page's canvases: the 3D view's own, and Qt's.
const canvases = ["view3d", "qtcanvas"];

// The canvases named lose their contexts at once, as all of them do when the browser's
// GPU process restarts.
async function loseGraphics(game, ids = canvases) {
  await game.evaluate((ids) => {
    window.mojiLoseContext = ids.map((id) =>
      document.getElementById(id).getContext("webgl2").getExtension("WEBGL_lose_context"),
    );
    for (const extension of window.mojiLoseContext) extension.loseContext();
  }, ids);
  await game.page.waitForFunction(
    (ids) => ids.every((id) => document.getElementById(id).getContext("webgl2").isContextLost()),
    {},
    ids,
  );
}

// The browser gives them back; resolves once every canvas holds a live context again.
async function giveGraphicsBack(game) {
  await game.evaluate(() => {
    for (const extension of window.mojiLoseContext) extension.restoreContext();
  });
  await game.page
    .waitForFunction(
      (ids) => ids.every((id) => !document.getElementById(id).getContext("webgl2").isContextLost()),
      {},
      canvases,
    )
    .catch(() => assert.fail("the browser gives the contexts back, as it does only where their loss was cancelled"));
}

const card = (game) => ({ x: game.width - 161, y: 417, width: 153, height: game.height - 417 - 8 });

// The grid's cells' centres, from the box its characters sweep over a few frames: a
// turning character stays centred in its cell, where a click always finds it.
async function cellCentres(game, view, n) {
  let box = null;
  for (let frame = 0; frame < 8; ++frame) {
    const drawn = (await screenshot(game)).bounds(view, isCharacter);
    if (drawn) {
      box = box
        ? {
            x: Math.min(box.x, drawn.x),
            y: Math.min(box.y, drawn.y),
            right: Math.max(box.right, drawn.x + drawn.width),
            bottom: Math.max(box.bottom, drawn.y + drawn.height),
          }
        : { x: drawn.x, y: drawn.y, right: drawn.x + drawn.width, bottom: drawn.y + drawn.height };
    }
    await sleep(250);
  }
  const centres = [];
  for (let row = 0; row < n; ++row) {
    for (let column = 0; column < n; ++column) {
      centres.push({
        x: box.x + ((column + 0.5) * (box.right - box.x)) / n,
        y: box.y + ((row + 0.5) * (box.bottom - box.y)) / n,
      });
    }
  }
  return centres;
}

describe("the graphics taken away and given back", () => {
  it("bring back a turning grid as it was, still counting, and the game solves by a click", async () => {
    await withGame(async (game) => {
      const view = viewArea(game);
      const stage = panelRegion(game, panel.stageLabel);
      const seconds = panelRegion(game, panel.timeLabel);
      // Stage65 tumbles a 4 x 4 grid of 昨 with one 咋: Previous from Stage1 wraps to it.
      const stage1 = await screenshot(game);
      await click(game, panel.previousButton);
      const chosen = await waitFor(game, (p) => p.region(stage) !== stage1.region(stage));
      await start(game);
      const running = await screenshot(game);
      await keep("contextloss-turning-before", running);

      await loseGraphics(game);
      await sleep(1000);
      await keep("contextloss-turning-lost", await screenshot(game));
      await giveGraphicsBack(game);

      // The panel and the grid are back: the same stage, its seconds counting on.
      const back = await waitFor(
        game,
        (p) => p.isPanel(game.width - 20, game.height - 20) && p.count(view, isCharacter) > 500,
      );
      await keep("contextloss-turning-back", back);
      assert.equal(back.region(stage), chosen.region(stage), "the same stage");
      await waitFor(game, (p) => p.region(seconds) !== back.region(seconds));
      // Still turning.
      const later = await waitFor(game, (p) => p.region(view) !== back.region(view));
      assert.ok(later.count(view, isCharacter) > 500);
      assert.equal(later.count(view, isRed), 0, "not solved");

      // Every cell clicked in turn until the odd one turns red.
      let solved = null;
      for (const centre of await cellCentres(game, view, 4)) {
        await game.click(centre.x, centre.y);
        await sleep(300);
        const picture = await screenshot(game);
        if (picture.count(view, isRed) > 200) {
          solved = picture;
          break;
        }
      }
      assert.ok(solved, "a click on the odd character solves the grid");
      await waitFor(game, (p) => p.count(card(game), isRed) > 100);
    });
  });

  it("bring back a solved grid as it was, the card too, and every control answers", async () => {
    await withGame(async (game) => {
      const view = viewArea(game);
      const stage = panelRegion(game, panel.stageLabel);
      const shown = await start(game);
      const odd = oddCell(shown, view, 4);
      await game.click(odd.x, odd.y);
      await waitFor(game, (p) => p.count(odd.rect, isRed) > 400 && p.count(card(game), isRed) > 100);
      // Once the solve's last frame is drawn, nothing on the page moves.
      await sleep(1000);
      const solved = await screenshot(game);
      await keep("contextloss-solved-before", solved);

      await loseGraphics(game);
      await sleep(1000);
      await giveGraphicsBack(game);
      const back = await waitFor(game, (p) => p.region(view) === solved.region(view));
      await keep("contextloss-solved-back", back);
      assert.equal(
        back.region({ x: 0, y: 0, width: game.width, height: game.height }),
        solved.region({ x: 0, y: 0, width: game.width, height: game.height }),
        "the page shows what it showed before, pixel for pixel",
      );

      // The bar opens and closes, Next and Previous step, and Start plays Stage1 again,
      // solved by a click.
      await game.page.keyboard.press("Escape");
      await waitFor(game, (p) => barShows(p, game));
      await game.page.keyboard.press("Escape");
      await waitFor(game, (p) => !barShows(p, game));
      await click(game, panel.nextButton);
      await waitFor(game, (p) => p.region(stage) !== solved.region(stage));
      await click(game, panel.previousButton);
      await waitFor(game, (p) => p.region(stage) === solved.region(stage));
      const again = await start(game);
      assert.equal(again.count(view, isRed), 0);
      const againOdd = oddCell(again, view, 4);
      await game.click(againOdd.x, againOdd.y);
      await waitFor(game, (p) => p.count(againOdd.rect, isRed) > 400);
    });
  });

  it("bring back the 3D view's grid where its own canvas alone lost its context", async () => {
    await withGame(async (game) => {
      const view = viewArea(game);
      const shown = await start(game);
      await sleep(1000);
      const before = await screenshot(game);
      assert.ok(shown.count(view, isCharacter) > 500);
      await loseGraphics(game, ["view3d"]);
      await sleep(1000);
      await giveGraphicsBack(game);
      const back = await waitFor(game, (p) => p.region(view) === before.region(view));
      await keep("contextloss-view-back", back);
      const odd = oddCell(back, view, 4);
      await game.click(odd.x, odd.y);
      await waitFor(game, (p) => p.count(odd.rect, isRed) > 400);
    });
  });

  it("never given back, the page says so with a Reload button, which starts the game afresh", async () => {
    await withGame(async (game) => {
      await start(game);
      await loseGraphics(game);
      await game.page.waitForFunction(() => document.body.dataset.state === "lost", { timeout: 30_000 });
      const shown = await game.evaluate(() => ({
        text: document.getElementById("message").innerText,
        visible: document.getElementById("message").checkVisibility(),
        restart: document.getElementById("restart").checkVisibility(),
        label: document.getElementById("restart").textContent,
      }));
      assert.match(shown.text, /graphics/);
      assert.match(shown.text, /Reload the page/);
      assert.ok(shown.visible, "the words show");
      assert.ok(shown.restart, "the button shows");
      assert.equal(shown.label, "Reload");
      await keep("contextloss-never-back", await screenshot(game));
      const picture = await screenshot(game);
      assert.ok(
        picture.count({ x: 0, y: 0, width: game.width, height: game.height }, (r, g, b) => r > 128 && g > 128 && b > 128) > 200,
        "the page is not black",
      );

      await game.page.click("#restart");
      await game.page.waitForFunction(() => document.body.dataset.state === "running", { timeout: 60_000 });
      await waitFor(game, (p) => p.isPanel(game.width - 20, game.height - 20), 30_000);
    });
  });
});
