// The learner's card after a solve, in Debian's headless Chromium: on a phone held
// upright, played by touch, and in a desktop window, played with the mouse. Read from
// the page's pixels: once the odd character is found, the card shows the stage's two
// characters as the game's own font draws them, the common one white and the odd one
// red, above the band's controls or below the side panel's message box, with the
// solved grid whole in the view; Start takes it away and puts the panel back.
// MOJI_WEB_PICTURES, where set, names a folder that keeps the pictures to look at.
import assert from "node:assert/strict";
import { promises as fs } from "node:fs";
import { after, before, describe, it } from "node:test";
import { bandOf, isCharacter, isRed, keep, oddCell, openGame, panel, screenshot, startSite, waitFor } from "./game.mjs";
import { launch } from "./engines/chromium.mjs";

const site = process.env.MOJI_WEB_SITE;
if (!site) throw new Error("MOJI_WEB_SITE names the site folder to test (scripts/test-web.sh sets it)");
// The font the game carries, to draw the characters the card should show.
const fontFile = process.env.MOJI_WEB_FONT;
if (!fontFile) throw new Error("MOJI_WEB_FONT names the game's embedded font (scripts/test-web.sh sets it)");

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

// A character's shape, size apart: how much of each cell of a Cells x Cells grid laid
// over its ink is ink.
const Cells = 12;
function shapeOf(isInk, box) {
  const shape = new Array(Cells * Cells).fill(0);
  const counts = new Array(Cells * Cells).fill(0);
  for (let y = 0; y < box.height; ++y) {
    for (let x = 0; x < box.width; ++x) {
      const cell = Math.min(Cells - 1, Math.floor((y * Cells) / box.height)) * Cells +
        Math.min(Cells - 1, Math.floor((x * Cells) / box.width));
      counts[cell] += 1;
      shape[cell] += isInk(box.x + x, box.y + y) ? 1 : 0;
    }
  }
  return shape.map((ink, i) => (counts[i] ? ink / counts[i] : 0));
}
const distance = (a, b) => a.reduce((sum, value, i) => sum + Math.abs(value - b[i]), 0);

// The shapes of `characters` as the game's font draws them, at 96 px, in the page.
async function fontsOwnShapes(game, characters) {
  const font = (await fs.readFile(fontFile)).toString("base64");
  const drawn = await game.page.evaluate(
    async (font, characters, size) => {
      const bytes = Uint8Array.from(atob(font), (c) => c.charCodeAt(0));
      const face = new FontFace("CardTestFont", bytes);
      await face.load();
      document.fonts.add(face);
      const canvas = new OffscreenCanvas(size * 2, size * 2);
      const context = canvas.getContext("2d", { willReadFrequently: true });
      return characters.map((character) => {
        context.fillStyle = "black";
        context.fillRect(0, 0, size * 2, size * 2);
        context.fillStyle = "white";
        context.font = `${size}px CardTestFont`;
        context.fillText(character, size / 2, size * 1.4);
        return Array.from(context.getImageData(0, 0, size * 2, size * 2).data.filter((_, i) => i % 4 === 0));
      });
    },
    font,
    characters,
    96,
  );
  return drawn.map((reds) => {
    const side = 192;
    const isInk = (x, y) => reds[y * side + x] > 110;
    let box = null;
    for (let y = 0; y < side; ++y) {
      for (let x = 0; x < side; ++x) {
        if (!isInk(x, y)) continue;
        box = box ?? { left: x, right: x, top: y, bottom: y };
        box.left = Math.min(box.left, x);
        box.right = Math.max(box.right, x);
        box.top = Math.min(box.top, y);
        box.bottom = Math.max(box.bottom, y);
      }
    }
    return shapeOf(isInk, { x: box.left, y: box.top, width: box.right - box.left + 1, height: box.bottom - box.top + 1 });
  });
}

// The shape a glyph of the card shows, inside `box` (CSS pixels at a ratio of 1).
function drawnShape(picture, box, isInk) {
  const ink = picture.bounds(box, isInk);
  assert.ok(ink, "the card shows a character there");
  return shapeOf((x, y) => isInk(...picture.at(x, y)), ink);
}

// The first run of rows in `box` that holds ink, ending where no ink follows for `gap`
// rows: a character of the card, whose strokes leave narrower gaps than that.
function firstInkRows(picture, box, isInk, gap) {
  let top = null;
  let last = null;
  for (let y = box.y; y < box.y + box.height; ++y) {
    let ink = false;
    for (let x = box.x; x < box.x + box.width && !ink; ++x) ink = isInk(...picture.at(x, y));
    if (ink) {
      top ??= y;
      last = y;
    } else if (last !== null && y - last >= gap) {
      break;
    }
  }
  return top === null ? null : { x: box.x, y: top, width: box.width, height: last - top + 1 };
}

