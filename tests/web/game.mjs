// What the browser tests share: the site served on 127.0.0.1, the game opened in a tab
// of a browser engine (engines/), and its pictures read back as pixels. Everything the
// tests do goes through real input events; everything they check is what the page shows.
import { promises as fs } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { PNG } from "pngjs";
import { serve } from "./serve.mjs";

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The site served on a free port; `options` as serve.mjs's.
export async function startSite(folder, options) {
  const server = await serve(folder, options);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// The policy careful hosts serve their pages under: no script made from strings, no
// inline script or style. The site served under it, with the header that keeps the
// browser from guessing a file's type, and the browser told to report to the host
// whatever the policy refuses (policyReports).
export const strictPolicy =
  "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data: blob:; " +
  "worker-src 'self'; connect-src 'self'; manifest-src 'self'";
export function startStrictSite(folder) {
  return startSite(folder, {
    headers: {
      "Content-Security-Policy": `${strictPolicy}; report-uri /policy-reports`,
      "X-Content-Type-Options": "nosniff",
    },
  });
}
export const policyReports = (server) =>
  server.posts.filter((post) => post.path === "/policy-reports").map((post) => post.body);

// The game in one file, copied alone into a folder of its own, as a player keeps it on
// disk: its file URL, and `remove()` to take the folder away.
export const singleFile = "mojisagashi-single.html";
export async function singleFileAlone(site) {
  const folder = await fs.mkdtemp(path.join(os.tmpdir(), "moji-single-"));
  await fs.copyFile(path.join(site, singleFile), path.join(folder, singleFile));
  return {
    url: pathToFileURL(path.join(folder, singleFile)).href,
    remove: () => fs.rm(folder, { recursive: true, force: true }),
  };
}

// The program's parts in a site folder, in order, and the bytes a host sent of them.
export const programParts = async (folder) =>
  (await fs.readdir(folder)).filter((name) => /^mojisagashi-\d+\.wasm$/.test(name)).sort();
export const programSent = (server) =>
  [...server.sent].reduce((sum, [name, bytes]) => sum + (/^\/mojisagashi-\d+\.wasm$/.test(name) ? bytes : 0), 0);

// The panel along the right edge, in CSS pixels from the page's top right corner: the
// positions of the window's controls on a landscape page.
export const panel = {
  width: 169,
  startButton: { right: 85, y: 33 },
  stageLabel: { right: 160, width: 80, y: 76, height: 26 },
  previousButton: { right: 125, y: 132 },
  nextButton: { right: 46, y: 132 },
  timeLabel: { right: 160, width: 70, y: 160, height: 26 },
  message: { right: 160, width: 152, y: 212, height: 190 },
};

// Opens the game in a new tab of an engine's `session` (engines/) and waits until its
// window has drawn. The tab's console errors and uncaught exceptions are collected.
// `prepare(page)`, where given, runs on Chromium's puppeteer page before it loads.
export async function openGame(session, url, { width = 1280, height = 800, dpr = 1, touch = false, prepare } = {}) {
  const tab = await session.newTab({ width, height, dpr, touch });
  const game = { ...tab, width, height, dpr };
  try {
    if (prepare) await prepare(tab.page);
    await tab.goto(url);
    await untilDrawn(game);
  } catch (error) {
    await tab.close();
    throw error;
  }
  return game;
}

// Until the page has started the game's program.
export async function untilRunning(game, timeout = 60_000) {
  const deadline = Date.now() + timeout;
  while (!(await game.evaluate(() => document.body.dataset.state === "running"))) {
    if (Date.now() > deadline) throw new Error("the game never ran");
    await sleep(250);
  }
}

// Until the page has started the game's program and its window has drawn: the panel's
// colour stands where the page's own background was.
export async function untilDrawn(game) {
  await untilRunning(game);
  await waitFor(game, (image) => image.isPanel(game.width - 20, game.height - 20), 30_000);
}

// The page as a picture: RGBA pixels at device resolution, read by CSS coordinates.
export async function screenshot(game) {
  const png = PNG.sync.read(await game.png());
  return new Picture(png, game.dpr);
}

class Picture {
  constructor(png, dpr) {
    this.width = png.width;
    this.height = png.height;
    this.data = png.data;
    this.dpr = dpr;
  }

  // The pixel at device coordinates.
  pixel(x, y) {
    const i = (Math.round(y) * this.width + Math.round(x)) * 4;
    return [this.data[i], this.data[i + 1], this.data[i + 2]];
  }

  // The pixel at CSS coordinates.
  at(x, y) {
    return this.pixel(x * this.dpr, y * this.dpr);
  }

  isPanel(x, y) {
    const [r, g, b] = this.at(x, y);
    return r === g && g === b && r >= 20 && r <= 32;
  }

  // A region's pixels as a string of bytes, to compare regions of two pictures.
  region({ x, y, width, height }) {
    const rows = [];
    for (let row = Math.round(y * this.dpr); row < Math.round((y + height) * this.dpr); ++row) {
      const start = (row * this.width + Math.round(x * this.dpr)) * 4;
      rows.push(this.data.subarray(start, start + Math.round(width * this.dpr) * 4).toString("base64"));
    }
    return rows.join("|");
  }

  // Device pixels within a CSS rectangle for which `test(r, g, b)` holds.
  count({ x, y, width, height }, test) {
    let n = 0;
    const x0 = Math.round(x * this.dpr);
    const x1 = Math.round((x + width) * this.dpr);
    const y0 = Math.round(y * this.dpr);
    const y1 = Math.round((y + height) * this.dpr);
    for (let row = y0; row < y1; ++row) {
      for (let column = x0; column < x1; ++column) {
        const i = (row * this.width + column) * 4;
        if (test(this.data[i], this.data[i + 1], this.data[i + 2])) ++n;
      }
    }
    return n;
  }

  // The smallest CSS rectangle holding every pixel of `area` for which `test` holds.
  bounds(area, test) {
    let left = Infinity;
    let top = Infinity;
    let right = -Infinity;
    let bottom = -Infinity;
    const x0 = Math.round(area.x * this.dpr);
    const y0 = Math.round(area.y * this.dpr);
    const x1 = Math.round((area.x + area.width) * this.dpr);
    const y1 = Math.round((area.y + area.height) * this.dpr);
    for (let row = y0; row < y1; ++row) {
      for (let column = x0; column < x1; ++column) {
        const i = (row * this.width + column) * 4;
        if (!test(this.data[i], this.data[i + 1], this.data[i + 2])) continue;
        left = Math.min(left, column);
        right = Math.max(right, column);
        top = Math.min(top, row);
        bottom = Math.max(bottom, row);
      }
    }
    if (left > right) return null;
    return {
      x: left / this.dpr,
      y: top / this.dpr,
      width: (right - left + 1) / this.dpr,
      height: (bottom - top + 1) / this.dpr,
    };
  }
}

// What the characters are drawn in: lit grey, and red for the odd one once found.
export const isCharacter = (r, g, b) => r > 40 && Math.abs(r - g) < 12 && Math.abs(g - b) < 12;
export const isRed = (r, g, b) => r > 90 && r > 2 * g && r > 2 * b;

// The 3D view: the page left of the panel (landscape).
export function viewArea(game) {
  return { x: 0, y: 0, width: game.width - panel.width, height: game.height };
}

// The panel as a band along the bottom edge of a portrait page: its top edge, found in
// `picture` where the view's black ends above it, and the centres of its buttons, as the
// window places them from there.
export function bandOf(picture, game) {
  const isBlack = ([r, g, b]) => r < 10 && g < 10 && b < 10;
  let top = game.height - 1;
  while (top > 0 && !isBlack(picture.at(4, top - 1))) --top;
  const across = Math.min(game.width - 16, 560);
  const left = (game.width - across) / 2;
  return {
    top,
    view: { x: 0, y: 0, width: game.width, height: top },
    startButton: { x: left + (across - 80) / 2, y: top + 8 + 24 },
    previousButton: { x: left + 48, y: top + 65 + 20 },
    nextButton: { x: game.width - left - 48, y: top + 65 + 20 },
    // Between Start and the message box: the row of Previous, the stage and Next.
    stepRow: { y: top + 58, height: 58 },
  };
}

// Where the odd character, found in a grid's picture, shows once picked: its column of
// the view. On a page taller than wide the band grows upward for the learner's card
// when the grid is solved, and the grid, whole in the shorter view, moves up in it.
export function oddColumn(odd, view) {
  return { x: odd.rect.x, y: view.y, width: odd.rect.width, height: view.height };
}

// Keeps a picture (a page's PNG, or one read back) under `name` in MOJI_WEB_PICTURES,
// where that names a folder, to look at after the run.
export async function keep(name, picture) {
  const folder = process.env.MOJI_WEB_PICTURES;
  if (!folder) return;
  await fs.mkdir(folder, { recursive: true });
  const png = Buffer.isBuffer(picture) ? picture : PNG.sync.write(picture);
  await fs.writeFile(path.join(folder, `${name}.png`), png);
}

// Takes pictures until `ready(picture)` holds; returns that picture.
export async function waitFor(game, ready, timeout = 15_000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const picture = await screenshot(game);
    if (ready(picture)) return picture;
    if (Date.now() > deadline) throw new Error("the page never showed what was waited for");
    await sleep(250);
  }
}

