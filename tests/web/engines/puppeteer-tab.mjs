// A tab of a browser that puppeteer drives: Chromium over the DevTools protocol, or
// Firefox over WebDriver BiDi. Gives what the tests do in any engine's tab (see
// webkit.mjs for the same over W3C WebDriver), and the puppeteer page itself, as `page`,
// for the tests that only Chromium runs. A key is named as puppeteer names it, after any
// modifiers held with it: "Shift+Tab".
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
    press: async (keys) => {
      const [key, ...held] = keys.split("+").reverse();
      for (const modifier of held) await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      for (const modifier of held.reverse()) await page.keyboard.up(modifier);
    },
    // Typed into whatever has the focus, a key at a time.
    type: (text) => page.keyboard.type(text),
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    // In the document of the page's first frame.
    evaluateInFrame: (fn, ...args) => page.mainFrame().childFrames()[0].evaluate(fn, ...args),
    consoleErrors: async () => errors,
    close: () => page.close(),
  };
}
