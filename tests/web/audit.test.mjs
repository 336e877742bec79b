// Lighthouse's audits of the game's page, as its mobile (default) and desktop presets
// pose them, in Debian's headless Chromium, the site served as a static host serves it.
// Accessibility passes whole: every audit of it that applies. Best practices and search
// engines stay whole too. Performance is not held to a figure here: it is a measure of
// time, which depends on the machine (scripts/test-web.sh's output shows it, as
// MOJI_WEB_AUDIT_PERFORMANCE asks).
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import lighthouse from "lighthouse";
import desktopConfig from "lighthouse/core/config/desktop-config.js";
import { startSite } from "./game.mjs";
import { launch } from "./engines/chromium.mjs";

const site = process.env.MOJI_WEB_SITE;
if (!site) throw new Error("MOJI_WEB_SITE names the site folder to test (scripts/test-web.sh sets it)");
const withPerformance = Boolean(process.env.MOJI_WEB_AUDIT_PERFORMANCE);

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

const presets = [
  { name: "mobile", config: undefined },
  { name: "desktop", config: desktopConfig },
];
const held = ["accessibility", "best-practices", "seo"];

describe("Lighthouse", () => {
  for (const preset of presets) {
    it(`passes accessibility, best practices and search engines whole on its ${preset.name} preset`, async (t) => {
      // Lighthouse opens a tab of its own in the browser the tests launched.
      const port = Number(new URL(chromium.browser.wsEndpoint()).port);
      const onlyCategories = withPerformance ? [...held, "performance"] : held;
      const { lhr } = await lighthouse(url, { port, logLevel: "error", output: "json", onlyCategories }, preset.config);
      for (const [id, category] of Object.entries(lhr.categories)) t.diagnostic(`${id}: ${category.score}`);
      for (const id of held) {
        const failing = lhr.categories[id].auditRefs
          .map((ref) => lhr.audits[ref.id])
          .filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== "informative")
          .map((audit) => `${audit.id}: ${audit.title}`);
        assert.equal(lhr.categories[id].score, 1, `${id} on ${preset.name}: ${failing.join("; ")}`);
      }
      assert.equal(lhr.runtimeError, undefined, lhr.runtimeError?.message);
    });
  }
});