export function panelPoint(game, control) {
  return { x: game.width - control.right, y: control.y };
}

export function panelRegion(game, region) {
  return { x: game.width - region.right, y: region.y, width: region.width, height: region.height };
}

export async function click(game, control, options) {
  const { x, y } = panelPoint(game, control);
  await game.click(x, y, options);
}

// Clicks Start and waits until a grid of characters shows in `area`.
export async function start(game, area = viewArea(game)) {
  await click(game, panel.startButton);
  return waitFor(game, (picture) => picture.count(area, isCharacter) > 500);
}

// Stage1 played to its find: Start, the odd character of the 4 x 4 grid clicked, and it
// turns red.
export async function playToFind(game, view = viewArea(game)) {
  const grid = await start(game, view);
  const odd = oddCell(grid, view, 4);
  await game.click(odd.x, odd.y);
  await waitFor(game, (p) => p.count(odd.rect, isRed) > 400);
}

// The bar along the bottom edge, open or not: where it lies, the 3D view's black
// background turns into the bar's grey.
export function barShows(picture, game) {
  const strip = { x: 60, y: game.height - 40, width: 200, height: 20 };
  return picture.count(strip, (r, g, b) => r >= 30 && r < 110 && r === g && g === b) > 200 * 20 * 0.6;
}

