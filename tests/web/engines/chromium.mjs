// Debian's Chromium, headless, with WebGL 2 on SwiftShader, driven by puppeteer over
// the DevTools protocol.
import puppeteer from "puppeteer-core";
import { puppeteerTab } from "./puppeteer-tab.mjs";

// Without the background traffic a closed network refuses.
const chromiumArgs = [
  "--no-sandbox",
  "--enable-unsafe-swiftshader",
  "--use-angle=swiftshader",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-default-apps",
];

export async function launch(extraArgs = []) {
  const browser = await puppeteer.launch({
    executablePath: process.env.MOJI_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: [...chromiumArgs, ...extraArgs],
  });
  return {
    name: "Chromium",
    browser,
    newTab: (size) => puppeteerTab(browser, size),
    close: () => browser.close(),
  };
}