// The card's characters read from `picture`: the red one, the odd character, and the
// white one before it, the common one: on its left where the card is wide; above it,
// both centred in the column and each above its words, where the card stacks them; at
// the left of its words, above the odd one, where the card is short of room. Inside the
// card's grey outline, which would read as white.
function cardGlyphs(picture, card) {
  const odd = picture.bounds(card, isRed);
  assert.ok(odd, "the card shows the odd character in red");
  const isWhite = (r, g, b) => Math.min(r, g, b) > 110;
  const sideBySide = odd.x > card.x + card.width / 2;
  const stacked = !sideBySide && odd.x > card.x + card.width / 4;
  let before;
  if (sideBySide) {
    before = { x: card.x + 3, y: odd.y - 4, width: odd.x - card.x - 5, height: odd.height + 8 };
  } else if (stacked) {
    const column = { x: odd.x - 8, y: card.y + 3, width: odd.width + 16, height: odd.y - card.y - 7 };
    before = firstInkRows(picture, column, isWhite, 5);
    assert.ok(before, "the card shows the common character above the odd one");
  } else {
    before = { x: card.x + 3, y: card.y + 3, width: odd.x + odd.width + 3 - card.x - 3, height: odd.y - card.y - 7 };
  }
  return {
    common: drawnShape(picture, before, isWhite),
    odd: drawnShape(picture, odd, isRed),
  };
}

// Reads the two characters off the card and tells whether each is the font's `expected`
// character rather than its look-alike.
async function verifyCard(game, picture, card, [common, odd]) {
  const [ownCommon, ownOdd] = await fontsOwnShapes(game, [common, odd]);
  const shown = cardGlyphs(picture, card);
  const commonRight = distance(shown.common, ownCommon);
  const commonWrong = distance(shown.common, ownOdd);
  const oddRight = distance(shown.odd, ownOdd);
  const oddWrong = distance(shown.odd, ownCommon);
  assert.ok(commonRight < commonWrong, `the common character reads ${commonRight} off ${common}, ${commonWrong} off ${odd}`);
  assert.ok(oddRight < oddWrong, `the odd character reads ${oddRight} off ${odd}, ${oddWrong} off ${common}`);
}

describe("the learner's card", () => {
  it("on a phone held upright: above the band's controls, which stay where they were", async () => {
    const game = await openGame(chromium, url, { width: 390, height: 844, touch: true });
    try {
      const { page } = game;
      const idle = await screenshot(game);
      const band = bandOf(idle, game);
      await page.touchscreen.tap(band.startButton.x, band.startButton.y);
      const shown = await waitFor(game, (p) => p.count(band.view, isCharacter) > 500);
      const odd = oddCell(shown, band.view, 4);
      await page.touchscreen.tap(odd.x, odd.y);
      // The band grows upward by the card, red with the odd character.
      const solved = await waitFor(game, (p) => bandOf(p, game).top < band.top - 60);
      await keep("card-phone", await game.png());
      const grown = bandOf(solved, game);
      const card = { x: 8, y: grown.top + 8, width: game.width - 16, height: band.top - grown.top - 8 };
      await verifyCard(game, solved, card, ["あ", "お"]);
      // Start stands where it stood, and the solved grid shows whole in the smaller view.
      const start = { x: band.startButton.x - 40, y: band.startButton.y - 10, width: 80, height: 20 };
      assert.deepEqual(solved.bounds(start, (r, g, b) => r > 200 && g > 200 && b > 200),
        idle.bounds(start, (r, g, b) => r > 200 && g > 200 && b > 200), "Start's caption stays put");
      const grid = solved.bounds(grown.view, (r, g, b) => Math.max(r, g, b) > 12);
      assert.ok(grid.y > 0 && grid.y + grid.height < grown.top && grid.x > 0 && grid.x + grid.width < game.width,
        `the grid spans ${JSON.stringify(grid)} in a view ${grown.top} tall`);
      assert.ok(solved.count(grown.view, isRed) > 300, "the odd character in the grid is red");

      // Start: a new grid, the card gone, the band as it was.
      await page.touchscreen.tap(band.startButton.x, band.startButton.y);
      const again = await waitFor(game, (p) => bandOf(p, game).top === band.top && p.count(band.view, isRed) === 0);
      assert.equal(again.count({ x: 0, y: band.top, width: game.width, height: game.height - band.top }, isRed), 0);
    } finally {
      await game.close();
    }
  });

  it("in a desktop window: below the side panel's message box", async () => {
    const game = await openGame(chromium, url, { width: 1280, height: 800 });
    try {
      const { page } = game;
      const x = (control) => game.width - control.right;
      // Stage7: 積 and 績.
      for (let step = 0; step < 6; ++step) await page.mouse.click(x(panel.nextButton), panel.nextButton.y);
      await page.mouse.click(x(panel.startButton), panel.startButton.y);
      const view = { x: 0, y: 0, width: game.width - panel.width, height: game.height };
      const shown = await waitFor(game, (p) => p.count(view, isCharacter) > 500);
      const odd = oddCell(shown, view, 4);
      await page.mouse.click(odd.x, odd.y);
      const card = { x: game.width - 161, y: 417, width: 153, height: game.height - 417 - 8 };
      const solved = await waitFor(game, (p) => p.count(card, isRed) > 100);
      await keep("card-desktop", await game.png());
      await verifyCard(game, solved, card, ["積", "績"]);
      // Nothing of the card reaches up into the message box, which ends at 409.
      assert.equal(solved.count({ x: card.x, y: 410, width: card.width, height: 6 }, isRed), 0);

      await page.mouse.click(x(panel.startButton), panel.startButton.y);
      await waitFor(game, (p) => p.count(card, (r, g, b) => Math.max(r, g, b) > 40) === 0);
    } finally {
      await game.close();
    }
  });
});