// The grid's cells, found from the pixels: the characters' bounding box split into
// n x n equal cells. Returns the cell whose picture differs most from the others, with
// the CSS point at its centre.
export function oddCell(picture, area, n) {
  const box = picture.bounds(area, isCharacter);
  if (!box) throw new Error("no grid shows");
  const cellWidth = box.width / n;
  const cellHeight = box.height / n;
  const samples = 24;
  const masks = [];
  for (let row = 0; row < n; ++row) {
    for (let column = 0; column < n; ++column) {
      const mask = [];
      for (let sy = 0; sy < samples; ++sy) {
        for (let sx = 0; sx < samples; ++sx) {
          const [r, g, b] = picture.at(
            box.x + (column + (sx + 0.5) / samples) * cellWidth,
            box.y + (row + (sy + 0.5) / samples) * cellHeight,
          );
          mask.push(isCharacter(r, g, b) ? 1 : 0);
        }
      }
      masks.push({ row, column, mask });
    }
  }
  const distance = (a, b) => a.reduce((sum, bit, i) => sum + (bit !== b[i] ? 1 : 0), 0);
  // Compared with its neighbours only: the camera sees the grid's corners from another
  // angle than its middle, and a character there differs from one across the grid more
  // than the odd character differs from its neighbours.
  const neighbours = (cell) =>
    masks.filter((other) => Math.abs(other.row - cell.row) + Math.abs(other.column - cell.column) === 1);
  let odd = null;
  for (const cell of masks) {
    const near = neighbours(cell);
    cell.score = near.reduce((sum, other) => sum + distance(cell.mask, other.mask), 0) / near.length;
    if (!odd || cell.score > odd.score) odd = cell;
  }
  return {
    ...odd,
    x: box.x + (odd.column + 0.5) * cellWidth,
    y: box.y + (odd.row + 0.5) * cellHeight,
    rect: { x: box.x + odd.column * cellWidth, y: box.y + odd.row * cellHeight, width: cellWidth, height: cellHeight },
  };
}

