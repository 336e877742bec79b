// The game's page at the shapes players and portals give it, in Debian's headless
// Chromium at a device pixel ratio of 1: phones and tablets (touch, real taps) both
// ways up, desktop windows from 1:1 to 32:9, and the frames portals put the game in.
// Everything is read from the page's pixels: where the panel goes, that nothing runs
// past the page's edges, that fingers get buttons a fingertip hits, that a spinning
// and a tumbling grid stay whole in the view in every frame, and that the odd character
// is found. Then a portal's frame goes full screen and back with a stage running.
// MOJI_WEB_PICTURES, where set, names a folder that keeps the pictures to look at.
import assert from "node:assert/strict";
import http from "node:http";
import { after, before, describe, it } from "node:test";
import { bandOf, isCharacter, isRed, keep, oddCell, oddColumn, openGame, screenshot, sleep, startSite, waitFor } from "./game.mjs";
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

// The colours the window draws its panel in.
const grey = (value) => (r, g, b) => r === value && g === value && b === value;
// #808080: the outline of the panel and of the message box in it.
const isOutline = grey(128);
// #1A1A1A: the panel's own ground.
const isGround = grey(26);
// The words, white.
const isInk = (r, g, b) => Math.min(r, g, b) > 160;
// Anything drawn on the 3D view's black, however dark a character's side is shaded.
const isDrawn = (r, g, b) => Math.max(r, g, b) > 12;

const PanelWidth = 169;
const inset = (area, by) => ({ x: area.x + by, y: area.y + by, width: area.width - 2 * by, height: area.height - 2 * by });
const right = (area) => area.x + area.width;
const bottom = (area) => area.y + area.height;
const centre = (area) => ({ x: area.x + area.width / 2, y: area.y + area.height / 2 });
const show = (area) => `${area.x},${area.y} ${area.width} x ${area.height}`;

// Where the window put its panel for the page's shape: a band along the bottom edge
// where the page is taller than wide, else 169 px along the right edge; the 3D view has
// the rest. The band begins where the view's black ends.
function arrangementOf(picture, game) {
  if (game.height > game.width) {
    const { top } = bandOf(picture, game);
    return {
      band: true,
      panel: { x: 0, y: top, width: game.width, height: game.height - top },
      view: { x: 0, y: 0, width: game.width, height: top },
    };
  }
  return {
    band: false,
    panel: { x: game.width - PanelWidth, y: 0, width: PanelWidth, height: game.height },
    view: { x: 0, y: 0, width: game.width - PanelWidth, height: game.height },
  };
}

// How many pixels of a one-pixel line hold `test`.
function lineCount(picture, from, to, test) {
  const area = { x: from.x, y: from.y, width: to.x - from.x + 1, height: to.y - from.y + 1 };
  return { count: picture.count(area, test), length: area.width * area.height };
}

// Each of a rectangle's four sides drawn whole in `test`'s colour: the sides that are not.
function missingSides(picture, box, test) {
  const x1 = right(box) - 1;
  const y1 = bottom(box) - 1;
  const sides = {
    top: [{ x: box.x, y: box.y }, { x: x1, y: box.y }],
    bottom: [{ x: box.x, y: y1 }, { x: x1, y: y1 }],
    left: [{ x: box.x, y: box.y }, { x: box.x, y: y1 }],
    right: [{ x: x1, y: box.y }, { x: x1, y: y1 }],
  };
  return Object.entries(sides)
    .map(([side, [from, to]]) => ({ side, ...lineCount(picture, from, to, test) }))
    .filter(({ count, length }) => count !== length)
    .map(({ side, count, length }) => `${side} ${count} of ${length}`);
}

// The message box: the rectangle outlined in #808080 inside the panel's own outline,
// found from its long top and bottom sides. Null where it shows fewer than two.
function messageBoxOf(picture, panel) {
  const inner = inset(panel, 1);
  const sides = [];
  for (let y = inner.y; y < bottom(inner); ++y) {
    let run = 0;
    for (let x = inner.x; x <= right(inner); ++x) {
      if (x < right(inner) && isOutline(...picture.at(x, y))) {
        ++run;
        continue;
      }
      if (run >= 60) sides.push({ y, left: x - run, right: x });
      run = 0;
    }
  }
  if (sides.length < 2) return null;
  const [top, last] = [sides[0], sides.at(-1)];
  return { x: top.left, y: top.y, width: top.right - top.left, height: last.y - top.y + 1, sides };
}

