// What the browser tests share: the site served on 127.0.0.1, the game opened in a tab
// of a browser engine (engines/), and its pictures read back as pixels. Everything the
// tests do goes through real input events; everything they check is what the page shows.
import { PNG } from "pngjs";
import { serve } from "./serve.mjs";

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The site served on a free port; `options` as serve.mjs's.
export async function startSite(folder, options) {
  const server = await serve(folder, options);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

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
    await untilRunning(game);
    // Drawn once the panel's colour stands where the page's own background was.
    await waitFor(game, (image) => image.isPanel(width - 20, height - 20), 30_000);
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