// A game portal's page on its own origin (http://localhost:PORT/, where the game is on
// 127.0.0.1): a search box, the game's page in a frame beside it, a button after it,
// and enough below them that the portal's page scrolls. `?width=W&height=H` sizes the
// frame (800 x 450 where not given); `&sandbox=FLAGS` sandboxes it with those flags.
export async function startPortal(gameUrl) {
  const server = http.createServer((request, response) => {
    const query = new URL(request.url, "http://localhost").searchParams;
    const width = Number(query.get("width") ?? 800);
    const height = Number(query.get("height") ?? 450);
    const sandbox = query.has("sandbox") ? ` sandbox="${query.get("sandbox")}"` : "";
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-cache" });
    response.end(`<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>A game portal</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
  body { margin: 0; font: 16px sans-serif; background: #f2f2f2; color: #111; }
  #row { display: flex; gap: 16px; align-items: flex-start; padding: 16px; }
  iframe { display: block; flex: none; border: 0; }
  #below { height: 3000px; }
</style></head>
<body>
  <div id="row">
    <label>Search games <input id="search" type="search" autofocus></label>
    <iframe id="frame" title="The game" src="${gameUrl}" width="${width}" height="${height}"${sandbox}></iframe>
    <button id="after" type="button">Next game</button>
  </div>
  <div id="below"></div>
  <script>
    // What the game's frame tells of its keys, where a test records them there.
    window.frameKeyEvents = [];
    addEventListener("message", (event) => {
      if (event.data && event.data.mojiKeyEvent) window.frameKeyEvents.push(event.data.mojiKeyEvent);
    });
  </script>
</body></html>`);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { server, url: `http://localhost:${server.address().port}/` };
}

// Opens a portal's page (startPortal's, sized by `frame`) in a new tab of an engine's
// `session` and waits until the game in its frame has drawn. Gives the tab, with
// `clickBox()` for a click into the portal's search box, and the game in the frame,
// which the other helpers take as they take a game of its own: its pictures, clicks and
// page are the frame's, in the frame's coordinates. `prepare` runs on Chromium's
// puppeteer page before it loads, as openGame's does; `sandbox`, where given, names the
// frame's sandbox flags.
//
// WebKit's driver moves the keyboard's focus into a frame it runs a script in, and not
// back (its page still names its own element as focused): a test of where the focus
// goes clicks the box after such a script, and reads the keys the game saw from the
// portal's page (keyEvents), not the frame's.
export async function openPortal(session, portalUrl, { frame = [800, 450], width = 1280, height = 800, dpr = 1, touch = false, prepare, sandbox } = {}) {
  const tab = await session.newTab({ width, height, dpr, touch });
  try {
    if (prepare) await prepare(tab.page);
    const sandboxed = sandbox === undefined ? "" : `&sandbox=${encodeURIComponent(sandbox)}`;
    await tab.goto(`${portalUrl}?width=${frame[0]}&height=${frame[1]}${sandboxed}`);
    const { game, search } = await framedGame(tab, frame, dpr);
    await untilRunning(game);
    await waitFor(game, (image) => image.isPanel(game.width - 20, game.height - 20), 30_000);
    const clickBox = () => tab.click(search.x + search.width / 2, search.y + search.height / 2);
    return { ...tab, game, clickBox };
  } catch (error) {
    await tab.close();
    throw error;
  }
}

// The game in the frame of a portal's page open in `tab` (openPortal's), as the other
// helpers take a game, and where the portal's search box lies.
export async function framedGame(tab, frame = [800, 450], dpr = 1) {
  const [box, search] = await tab.evaluate(() =>
    ["frame", "search"].map((id) => {
      const rect = document.getElementById(id).getBoundingClientRect();
      return { x: rect.x, y: rect.y, width: rect.width, height: rect.height };
    }),
  );
  const game = {
    width: frame[0],
    height: frame[1],
    dpr,
    box,
    png: async () => crop(await tab.png(), box, dpr),
    click: (x, y, options) => tab.click(box.x + x, box.y + y, options),
    press: (key) => tab.press(key),
    evaluate: (fn, ...args) => tab.evaluateInFrame(fn, ...args),
    // The keys the game's page told the portal of (recordKeys), in the order it saw them.
    toldKeys: () =>
      tab.evaluate(() => {
        const told = window.frameKeyEvents;
        window.frameKeyEvents = [];
        return told;
      }),
  };
  return { game, search };
}

// The errors Chromium itself logs for the game's frame, whose address starts with
// `gameUrl`, in a portal's page open in `tab` (openPortal's), on the page's conduct
// (such as an attempt to cancel a touch that cannot be): puppeteer passes on a frame's
// console but not these, which the frame's own target tells.
export async function frameLog(tab, gameUrl) {
  const target = await tab.page.browser().waitForTarget((t) => t.url().startsWith(gameUrl));
  const session = await target.createCDPSession();
  const errors = [];
  session.on("Log.entryAdded", ({ entry }) => {
    if (entry.level === "error") errors.push(entry.text);
  });
  // Told also what was logged before.
  await session.send("Log.enable");
  return { errors, close: () => session.detach() };
}

// The part of a PNG within a CSS rectangle, as a PNG.
function crop(png, { x, y, width, height }, dpr) {
  const whole = PNG.sync.read(png);
  const part = new PNG({ width: Math.round(width * dpr), height: Math.round(height * dpr) });
  PNG.bitblt(whole, part, Math.round(x * dpr), Math.round(y * dpr), part.width, part.height, 0, 0);
  return PNG.sync.write(part);
}

// Keeps every keydown and keyup of the game's page, seen before any of the page's own
// listeners; keyEvents(game) then tells each as "type key prevented", once all
// listeners have had it. In a portal's frame the game's page tells the portal's too.
export async function recordKeys(game) {
  await game.evaluate(() => {
    window.mojiKeyEvents = [];
    const told = (event) => `${event.type} ${event.key === " " ? "Space" : event.key} ${event.defaultPrevented}`;
    for (const type of ["keydown", "keyup"]) {
      addEventListener(
        type,
        (event) => {
          window.mojiKeyEvents.push(event);
          if (window.parent !== window) setTimeout(() => window.parent.postMessage({ mojiKeyEvent: told(event) }, "*"));
        },
        true,
      );
    }
  });
}

export async function keyEvents(game) {
  if (game.toldKeys) {
    // The frame's messages take a moment to cross to the portal's page.
    await sleep(200);
    return game.toldKeys();
  }
  return game.evaluate(() => {
    const told = window.mojiKeyEvents.map((event) => `${event.type} ${event.key === " " ? "Space" : event.key} ${event.defaultPrevented}`);
    window.mojiKeyEvents = [];
    return told;
  });
}