// The panel's buttons, measured from their drawn frames and fills: the solid blocks of
// colour other than the panel's ground, in reading order. Words and the message box's
// outline are no such blocks.
function buttonsOf(picture, panel) {
  const area = inset(panel, 1);
  const { width, height } = area;
  const seen = new Uint8Array(width * height);
  const blocks = [];
  for (let start = 0; start < seen.length; ++start) {
    if (seen[start]) continue;
    seen[start] = 1;
    if (isGround(...picture.at(area.x + (start % width), area.y + Math.floor(start / width)))) continue;
    let [left, top, right, low, count] = [Infinity, Infinity, -1, -1, 0];
    const queue = [start];
    while (queue.length > 0) {
      const here = queue.pop();
      const x = here % width;
      const y = Math.floor(here / width);
      ++count;
      left = Math.min(left, x);
      right = Math.max(right, x);
      top = Math.min(top, y);
      low = Math.max(low, y);
      for (const [nx, ny] of [[x - 1, y], [x + 1, y], [x, y - 1], [x, y + 1]]) {
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        const next = ny * width + nx;
        if (seen[next]) continue;
        seen[next] = 1;
        if (!isGround(...picture.at(area.x + nx, area.y + ny))) queue.push(next);
      }
    }
    const box = { x: area.x + left, y: area.y + top, width: right - left + 1, height: low - top + 1 };
    if (box.width >= 30 && box.height >= 30 && count >= 0.9 * box.width * box.height) blocks.push(box);
  }
  return blocks.sort((a, b) => a.y - b.y || a.x - b.x);
}

// The stage's name: between Start and Previous in the side panel (the seconds may share
// its row, at its right), between Previous and Next in the band.
function stageNameArea(arrangement, [start, previous, next]) {
  if (arrangement.band) return { x: right(previous) + 1, y: previous.y, width: next.x - right(previous) - 2, height: previous.height };
  return { x: previous.x, y: bottom(start) + 1, width: 90, height: previous.y - bottom(start) - 2 };
}

// What holds at every moment, whatever the panel shows: its outline whole along the
// page's edges, the message box whole inside it a few pixels from the page's edges,
// with its words clear of its outline, no words at the page's bottom edge, and the
// buttons whole inside the page. Returns the buttons.
function verifyWhole(picture, game, arrangement, when) {
  const { panel } = arrangement;
  const what = `${game.width} x ${game.height}, ${when}`;
  const box = messageBoxOf(picture, panel);
  assert.ok(box, `${what}: the message box shows whole, its top and bottom sides within the panel ${show(panel)}`);
  assert.equal(box.sides.length, 2, `${what}: the message box is one rectangle (${box.sides.map((s) => s.y).join(", ")})`);
  assert.deepEqual(missingSides(picture, box, isOutline), [], `${what}: the message box's sides at ${show(box)}`);
  assert.deepEqual(missingSides(picture, panel, isOutline), [], `${what}: the panel's outline at ${show(panel)}`);
  const clearOfEdges = Math.min(box.x, box.y, game.width - right(box), game.height - bottom(box));
  assert.ok(clearOfEdges >= 4, `${what}: the message box ${show(box)} comes ${clearOfEdges} px from the page's edge`);
  const words = picture.bounds(inset(box, 1), isInk);
  assert.ok(words, `${what}: the message box shows words`);
  const clearOfOutline = Math.min(words.x - box.x, words.y - box.y, right(box) - right(words), bottom(box) - bottom(words)) - 1;
  assert.ok(clearOfOutline >= 3, `${what}: the words ${show(words)} come ${clearOfOutline} px from the message box's outline`);
  const ink = picture.bounds(panel, isInk);
  assert.ok(game.height - bottom(ink) >= 4, `${what}: the panel's words reach down to ${bottom(ink)} of ${game.height}`);

  const buttons = buttonsOf(picture, panel);
  assert.equal(buttons.length, 3, `${what}: Start, Previous and Next show (${buttons.map(show).join("; ")})`);
  for (const button of buttons) {
    const clear = Math.min(button.x, button.y, game.width - right(button), game.height - bottom(button));
    assert.ok(clear >= 4, `${what}: the button at ${show(button)} comes ${clear} px from the page's edge`);
    if (game.touch) assert.ok(button.width >= 44 && button.height >= 44, `${what}: the button ${show(button)} is a fingertip's`);
  }
  // Fingers get their buttons 8 apart; a mouse the designed 7 between Previous and Next.
  for (const [a, b] of [[0, 1], [0, 2], [1, 2]]) {
    const [one, other] = [buttons[a], buttons[b]];
    const apart = Math.max(other.x - right(one), one.x - right(other), other.y - bottom(one), one.y - bottom(other));
    assert.ok(apart >= (game.touch ? 8 : 7), `${what}: the buttons ${show(one)} and ${show(other)} are ${apart} px apart`);
  }
  return buttons;
}

