// A tab of a browser that puppeteer drives: Chromium over the DevTools protocol, or
// Firefox over WebDriver BiDi. Gives what the tests do in any engine's tab (see
// webkit.mjs for the same over W3C WebDriver), and the puppeteer page itself, as `page`,
// for the tests that only Chromium runs.
export async function puppeteerTab(browser, { width, height, dpr = 1, touch = false }) {
  const page = await browser.newPage();
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(error.message));
  await page.setViewport({ width, height, deviceScaleFactor: dpr, hasTouch: touch, isMobile: touch });
  return {
    page,
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    png: () => page.screenshot({ type: "png" }),
    click: (x, y, options) => page.mouse.click(x, y, options),
    press: (key) => page.keyboard.press(key),
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    consoleErrors: async () => errors,
    close: () => page.close(),
  };
}
