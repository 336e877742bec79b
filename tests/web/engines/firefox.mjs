// Debian's Firefox ESR, driven by puppeteer over WebDriver BiDi. It needs a display
// (xvfb-run): headless, it offers no WebGL 2 here.
import puppeteer from "puppeteer-core";
import { needDisplay } from "./display.mjs";
import { puppeteerTab } from "./puppeteer-tab.mjs";

// `prefs`: more of Firefox's preferences, as a test needs a Firefox set up otherwise.
export async function launch({ prefs = {} } = {}) {
  needDisplay("Firefox");
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.MOJI_FIREFOX ?? "/usr/bin/firefox-esr",
    headless: false,
    extraPrefsFirefox: {
      // Firefox blocklists software OpenGL, which is all a machine without a GPU has
      // (Mesa's llvmpipe): without this it offers no WebGL at all.
      "webgl.force-enabled": true,
      ...prefs,
    },
  });
  return {
    name: "Firefox",
    browser,
    newTab: (size) => puppeteerTab(browser, size),
    close: () => browser.close(),
  };
}
