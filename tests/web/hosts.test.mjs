// The game wherever a page can be put, in Debian's headless Chromium: served under a
// strict Content-Security-Policy, framed with `sandbox="allow-scripts"` alone by a
// portal of another origin from a host that sends no CORS headers, and as the one HTML
// file that holds the whole game, opened from disk with nothing beside it. Each played
// to Stage1's find, with nothing in the console. (engines.test.mjs runs the policy and
// the one file in Firefox and WebKit.)
import assert from "node:assert/strict";
import { promises as fs } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { gzipSync } from "node:zlib";
import {
  frameLog,
  openGame,
  openPortal,
  playToFind,
  policyReports,
  programSent,
  singleFile,
  singleFileAlone,
  startPortal,
  startSite,
  startStrictSite,
  viewArea,
} from "./game.mjs";
import { launch } from "./engines/chromium.mjs";

const site = process.env.MOJI_WEB_SITE;
if (!site) throw new Error("MOJI_WEB_SITE names the site folder to test (scripts/test-web.sh sets it)");

let chromium;
before(async () => {
  chromium = await launch();
});
after(() => chromium?.close());

// Whether the page's host sent any of the program as scripts.
const scriptsSent = (server) => [...server.sent.keys()].some((name) => /^\/mojisagashi-wasm-\d+\.js$/.test(name));

// Every test ends with its tab closed and nothing in its console (a frame's included).
async function played(tab, body) {
  try {
    await body(tab);
    assert.deepEqual(await tab.consoleErrors(), [], "the console shows no errors");
  } finally {
    await tab.close();
  }
}

describe("under a strict Content-Security-Policy", () => {
  it("plays Stage1 to its find, the policy refusing nothing, and fetches the binary program", async () => {
    const host = await startStrictSite(site);
    // Whatever the policy refuses, as the page itself would hear of it.
    const listen = (page) =>
      page.evaluateOnNewDocument(() => {
        window.mojiViolations = [];
        document.addEventListener("securitypolicyviolation", (event) =>
          window.mojiViolations.push(`${event.violatedDirective} ${event.blockedURI} ${event.sourceFile}:${event.lineNumber}`),
        );
      });
    try {
      await played(await openGame(chromium, host.url, { prepare: listen }), async (game) => {
        await playToFind(game);
        assert.deepEqual(await game.evaluate(() => window.mojiViolations), [], "no violation in the page");
        assert.deepEqual(policyReports(host.server), [], "no violation reported to the host");
        assert.ok(programSent(host.server) > 0 && !scriptsSent(host.server), "the program came in its binary parts");
      });
    } finally {
      host.server.close();
    }
  });
});

describe("in a frame sandboxed with allow-scripts alone, from a host without CORS headers", () => {
  for (const file of ["", singleFile]) {
    it(`plays Stage1 to its find: ${file || "the site's page"}`, async () => {
      const host = await startSite(site);
      const portal = await startPortal(host.url + file);
      try {
        await played(await openPortal(chromium, portal.url, { sandbox: "allow-scripts" }), async (tab) => {
          const { game } = tab;
          const log = await frameLog(tab, host.url);
          assert.equal(await game.evaluate(() => window.origin), "null", "the frame's origin is opaque");
          await playToFind(game, viewArea(game));
          const shown = await game.evaluate(() => document.body.innerText);
          assert.doesNotMatch(shown, /offline|storage|sandbox/i, "the page tells the player nothing of it");
          if (!file) assert.ok(scriptsSent(host.server) && programSent(host.server) === 0, "the program came as scripts");
          await log.close();
          assert.deepEqual(log.errors, [], "the browser logs nothing against the frame");
        });
      } finally {
        host.server.close();
        portal.server.close();
      }
    });
  }
});

describe("as one file", () => {
  it("plays Stage1 to its find opened from disk, with nothing beside it", async () => {
    const alone = await singleFileAlone(site);
    try {
      await played(await openGame(chromium, alone.url), async (game) => {
        // Its texts read as written: a file is served with no character set, and the page
        // names its own where the browser looks for it.
        assert.equal(await game.evaluate(() => document.characterSet), "UTF-8");
        await playToFind(game);
      });
    } finally {
      await alone.remove();
    }
  });

  // The game's files: what the site's page loads to play, and its worker and icons.
  // Not the licences and the source, nor the program's other forms.
  it("is at most 1.35 times the game's files, each gzipped", async (t) => {
    const names = (await fs.readdir(site, { recursive: true, withFileTypes: true }))
      .filter((entry) => entry.isFile())
      .map((entry) => path.relative(site, path.join(entry.parentPath ?? entry.path, entry.name)))
      .filter((name) => !/^(license\.txt|licenses\/|source\/|mojisagashi-wasm-\d+\.js$)/.test(name) && name !== singleFile);
    const gzipped = async (name) => gzipSync(await fs.readFile(path.join(site, name)), { level: 9 }).length;
    let game = 0;
    for (const name of names) game += await gzipped(name);
    const one = await gzipped(singleFile);
    t.diagnostic(`${singleFile}: ${one} bytes gzipped, the game's ${names.length} files ${game}: ${(one / game).toFixed(3)}x`);
    assert.ok(names.includes("index.html") && names.includes("mojisagashi-00.wasm"));
    assert.ok(one <= 1.35 * game, `${one} > 1.35 x ${game}`);
  });
});
