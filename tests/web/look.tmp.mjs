import { startSite, launch, openGame, sleep, bandOf, screenshot } from "./game.mjs";
const { server, url } = await startSite(process.env.MOJI_WEB_SITE);
const browser = await launch();
for (const [w, h] of [[390, 844], [844, 390]]) {
  const game = await openGame(browser, url, { width: w, height: h, dpr: 3, touch: true });
  const p = game.page;
  await p.screenshot({ path: `/tmp/web-${w}-0.png` });
  if (h > w) {
    const band = bandOf(await screenshot(game), game);
    await p.touchscreen.tap(band.startButton.x, band.startButton.y);
  } else {
    await p.touchscreen.tap(w - 85, 33);
  }
  await sleep(2500);
  await p.screenshot({ path: `/tmp/web-${w}-1.png` });
  await p.touchscreen.touchStart(w / 2, h - 8);
  for (let to = h - 28; to >= h - 300; to -= 20) await p.touchscreen.touchMove(w / 2, to);
  await p.touchscreen.touchEnd();
  await sleep(1000);
  await p.screenshot({ path: `/tmp/web-${w}-2.png` });
  console.log(w, h, game.errors);
  await p.close();
}
await browser.close(); server.close();