// A tap on a touch screen, a click elsewhere.
async function press(game, { x, y }) {
  if (game.touch) await game.page.touchscreen.tap(x, y);
  else await game.page.mouse.click(x, y);
}

async function pressTimes(game, button, times) {
  for (let i = 0; i < times; ++i) await press(game, centre(button));
}

// The grid shows whole in the view, in its middle.
function verifyGridCentred(picture, view, what) {
  const grid = picture.bounds(view, isDrawn);
  assert.ok(grid, `${what}: a grid shows`);
  assert.ok(grid.x > view.x && grid.y > view.y && right(grid) < right(view) && bottom(grid) < bottom(view),
    `${what}: the grid ${show(grid)} lies inside the view ${show(view)}`);
  const [g, v] = [centre(grid), centre(view)];
  assert.ok(Math.abs(g.x - v.x) <= view.width * 0.05 && Math.abs(g.y - v.y) <= view.height * 0.05,
    `${what}: the grid's middle ${g.x},${g.y} is the view's ${v.x},${v.y}`);
  return grid;
}

// Frames of a turning grid over several seconds: in none of them does anything drawn
// reach the view's first or last column or row. Keeps the first frame at fault, or else
// the first, as `name`, and returns it.
async function verifyTurningInView(game, view, stage, name) {
  const faults = [];
  const pictures = [];
  let kept = null;
  for (let frame = 0; frame < 12; ++frame) {
    if (frame > 0) await sleep(300);
    const picture = await screenshot(game);
    const drawn = picture.bounds(view, isDrawn);
    pictures.push(picture.region(view));
    const inside = drawn && drawn.x > view.x && drawn.y > view.y && right(drawn) < right(view) && bottom(drawn) < bottom(view);
    if (!inside) faults.push(`frame ${frame + 1}: ${drawn ? show(drawn) : "nothing drawn"}`);
    if (frame === 0 || (!inside && faults.length === 1)) kept = picture;
  }
  await keep(name, kept);
  assert.deepEqual(faults, [], `${game.width} x ${game.height}, ${stage}: the grid reaches the view ${show(view)}'s edge`);
  assert.ok(new Set(pictures).size > 1, `${stage}: the grid turns`);
  return kept;
}

// Phones and tablets (touch) both ways up, desktop windows, and portals' frames (mouse).
const shapes = [
  ["9:32 phone upright", 360, 1280, true],
  ["9:21 phone upright", 360, 840, true],
  ["phone upright", 390, 844, true],
  ["phone on its side", 844, 390, true],
  ["9:16 small phone upright", 360, 640, true],
  ["small phone on its side", 640, 360, true],
  ["3:4 tablet upright", 768, 1024, true],
  ["4:3 tablet on its side", 1024, 768, true],
  ["16:9 desktop", 1920, 1080, false],
  ["21:9 desktop", 2560, 1080, false],
  ["32:9 desktop", 3840, 1080, false],
  ["32:9 strip", 1280, 360, false],
  ["short desktop window", 900, 400, false],
  ["1:1 window", 600, 600, false],
  ["1:1 small frame", 320, 320, false],
  ["square window", 700, 700, false],
  ["tall narrow desktop window", 500, 1000, false],
  ["portal frame", 480, 270, false],
  ["portal frame", 640, 360, false],
  ["portal frame", 800, 450, false],
];

