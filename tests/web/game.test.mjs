// The browser build end to end, in Debian's headless Chromium: the page, the game's
// flow, its input and its end, through real input events, checked by what the page
// shows. Run by scripts/test-web.sh, which builds and names the site.
import assert from "node:assert/strict";
import { promises as fs } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { pathToFileURL } from "node:url";
import {
  bandOf,
  barShows,
  click,
  isCharacter,
  isRed,
  oddCell,
  oddColumn,
  openGame,
  panel,
  panelPoint,
  panelRegion,
  programParts,
  programSent,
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
let browser;
before(async () => {
  ({ server, url } = await startSite(site));
  chromium = await launch();
  ({ browser } = chromium);
});
after(async () => {
  await chromium?.close();
  server?.close();
});

// Every test ends with its page closed and no error in its console. `options.url`
// opens the game from another server than the tests' own.
async function withGame(options, body) {
  const game = await openGame(chromium, options.url ?? url, options);
  try {
    await body(game);
    assert.deepEqual(await game.consoleErrors(), [], "the console shows no errors");
  } finally {
    await game.page.close();
  }
}

describe("the page", () => {
  it("is dark, titled, with the game's icon, and the game fills it without scroll bars", async () => {
    await withGame({}, async (game) => {
      const page = await game.page.evaluate(() => {
        const canvas = document.querySelector("#game canvas.QtCanvas").getBoundingClientRect();
        return {
          title: document.title,
          icon: document.querySelector("link[rel=icon]")?.getAttribute("href"),
          canvas: [canvas.x, canvas.y, canvas.width, canvas.height],
          scrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
        };
      });
      assert.equal(page.title, "Moji Sagashi");
      assert.match(page.icon, /mojisagashi/);
      assert.deepEqual(page.canvas, [0, 0, game.width, game.height]);
      assert.equal(page.scrolls, false);
      const picture = await screenshot(game);
      // The panel runs down the right edge to the corners, the 3D view (black) fills
      // the rest, and no title bar or frame lies above them.
      for (const [x, y] of [[game.width - 2, 1], [game.width - 2, game.height - 2], [game.width - 20, game.height / 2]]) {
        assert.ok(picture.isPanel(x, y), `panel at ${x},${y}`);
      }
      for (const [x, y] of [[1, 1], [game.width / 2, 1], [1, game.height - 2]]) {
        assert.deepEqual(picture.at(x, y), [0, 0, 0], `3D view at ${x},${y}`);
      }
    });
  });

  it("relays the game out when the browser window is resized", async () => {
    await withGame({}, async (game) => {
      await start(game);
      for (const [width, height] of [[900, 700], [2560, 1440], [800, 600]]) {
        await game.page.setViewport({ width, height, deviceScaleFactor: 1 });
        Object.assign(game, { width, height });
        const picture = await waitFor(game, (p) => p.isPanel(width - 20, height - 20) && p.count(viewArea(game), isCharacter) > 500);
        const grid = picture.bounds(viewArea(game), isCharacter);
        // Centred in the view that is left beside the panel, and whole.
        const view = viewArea(game);
        assert.ok(grid.x > 0 && grid.y > 0, `grid inside at ${width}x${height}`);
        assert.ok(grid.x + grid.width < view.width && grid.y + grid.height < height);
        assert.ok(Math.abs(grid.x + grid.width / 2 - view.width / 2) < view.width * 0.05, `centred at ${width}x${height}`);
      }
    });
  });

  it("starts afresh when reloaded in the middle of a game: nothing is kept", async () => {
    await withGame({}, async (game) => {
      const label = panelRegion(game, panel.stageLabel);
      const first = await screenshot(game);
      await click(game, panel.nextButton);
      await waitFor(game, (p) => p.region(label) !== first.region(label));
      await start(game);
      await game.page.reload();
      await game.page.waitForFunction(() => document.body.dataset.state === "running", { timeout: 60_000 });
      const fresh = await waitFor(game, (p) => p.isPanel(game.width - 20, game.height - 20));
      assert.equal(fresh.region(label), first.region(label), "back at the first stage");
      assert.equal(fresh.count(viewArea(game), isCharacter), 0, "no grid");
    });
  });

  it("draws the 3D view through Qt's own canvas where the page gives it none", async () => {
    // A page other than the game's own, such as Qt's sample page, has no canvas for
    // the view: the view is then drawn off screen and shown in the window itself.
    const prepare = (page) =>
      page.evaluateOnNewDocument(() => {
        let bridge;
        Object.defineProperty(window, "mojiPage", {
          get: () => bridge,
          set: (value) => {
            delete value.viewCanvas;
            bridge = value;
          },
        });
      });
    await withGame({ prepare }, async (game) => {
      const picture = await start(game);
      const odd = oddCell(picture, viewArea(game), 4);
      await game.page.mouse.click(odd.x, odd.y);
      await waitFor(game, (p) => p.count(odd.rect, isRed) > 400);
      assert.equal(await game.page.evaluate(() => document.querySelector("#game canvas.view3d")), null);
    });
  });

  it("says what is missing where the browser offers no WebGL 2", async () => {
    const plain = await launch(["--disable-webgl"]);
    try {
      const page = await plain.browser.newPage();
      await page.goto(url);
      await page.waitForFunction(() => document.body.dataset.state === "unsupported", { timeout: 30_000 });
      const text = await page.evaluate(() => document.body.innerText);
      assert.match(text, /no WebGL 2/);
      assert.match(text, /hardware acceleration/);
    } finally {
      await plain.close();
    }
  });

  it("says that the game needs JavaScript where it is off", async () => {
    const page = await browser.newPage();
    try {
      await page.setJavaScriptEnabled(false);
      await page.goto(url);
      const text = await page.evaluate(() => document.body.innerText);
      assert.match(text, /needs JavaScript/);
    } finally {
      await page.close();
    }
  });

  it("says so where the program cannot be downloaded", async () => {
    const page = await browser.newPage();
    try {
      // A first visit: the site's service worker, there since an earlier test, would
      // answer from its cache and never ask the network.
      await page.setBypassServiceWorker(true);
      await page.setRequestInterception(true);
      page.on("request", (request) =>
        request.url().endsWith(".wasm") ? request.respond({ status: 404, body: "" }) : request.continue(),
      );
      await page.goto(url);
      await page.waitForFunction(() => document.body.dataset.state === "failed", { timeout: 30_000 });
      assert.match(await page.evaluate(() => document.body.innerText), /could not be loaded.*404/s);
    } finally {
      await page.close();
    }
  });

  it("says, opened from a file, that a web server must serve the game and how, and loads nothing", async () => {
    const page = await browser.newPage();
    try {
      const requested = [];
      page.on("request", (request) => requested.push(new URL(request.url()).pathname));
      await page.goto(pathToFileURL(path.join(site, "index.html")).href);
      await page.waitForFunction(() => document.body.dataset.state === "unserved", { timeout: 30_000 });
      const shown = await page.evaluate(() => ({
        text: document.getElementById("message").innerText,
        visible: document.getElementById("message").checkVisibility(),
        restart: document.getElementById("restart").checkVisibility(),
        loading: document.getElementById("loading").checkVisibility(),
      }));
      assert.ok(shown.visible, "the message shows");
      assert.match(shown.text, /must be served by a web server/);
      assert.match(shown.text, /any static web host/);
      assert.match(shown.text, /python3 -m http\.server/);
      assert.match(shown.text, /http:\/\/localhost:8000\//);
      assert.doesNotMatch(shown.text, /connection|reload/i, "nothing a reload could mend");
      assert.equal(shown.restart, false, "no button that could not help");
      assert.equal(shown.loading, false, "no progress bar");
      // The page's own files were asked for, so requests are seen; the program was not
      // (its script may be, which the page's head asks for early, but is never run).
      assert.ok(requested.some((file) => file.endsWith("/loader.js")), "requests are seen");
      assert.deepEqual(requested.filter((file) => /\/mojisagashi(-\d+)?\.wasm$/.test(file)), []);
      assert.equal(await page.evaluate(() => typeof window.createQtAppInstance), "undefined", "the program's script is not run");
    } finally {
      await page.close();
    }
  });
});

// The download's progress as hosts serve the program: compressed, as most do, whole
// with its length, and whole in chunks of untold length. `progress` is the pattern of
// the text while the program arrives; `figures(match)` the numbers it shows, and
// `last(wasm)` those shown once it has all arrived.
const megabytes = (bytes) => (bytes / 1e6).toFixed(1);
const uncompressed = {
  // The page knows the program's size, whatever the host tells of each part.
  progress: /^Loading… (\d+\.\d) \/ (\d+\.\d) MB$/,
  figures: (match) => ({ received: match[1], total: match[2] }),
  last: (wasm) => ({ received: megabytes(wasm), total: megabytes(wasm) }),
};
const hosts = [
  {
    name: "compressed",
    options: {},
    // The wire's bytes are known only once all have crossed: the share of the program.
    progress: /^Loading… (\d+) %$/,
    figures: (match) => ({ percent: Number(match[1]) }),
    last: () => ({ percent: 100 }),
  },
  { name: "uncompressed, with its length", options: { compress: false }, ...uncompressed },
  { name: "uncompressed, of untold length", options: { compress: false, contentLength: false }, ...uncompressed },
];

describe("the download's progress", () => {
  for (const host of hosts) {
    it(`tells the bytes that crossed the wire against the program's size, or the share arrived: ${host.name}`, async () => {
      let wasm = 0;
      for (const part of await programParts(site)) wasm += (await fs.stat(path.join(site, part))).size;
      const served = await startSite(site, host.options);
      // Every text the page shows under its progress bar, as it shows it, with the frame
      // it shows in (the frame's time, the same for everything done for one frame). The
      // connection is slowed, so that the program takes many frames to arrive.
      const prepare = async (page) => {
        const cdp = await page.createCDPSession();
        await cdp.send("Network.enable");
        await cdp.send("Network.emulateNetworkConditions",
                       { offline: false, latency: 20, downloadThroughput: 4e6, uploadThroughput: 1e6 });
        await page.evaluateOnNewDocument(() => {
          window.mojiProgressTexts = [];
          new MutationObserver((records) => {
            for (const record of records) {
              if (record.target.id !== "progress-text") continue;
              for (const node of record.addedNodes)
                window.mojiProgressTexts.push({ text: node.data, frame: document.timeline.currentTime });
            }
          }).observe(document, { subtree: true, childList: true });
        });
      };
      try {
        await withGame({ url: served.url, prepare }, async (game) => {
          const shown = await game.page.evaluate(() => window.mojiProgressTexts);
          const texts = shown.map((each) => each.text);
          const arriving = texts.filter((text) => text !== "Loading…" && text !== "Starting…");
          assert.ok(arriving.length > 1, `the text follows the download: ${texts.join(" | ")}`);
          // At most once a frame while the program arrives; once all of it has, at once.
          const frames = shown.filter((each) => arriving.includes(each.text)).slice(0, -1).map((each) => each.frame);
          assert.equal(new Set(frames).size, frames.length, `one text a frame: ${frames.join(" ")}`);
          for (const text of arriving) assert.match(text, host.progress);
          const figures = arriving.map((text) => host.figures(text.match(host.progress)));
          assert.deepEqual(figures.at(-1), host.last(wasm), "all of it, at the end");
          for (let i = 1; i < figures.length; ++i) {
            for (const key of Object.keys(figures[i])) {
              assert.ok(Number(figures[i][key]) >= Number(figures[i - 1][key]), `${key} only grows`);
            }
          }
          // No figure of bytes beyond those that went onto the wire.
          const sent = programSent(served.server);
          for (const text of arriving) {
            for (const figure of text.matchAll(/(\d+\.\d)(?= MB| \/)/g)) {
              assert.ok(Number(figure[1]) <= Number(megabytes(sent)), `${text}: ${megabytes(sent)} MB were sent`);
            }
          }
        });
      } finally {
        served.server.close();
      }
    });
  }
});

describe("the site", () => {
  it("names every file in lowercase, the licences among them", async () => {
    const files = (await fs.readdir(site, { recursive: true })).map((file) => file.split(path.sep).join("/"));
    assert.deepEqual(files.filter((file) => file !== file.toLowerCase()), []);
    for (const licence of ["license.txt", "licenses/qt.txt", "licenses/lgpl-3.txt", "licenses/gpl-3.txt", "licenses/noto-sans-cjk-ofl.txt"]) {
      assert.ok(files.includes(licence), `${licence} is in the site`);
    }
  });
});

describe("the game", () => {
  it("starts, counts the seconds, and finds the odd character clicked", async () => {
    await withGame({}, async (game) => {
      const view = viewArea(game);
      const time = panelRegion(game, panel.timeLabel);
      const message = panelRegion(game, panel.message);
      const started = await start(game);
      await sleep(2200);
      const later = await screenshot(game);
      assert.notEqual(later.region(time), started.region(time), "the seconds count");

      const odd = oddCell(later, view, 4);
      await game.page.mouse.click(odd.x, odd.y);
      const found = await waitFor(game, (p) => p.count(odd.rect, isRed) > 100);
      // Only the odd character turns red, and the panel's message changes.
      assert.equal(found.count({ ...view, height: odd.rect.y }, isRed), 0);
      assert.notEqual(found.region(message), later.region(message));
      // The clock stops with the find.
      await sleep(1500);
      assert.equal((await screenshot(game)).region(time), found.region(time));
    });
  });

  it("plays with the keyboard alone: Enter on Start, arrows to the odd character, Enter", async () => {
    await withGame({}, async (game) => {
      const { page } = game;
      const view = viewArea(game);
      const message = panelRegion(game, panel.message);
      // The cursor's frame, in the focus colour of the buttons.
      const isCursor = (r, g, b) => b > 150 && b > r + 80 && g > 80;
      // Start has the focus when the game opens.
      await page.keyboard.press("Enter");
      const shown = await waitFor(game, (p) => p.bounds(view, isCharacter) && p.count(view, isCursor) > 50);
      const box = shown.bounds(view, isCharacter);
      const cell = { width: box.width / 4, height: box.height / 4 };
      const topLeft = { x: box.x - 10, y: box.y - 10, width: cell.width + 10, height: cell.height + 10 };
      assert.equal(shown.count(topLeft, isCursor), shown.count(view, isCursor), "the cursor marks the top-left cell");
      // The odd character is found from a picture without the cursor, which would make
      // its own cell the one that differs: Tab takes the focus to Give Up and hides it.
      await page.keyboard.press("Tab");
      const plain = await waitFor(game, (p) => p.count(view, isCursor) === 0);
      const odd = oddCell(plain, view, 4);
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      await page.keyboard.up("Shift");
      await waitFor(game, (p) => p.count(topLeft, isCursor) > 50);
      const column = Math.floor((odd.x - box.x) / cell.width);
      const row = Math.floor((odd.y - box.y) / cell.height);
      for (let i = 0; i < column; ++i) await page.keyboard.press("ArrowRight");
      for (let i = 0; i < row; ++i) await page.keyboard.press("ArrowDown");
      await waitFor(game, (p) => p.count(odd.rect, isCursor) > 50);
      await page.keyboard.press("Enter");
      const found = await waitFor(game, (p) => p.count(odd.rect, isRed) > 100);
      assert.equal(found.count({ ...view, height: odd.rect.y }, isRed), 0, "only the odd character is red");
      assert.notEqual(found.region(message), plain.region(message), "the panel says it was found");
    });
  });

  it("clears the grid on Give Up, and allows two quick Starts", async () => {
    await withGame({}, async (game) => {
      const view = viewArea(game);
      await start(game);
      await click(game, panel.startButton);  // now Give Up
      await waitFor(game, (p) => p.count(view, isCharacter) === 0);
      await click(game, panel.startButton);
      await click(game, panel.startButton);
      await sleep(1000);
      // A Start and a Give Up: the grid is gone again, and a third click starts anew.
      await waitFor(game, (p) => p.count(view, isCharacter) === 0);
      await start(game);
    });
  });

  it("wraps Previous from Stage1 to the last stage, and Next back", async () => {
    await withGame({}, async (game) => {
      const label = panelRegion(game, panel.stageLabel);
      const first = await screenshot(game);
      await click(game, panel.previousButton);
      const last = await waitFor(game, (p) => p.region(label) !== first.region(label));
      // The last stage is a tumbling one: its grid moves on its own.
      const view = viewArea(game);
      const grid = await start(game);
      await sleep(400);
      assert.notEqual((await screenshot(game)).region(view), grid.region(view));
      await click(game, panel.startButton);  // Give Up
      await waitFor(game, (p) => p.count(view, isCharacter) === 0);
      await click(game, panel.nextButton);
      await waitFor(game, (p) => p.region(label) === first.region(label));
      assert.notEqual(last.region(label), first.region(label));
    });
  });

  it("draws nothing while its tab is hidden, and goes on when shown again", async () => {
    await withGame({}, async (game) => {
      const { page } = game;
      // Draw calls into any of the page's WebGL canvases, counted in the page.
      await page.evaluate(() => {
        window.mojiDraws = 0;
        const proto = WebGL2RenderingContext.prototype;
        for (const name of ["drawArrays", "drawElements"]) {
          const draw = proto[name];
          proto[name] = function (...args) {
            ++window.mojiDraws;
            return draw.apply(this, args);
          };
        }
      });
      const label = panelRegion(game, panel.stageLabel);
      const first = await screenshot(game);
      await click(game, panel.previousButton);  // the last stage, whose grid tumbles
      await waitFor(game, (p) => p.region(label) !== first.region(label));
      const view = viewArea(game);
      await start(game);
      const other = await browser.newPage();
      try {
        await other.bringToFront();
        await page.waitForFunction(() => document.visibilityState === "hidden");
        await sleep(300);  // a frame already asked for may still come
        const drawn = await page.evaluate(() => window.mojiDraws);
        await sleep(3000);
        assert.equal(await page.evaluate(() => window.mojiDraws), drawn, "nothing drawn while hidden");
      } finally {
        await other.close();
      }
      await page.bringToFront();
      await page.waitForFunction(() => document.visibilityState === "visible");
      const shown = await waitFor(game, (p) => p.count(view, isCharacter) > 500);
      await sleep(400);
      assert.notEqual((await screenshot(game)).region(view), shown.region(view), "the grid moves on");
    });
  });
});

describe("the menu bar", () => {
  it("opens with Escape, a right click (no context menu) and a swipe up from the bottom edge", async () => {
    await withGame({ touch: true }, async (game) => {
      const { page } = game;
      await page.evaluate(() => {
        window.contextMenus = 0;
        addEventListener("contextmenu", (event) => {
          if (!event.defaultPrevented) ++window.contextMenus;
        });
      });
      assert.equal(barShows(await screenshot(game), game), false);

      await page.keyboard.press("Escape");
      await waitFor(game, (p) => barShows(p, game));
      await page.keyboard.press("Escape");
      await waitFor(game, (p) => !barShows(p, game));

      await page.mouse.click(game.width / 3, game.height / 2, { button: "right" });
      await waitFor(game, (p) => barShows(p, game));
      assert.equal(await page.evaluate(() => window.contextMenus), 0, "the browser's menu stays shut");
      // As on the desktop, a right click never closes the open bar.
      await page.mouse.click(game.width / 3, game.height / 2, { button: "right" });
      await sleep(600);
      assert.ok(barShows(await screenshot(game), game));
      await page.keyboard.press("Escape");
      await waitFor(game, (p) => !barShows(p, game));

      await page.touchscreen.touchStart(game.width / 3, game.height - 10);
      for (let y = game.height - 30; y >= game.height - 250; y -= 20) {
        await page.touchscreen.touchMove(game.width / 3, y);
      }
      await page.touchscreen.touchEnd();
      await waitFor(game, (p) => barShows(p, game));
      assert.equal(await page.evaluate(() => scrollY), 0, "the page did not scroll");
    });
  });

  it("lies over the 3D view, and a click while it slides still finds the odd character", async () => {
    await withGame({}, async (game) => {
      const { page } = game;
      const view = viewArea(game);
      const grid = await start(game);
      const box = grid.bounds(view, isCharacter);
      const odd = oddCell(grid, view, 4);
      // The bar's own grey, not the view's black, where it lies over the strip below the
      // grid that the 3D view's canvas covers: in the bar's upper half, above where the
      // canvas ends (770 at 1280 x 800) and where the bar's shading is still 30 or more.
      const below = { x: box.x + 10, y: game.height - 50, width: box.width - 20, height: 10 };
      const barGrey = (r, g, b) => r >= 30 && r < 110 && r === g && g === b;
      await page.keyboard.press("Escape");
      await page.mouse.click(odd.x, odd.y);
      await waitFor(game, (p) => p.count(odd.rect, isRed) > 400);
      // The press closed the bar, as a press in the window does once it has done its work.
      await waitFor(game, (p) => !barShows(p, game));
      await page.keyboard.press("Escape");
      // Once it has slid all the way up: the first picture that shows the bar may catch it
      // on its way, still short of the strip (often so on a busy machine).
      const covered = (p) => p.count(below, barGrey) > 0.99 * below.width * below.height;
      const open = await waitFor(game, (p) => barShows(p, game) && covered(p)).catch(() => null);
      assert.ok(open, "the bar hides the view");
    });
  });

  // Window sizes and device pixel ratios where the 3D view's canvas has a fractional
  // CSS width or position and reaches down under the bar.
  const fractional = [
    [1024, 768, 2],
    [1920, 1080, 2],
    [1001, 701, 2],
    [1279, 799, 1.5],
    [1153, 767, 1.25],
    [835, 613, 3],
  ];
  for (const [width, height, dpr] of fractional) {
    it(`leaves no line across the open bar where the view's canvas ends: ${width}x${height} at ratio ${dpr}`, async () => {
      await withGame({ width, height, dpr }, async (game) => {
        const { page } = game;
        await start(game);
        await page.keyboard.press("Escape");
        // Open and come to rest: two pictures of the bar alike.
        const bar = { x: 0, y: height - 80, width, height: 80 };
        let last = null;
        const open = await waitFor(game, (p) => {
          const rested = barShows(p, game) && last !== null && p.region(bar) === last;
          last = p.region(bar);
          return rested;
        });
        const canvas = await page.evaluate(() => {
          const box = document.querySelector("#game canvas.view3d").getBoundingClientRect();
          return { left: box.left, right: box.right, bottom: box.bottom };
        });
        // Between the bar's two buttons, below its outline, the bar shades from top to
        // bottom alone: each device row of it is one colour, where the canvas ends too.
        const strip = { left: 200, right: width - 200, top: height - 68 };
        assert.ok(canvas.bottom > strip.top, "the canvas reaches under the bar");
        assert.ok(
          [canvas.left, canvas.right].some((edge) => edge > strip.left && edge < strip.right),
          "an edge of the canvas lies under the bar's strip",
        );
        for (let row = Math.ceil(strip.top * dpr); row < height * dpr; ++row) {
          const first = open.pixel(strip.left * dpr, row).join(",");
          for (let column = Math.ceil(strip.left * dpr); column < strip.right * dpr; ++column) {
            const pixel = open.pixel(column, row).join(",");
            if (pixel !== first) assert.fail(`device pixel ${column},${row} is ${pixel} in a row of ${first}`);
          }
        }
      });
    });
  }

  it("ends the game with Close Application, and the page offers to start it again", async () => {
    await withGame({}, async (game) => {
      const { page } = game;
      await page.keyboard.press("Escape");
      await waitFor(game, (p) => barShows(p, game));
      // The bar's last button, at its right end.
      await page.mouse.click(game.width - 115, game.height - 40);
      await page.waitForFunction(() => document.body.dataset.state === "ended", { timeout: 10_000 });
      assert.match(await page.evaluate(() => document.body.innerText), /Moji Sagashi has ended/);
      await Promise.all([page.waitForNavigation(), page.click("#restart")]);
      await page.waitForFunction(() => document.body.dataset.state === "running", { timeout: 60_000 });
    });
  });
});

// What Qt for WebAssembly must keep of itself for the game to look as it does: the
// build leaves out every feature the game does not use, and a feature left out by
// mistake shows here as a look gone, though the game still plays.
describe("the look Qt draws", () => {
  it("fills the panel, outlines it and shades the buttons as the style sheet says", async () => {
    await withGame({}, async (game) => {
      const picture = await screenshot(game);
      const left = game.width - panel.width;
      // The panel's ground below the message box, and its grey outline.
      assert.deepEqual(picture.at(left + 80, game.height - 40), [0x1a, 0x1a, 0x1a], "the panel's ground");
      assert.deepEqual(picture.at(left, game.height - 40), [0x80, 0x80, 0x80], "the panel's outline");
      // Start's face darkens downward, and is no panel ground.
      const x = game.width - panel.startButton.right - 60;
      const [top] = picture.at(x, 20);
      const [bottom] = picture.at(x, 60);
      assert.ok(top > bottom + 8 && bottom > 0x1a, `Start shades from ${top} down to ${bottom}`);
    });
  });

  it("draws the bar's icons above their captions", async () => {
    await withGame({}, async (game) => {
      await game.page.keyboard.press("Escape");
      await waitFor(game, (p) => barShows(p, game));
      await sleep(500);  // the bar slides for a fifth of a second
      const picture = await screenshot(game);
      const isWhite = (r, g, b) => Math.min(r, g, b) > 200;
      // Each 40 x 40 icon stands centred above its caption, in the bar's buttons: CloseMenu
      // at its left end, Close Application at its right.
      const icons = { CloseMenu: 75, "Close Application": game.width - 132 };
      for (const [button, x] of Object.entries(icons)) {
        const ink = picture.count({ x, y: game.height - 63, width: 40, height: 36 }, isWhite);
        assert.ok(ink > 60, `${button}'s icon: ${ink} white pixels`);
      }
    });
  });
});

describe("sharpness, touch and the window's shape", () => {
  it("draws at a device pixel ratio of 2, and picking hits there", async () => {
    await withGame({ dpr: 2 }, async (game) => {
      const canvas = await game.page.evaluate(() => {
        const c = document.querySelector("#game canvas.QtCanvas");
        return [c.width, c.height];
      });
      assert.deepEqual(canvas, [game.width * 2, game.height * 2]);
      const view = viewArea(game);
      await start(game);
      // The 3D view's own canvas too: a pixel of it for each device pixel it covers.
      const view3d = await game.page.evaluate(() => {
        const c = document.querySelector("#game canvas.view3d");
        const r = c.getBoundingClientRect();
        return { pixels: [c.width, c.height], css: [r.width, r.height] };
      });
      assert.deepEqual(view3d.pixels, view3d.css.map((v) => Math.round(v * 2)));
      const picture = await screenshot(game);
      const odd = oddCell(picture, view, 4);
      await game.page.mouse.click(odd.x, odd.y);
      await waitFor(game, (p) => p.count(odd.rect, isRed) > 400);
    });
  });

  it("fits a phone held upright: a band along the bottom, buttons for a fingertip, the grid across the width", async () => {
    await withGame({ width: 390, height: 844, dpr: 3, touch: true }, async (game) => {
      const { page } = game;
      const first = await screenshot(game);
      const band = bandOf(first, game);
      assert.ok(band.top > game.height * 0.6 && band.top < game.height - 150, `the band begins at ${band.top}`);
      // Previous, in its own column between Start and the message box, is a fingertip tall.
      const column = { x: band.previousButton.x, y: band.stepRow.y, width: 1 / game.dpr, height: band.stepRow.height };
      const previous = first.bounds(column, (r, g, b) => !(r === g && g === b && r >= 20 && r <= 32));
      assert.ok(previous.height >= 44, `Previous is ${previous.height} px tall`);

      await page.touchscreen.tap(band.startButton.x, band.startButton.y);
      const shown = await waitFor(game, (p) => p.count(band.view, isCharacter) > 500);
      const grid = shown.bounds(band.view, isCharacter);
      assert.ok(grid.x > 0 && grid.x + grid.width < game.width, "the grid fits across");
      assert.ok(grid.width >= 0.9 * game.width, `the grid spans ${grid.width} of ${game.width} px`);
      const odd = oddCell(shown, band.view, 4);
      await page.touchscreen.tap(odd.x, odd.y);
      await waitFor(game, (p) => p.count(oddColumn(odd, band.view), isRed) > 400);

      await page.touchscreen.touchStart(game.width / 2, game.height - 8);
      for (let to = game.height - 28; to >= game.height - 300; to -= 20) {
        await page.touchscreen.touchMove(game.width / 2, to);
      }
      await page.touchscreen.touchEnd();
      await waitFor(game, (p) => barShows(p, game));
    });
  });

  for (const [width, height] of [[844, 390], [360, 640], [768, 1024], [1024, 768]]) {
    it(`places the panel for a ${width} x ${height} touch screen and shows the whole grid`, async () => {
      await withGame({ width, height, dpr: 2, touch: true }, async (game) => {
        const portrait = height > width;
        const first = await screenshot(game);
        const band = portrait ? bandOf(first, game) : null;
        const view = portrait ? band.view : viewArea(game);
        const { x, y } = portrait ? band.startButton : panelPoint(game, panel.startButton);
        if (!portrait) assert.ok(first.isPanel(width - 20, height / 2), "the panel along the right edge");
        await game.page.touchscreen.tap(x, y);
        const grid = (await waitFor(game, (p) => p.count(view, isCharacter) > 500)).bounds(view, isCharacter);
        assert.ok(grid.x > 0 && grid.x + grid.width < view.width, "the grid fits across");
        assert.ok(grid.y > 0 && grid.y + grid.height < view.height, "the grid fits down");
        if (portrait) assert.ok(grid.width >= 0.9 * width, `the grid spans ${grid.width} of ${width} px`);
      });
    });
  }

  it("turns with a stage running: the panel moves, and the same grid still plays", async () => {
    await withGame({ width: 390, height: 844, dpr: 2, touch: true }, async (game) => {
      const { page } = game;
      const band = bandOf(await screenshot(game), game);
      await page.touchscreen.tap(band.startButton.x, band.startButton.y);
      await waitFor(game, (p) => p.count(band.view, isCharacter) > 500);

      const turned = { ...game, width: 844, height: 390 };
      await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
      const side = viewArea(turned);
      const shown = await waitFor(turned, (p) => p.isPanel(844 - 20, 390 / 2) && p.count(side, isCharacter) > 500);
      const odd = oddCell(shown, side, 4);

      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
      const upright = await waitFor(game, (p) => bandOf(p, game).top === band.top && p.count(band.view, isCharacter) > 500);
      // The same grid: its odd cell, found on its side, is the odd cell upright.
      const again = oddCell(upright, band.view, 4);
      assert.deepEqual([again.row, again.column], [odd.row, odd.column]);
      await page.touchscreen.tap(again.x, again.y);
      await waitFor(game, (p) => p.count(oddColumn(again, band.view), isRed) > 400);
    });
  });

  it("speaks of swipes and taps on a touch screen and after a touch, of keys and clicks after a key or the mouse", async () => {
    await withGame({ touch: true }, async (game) => {
      const { page } = game;
      const message = panelRegion(game, panel.message);
      // Before any input, the words of the device's main pointer: a finger here.
      const touchWords = (await screenshot(game)).region(message);
      await page.keyboard.press("ArrowLeft");
      await waitFor(game, (p) => p.region(message) !== touchWords);
      await sleep(300);
      const keyWords = (await screenshot(game)).region(message);
      const emptyView = { x: 20, y: 20 };
      await page.touchscreen.tap(emptyView.x, emptyView.y);
      await waitFor(game, (p) => p.region(message) === touchWords);
      await page.mouse.click(emptyView.x, emptyView.y);
      await waitFor(game, (p) => p.region(message) === keyWords);
      await page.touchscreen.tap(emptyView.x, emptyView.y);
      await waitFor(game, (p) => p.region(message) === touchWords);
    });
  });
});
