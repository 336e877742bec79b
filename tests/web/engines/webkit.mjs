// WebKitGTK (Safari's engine): its MiniBrowser, driven through WebKitWebDriver over
// W3C WebDriver with selenium-webdriver. Each tab is a WebDriver session of its own, a
// MiniBrowser window. It needs a display (xvfb-run), where it draws WebGL 2 on Mesa.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { Builder, Key, Origin } from "selenium-webdriver";
import { findFreePort } from "selenium-webdriver/net/portprober.js";
import { DriverService } from "selenium-webdriver/remote/index.js";
import { needDisplay } from "./display.mjs";

const miniBrowser = process.env.MOJI_MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const capabilities = {
  browserName: "MiniBrowser",
  "webkitgtk:browserOptions": { binary: miniBrowser, args: ["--automation", "--enable-webgl=true"] },
};
// Keys by puppeteer's names, after any modifiers held with them: "Shift+Tab".
const keys = { Escape: Key.ESCAPE, Enter: Key.ENTER, Tab: Key.TAB, Shift: Key.SHIFT };

export async function launch() {
  needDisplay("WebKit");
  const port = await findFreePort();
  const service = new DriverService(process.env.MOJI_WEBKIT_DRIVER ?? "/usr/bin/WebKitWebDriver", {
    port,
    args: [`--port=${port}`],
    loopback: true,
  });
  const server = await service.start();
  return {
    name: "WebKit",
    newTab: (size) => webkitTab(server, size),
    close: () => service.kill(),
  };
}

async function webkitTab(server, { width, height }) {
  const driver = await new Builder().usingServer(server).withCapabilities(capabilities).build();
  await sizeViewport(driver, width, height);
  return {
    driver,
    goto: async (url) => {
      await driver.get(url);
      await driver.executeScript(collectErrors);
    },
    reload: async () => {
      await driver.navigate().refresh();
      await driver.executeScript(collectErrors);
    },
    png: async () => Buffer.from(await driver.takeScreenshot(), "base64"),
    click: async (x, y, { button = "left" } = {}) => {
      if (button === "right") return rightClickOnScreen(driver, x, y);
      await driver.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).click().perform();
    },
    press: (names) => {
      const held = names.split("+").map((name) => keys[name]);
      let actions = driver.actions();
      for (const key of held) actions = actions.keyDown(key);
      for (const key of held.reverse()) actions = actions.keyUp(key);
      return actions.perform();
    },
    // Typed into whatever has the focus, a key at a time.
    type: (text) => driver.actions().sendKeys(text).perform(),
    evaluate: (fn, ...args) => driver.executeScript(fn, ...args),
    // In the document of the page's first frame; WebDriver's commands then go back to
    // the page's own.
    evaluateInFrame: async (fn, ...args) => {
      await driver.switchTo().frame(0);
      try {
        return await driver.executeScript(fn, ...args);
      } finally {
        await driver.switchTo().defaultContent();
      }
    },
    consoleErrors: () => driver.executeScript(() => window.mojiConsoleErrors ?? ["the error collector is missing"]),
    close: () => driver.quit(),
  };
}

// The window is sized whole, with MiniBrowser's own bars: grown by what they take, so
// that the page gets the size asked for. The page learns of its new size a moment after
// the window has it.
async function sizeViewport(driver, width, height) {
  const window = driver.manage().window();
  const inner = () => driver.executeScript(() => [innerWidth, innerHeight]);
  await window.setRect({ x: 0, y: 0, width, height });
  const [barsWidth, barsHeight] = await driver.executeScript(() => [outerWidth - innerWidth, outerHeight - innerHeight]);
  await window.setRect({ width: width + barsWidth, height: height + barsHeight });
  for (let tries = 0; ; ++tries) {
    const [innerWidth, innerHeight] = await inner();
    if (innerWidth === width && innerHeight === height) return;
    if (tries === 40) throw new Error(`WebKit's page is ${innerWidth} x ${innerHeight}, not ${width} x ${height}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// A right click through WebKitWebDriver reaches the page as a press and a context menu
// with no release (then a left "click"), which no real mouse does; so a right click here
// is a real one, sent to the X display where the window lies. MiniBrowser's bars lie
// above its page, and nothing on the display moves its window from where it was put.
async function rightClickOnScreen(driver, x, y) {
  const [left, top] = await driver.executeScript(() => [screenX, screenY + outerHeight - innerHeight]);
  const at = [Math.round(left + x), Math.round(top + y)].map(String);
  await promisify(execFile)("xdotool", ["mousemove", ...at, "click", "3"]);
}

// WebKitWebDriver reads no console: the page keeps its errors, from when the document has
// loaded (before the game's program has compiled and started) on.
function collectErrors() {
  window.mojiConsoleErrors = [];
  const error = console.error.bind(console);
  console.error = (...args) => {
    window.mojiConsoleErrors.push(`${args.map(String).join(" ")} ${new Error().stack}`);
    error(...args);
  };
  addEventListener("error", (event) =>
    window.mojiConsoleErrors.push(`${event.message} (${event.filename}:${event.lineno}:${event.colno}) ${event.error?.stack ?? ""}`),
  );
  addEventListener("unhandledrejection", (event) =>
    window.mojiConsoleErrors.push(`${event.reason} (unhandled rejection) ${event.reason?.stack ?? ""}`),
  );
}