describe("the page at every shape", () => {
  for (const [name, width, height, touch] of shapes) {
    it(`${name}, ${width} x ${height}${touch ? ", touch" : ""}: lays out whole, plays, and holds turning grids in view`, async () => {
      const game = await openGame(chromium, url, { width, height, touch });
      Object.assign(game, { touch });
      const file = `${width}x${height}${touch ? "-touch" : ""}`;
      try {
        const loaded = await screenshot(game);
        await keep(`${file}-loaded`, loaded);
        const arrangement = arrangementOf(loaded, game);
        const { view, panel } = arrangement;
        assert.equal(loaded.count(view, isDrawn), 0, "the view is black before Start");
        if (arrangement.band) {
          assert.ok(panel.height < height / 3, `the band is ${panel.height} px tall`);
        }
        const buttons = verifyWhole(loaded, game, arrangement, "loaded");
        const [startButton, previous, next] = buttons;
        const stageName = stageNameArea(arrangement, buttons);
        const stage1 = loaded.region(stageName);

        // Stage1: a still 4 x 4 grid, whose odd character is found from the picture.
        await press(game, centre(startButton));
        const shown = await waitFor(game, (p) => p.count(view, isCharacter) > 500);
        await keep(`${file}-started`, shown);
        verifyGridCentred(shown, view, "Stage1");
        verifyWhole(shown, game, arrangement, "Stage1 running");
        const odd = oddCell(shown, view, 4);
        await press(game, odd);
        const found = await waitFor(game, (p) => p.count(oddColumn(odd, view), isRed) > 30);
        // Only the odd character turns red: its red fits one cell. On a page taller than
        // wide the band has grown upward for the learner's card, whose odd character is
        // red too.
        const solvedArrangement = arrangementOf(found, game);
        const red = found.bounds(solvedArrangement.view, isRed);
        assert.ok(red.width <= 1.25 * odd.rect.width && red.height <= 1.25 * odd.rect.height,
          `red over ${show(red)}, a cell ${show(odd.rect)}`);
        verifyWhole(found, game, solvedArrangement, "Stage1 solved");

        // Stage24 spins a 3 x 3 grid of 戌, whose strokes reach its box's corners; 23
        // steps on. Back to Stage1 by as many steps, its name shows that each counted.
        await pressTimes(game, next, 23);
        await press(game, centre(startButton));
        await waitFor(game, (p) => p.count(view, isCharacter) > 200 && p.region(stageName) !== stage1);
        const spinning = await verifyTurningInView(game, view, "Stage24", `${file}-stage24`);
        verifyWhole(spinning, game, arrangement, "Stage24 running");
        await press(game, centre(startButton));  // gives up
        await waitFor(game, (p) => p.count(view, isDrawn) === 0);
        await pressTimes(game, previous, 23);
        await waitFor(game, (p) => p.region(stageName) === stage1, 5000).catch(() => assert.fail("23 steps back reach Stage1"));

        // Stage63 tumbles a 4 x 4 grid of 戌: Previous from Stage1 wraps to Stage65.
        await pressTimes(game, previous, 3);
        await press(game, centre(startButton));
        await waitFor(game, (p) => p.count(view, isCharacter) > 200 && p.region(stageName) !== stage1);
        await verifyTurningInView(game, view, "Stage63", `${file}-stage63`);
        await press(game, centre(startButton));
        await waitFor(game, (p) => p.count(view, isDrawn) === 0);
        await pressTimes(game, next, 3);
        await waitFor(game, (p) => p.region(stageName) === stage1, 5000).catch(() => assert.fail("3 steps on reach Stage1"));

        assert.deepEqual(await game.consoleErrors(), [], "the console shows no errors");
      } finally {
        await game.close();
      }
    });
  }
});

// A game portal's page on another origin than the game's (localhost against the game's
// 127.0.0.1): the game in an iframe `frame` big, allowed full screen, and a button of the
// portal's own that puts the frame in full screen, as portals offer.
async function servePortal(gameUrl, frame) {
  const page = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>A portal</title>
<style>
  body { margin: 0; background: #f2f2f2; font: 16px sans-serif; }
  iframe { position: absolute; left: ${frame.x}px; top: ${frame.y}px; border: 0; }
  #full { position: absolute; left: ${frame.x}px; top: ${frame.y + frame.height + 16}px; }
</style></head>
<body>
  <iframe src="${gameUrl}" width="${frame.width}" height="${frame.height}" allow="fullscreen"></iframe>
  <button id="full" type="button">Full screen</button>
  <script>
    document.getElementById("full").addEventListener("click", () => document.querySelector("iframe").requestFullscreen());
  </script>
</body></html>`;
  const portal = http.createServer((request, response) => {
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-cache" });
    response.end(page);
  });
  await new Promise((resolve) => portal.listen(0, "127.0.0.1", resolve));
  return { server: portal, url: `http://localhost:${portal.address().port}/` };
}

describe("a portal's frame in full screen", () => {
  it("follows the frame into full screen and back with a stage running, and the same grid plays on", async () => {
    const frame = { x: 40, y: 40, width: 800, height: 450 };
    const screen = { width: 1280, height: 720 };
    const portal = await servePortal(url, frame);
    const tab = await chromium.newTab(screen);
    const { page } = tab;
    // The game's pictures, read where it shows: in its frame, or over the whole screen.
    const framed = { ...frame, dpr: 1, touch: false, page, png: () => page.screenshot({ type: "png", clip: frame }) };
    const full = { x: 0, y: 0, ...screen, dpr: 1, touch: false, page, png: () => page.screenshot({ type: "png" }) };
    const clickIn = (game, { x, y }) => page.mouse.click(game.x + x, game.y + y);
    // Until the game shows its panel where the arrangement for `game`'s size puts it.
    const arranged = (game) => (p) => missingSides(p, arrangementOf(p, game).panel, isOutline).length === 0;
    try {
      await page.goto(portal.url);
      const game = await page.waitForFrame((f) => f.url().startsWith(url), { timeout: 30_000 });
      await game.waitForFunction(() => document.body.dataset.state === "running", { timeout: 60_000 });
      const loaded = await waitFor(framed, (p) => p.isPanel(frame.width - 20, frame.height - 20) && arranged(framed)(p), 30_000);
      const inFrame = arrangementOf(loaded, framed);
      const [startButton] = verifyWhole(loaded, framed, inFrame, "in the portal's frame");
      await clickIn(framed, centre(startButton));
      const shown = await waitFor(framed, (p) => p.count(inFrame.view, isCharacter) > 500);
      verifyGridCentred(shown, inFrame.view, "in the frame");
      const odd = oddCell(shown, inFrame.view, 4);

      await page.click("#full");
      await page.waitForFunction(() => document.fullscreenElement?.tagName === "IFRAME", { timeout: 10_000 });
      const whole = await waitFor(full, (p) => arranged(full)(p) && p.count(arrangementOf(p, full).view, isCharacter) > 500);
      await keep("portal-full-screen", whole);
      const onScreen = arrangementOf(whole, full);
      verifyWhole(whole, full, onScreen, "the frame in full screen");
      verifyGridCentred(whole, onScreen.view, "in full screen");
      const there = oddCell(whole, onScreen.view, 4);
      assert.deepEqual([there.row, there.column], [odd.row, odd.column], "the same grid, in full screen");
      // The seconds count on: the panel changes with nothing touched.
      await sleep(1500);
      assert.notEqual((await screenshot(full)).region(onScreen.panel), whole.region(onScreen.panel), "the seconds count on");

      await page.evaluate(() => document.exitFullscreen());
      await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 10_000 });
      const back = await waitFor(framed, (p) => arranged(framed)(p) && p.count(inFrame.view, isCharacter) > 500);
      await keep("portal-back-in-frame", back);
      verifyWhole(back, framed, inFrame, "back in the frame");
      verifyGridCentred(back, inFrame.view, "back in the frame");
      const again = oddCell(back, inFrame.view, 4);
      assert.deepEqual([again.row, again.column], [odd.row, odd.column], "the same grid, back in the frame");
      await clickIn(framed, again);
      const found = await waitFor(framed, (p) => p.count(again.rect, isRed) > 30);
      assert.equal(found.count(inFrame.view, isRed), found.count(inset(again.rect, -again.rect.width / 4), isRed));
      // The game's frame, of another origin, tells its console messages through the portal's tab.
      assert.deepEqual(await tab.consoleErrors(), [], "neither the portal's console nor the game's shows errors");
    } finally {
      await tab.close();
      portal.server.close();
    }
  });
});
