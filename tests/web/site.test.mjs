// The site as a whole, beside the game in it: the licence it is conveyed under and the
// source that goes with it, in the site and in its zip, and the page's line that links
// them. Run by scripts/test-web.sh, which builds and names the site.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { promises as fs } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";
import { PNG } from "pngjs";
import {
  isRed,
  oddCell,
  openGame,
  programParts,
  programSent,
  start,
  startSite,
  untilDrawn,
  viewArea,
  waitFor,
} from "./game.mjs";
import { launch } from "./engines/chromium.mjs";
import { serve } from "./serve.mjs";

const site = process.env.MOJI_WEB_SITE;
if (!site) throw new Error("MOJI_WEB_SITE names the site folder to test (scripts/test-web.sh sets it)");
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

const read = (file) => fs.readFile(path.join(site, file), "utf8");
const run = (command, args, options) => execFileSync(command, args, { encoding: "utf8", ...options });

async function filesUnder(folder) {
  const names = await fs.readdir(folder, { recursive: true, withFileTypes: true });
  return names
    .filter((entry) => entry.isFile())
    .map((entry) => path.relative(folder, path.join(entry.parentPath ?? entry.path, entry.name)).split(path.sep).join("/"))
    .sort();
}

// The version of Qt's Debian source that scripts/build-qt-wasm.sh builds from.
async function qtDebianVersion() {
  const recipe = await fs.readFile(path.join(root, "scripts/build-qt-wasm.sh"), "utf8");
  return recipe.match(/^QT_DEBIAN_VERSION=(\S+)/m)[1];
}

// The game's version, as its top CMakeLists.txt declares it.
const projectVersion = (cmakeLists) => cmakeLists.match(/project\(Mojisagashi VERSION ([\d.]+)/)[1];

let server;
let url;
let chromium;
let scratch;
before(async () => {
  ({ server, url } = await startSite(site));
  chromium = await launch();
  scratch = await fs.mkdtemp(path.join(os.tmpdir(), "moji-site-"));
});
after(async () => {
  await chromium?.close();
  server?.close();
  if (scratch) await fs.rm(scratch, { recursive: true, force: true });
});

describe("the licence", () => {
  it("says the web program is conveyed under GPL-3 for Qt's platform plugin, and where each source is", async () => {
    const licence = await read("license.txt");
    assert.match(licence, /conveyed under\s+the GNU General Public License, version 3: licenses\/gpl-3\.txt/);
    assert.match(licence, /links Qt for WebAssembly statically/);
    assert.match(licence, /src\/plugins\/platforms\/wasm\/\*, is licensed under the GPL\s+version 3 alone/);
    // Debian's copyright file, shipped beside it, lists the plugin's files under GPL-3
    // alone: the stanza that names its integration says so.
    const stanzas = (await read("licenses/qt.txt")).split(/\n\s*\n/);
    const plugin = stanzas.filter((stanza) => stanza.includes("src/plugins/platforms/wasm/qwasmintegration.cpp"));
    assert.equal(plugin.length, 1);
    assert.match(plugin[0], /^License: GPL-3$/m);
    assert.ok((await read("licenses/gpl-3.txt")).includes("GNU GENERAL PUBLIC LICENSE\n                       Version 3"));
    // The game's own code stays MIT, its licence's text whole.
    const mit = (await fs.readFile(path.join(root, "LICENSE"), "utf8")).trim();
    assert.ok(licence.includes(mit), "the MIT licence's text is in license.txt");
    // Qt's source at the exact version the Qt build used.
    const qt = await qtDebianVersion();
    assert.ok(licence.includes(`qt6-base source package, version ${qt}`), `names qt6-base ${qt}`);
    assert.ok(licence.includes(`apt-get source qt6-base=${qt}`));
  });

  it("credits KANJIDIC2 and carries its licence statement, whose version it names, and the licence of the game's table", async () => {
    const licence = await read("license.txt");
    assert.match(licence, /This file is the property of the\s+Electronic Dictionary Research and\s+Development Group/);
    assert.ok(licence.includes("licenses/kanjidic2.txt"), "license.txt names licenses/kanjidic2.txt");
    const notice = await read("licenses/kanjidic2.txt");
    assert.match(notice, /This package uses the KANJIDIC2 dictionary file\./);
    assert.ok(notice.includes("GENERAL DICTIONARY LICENCE STATEMENT"), "the Group's statement is in it");
    // The version the site names is the one the Group's statement gives.
    const version = notice.match(/Attribution-ShareAlike Licence \(V(\d\.\d)\)/)[1];
    const flat = licence.replace(/\s+/g, " ");
    assert.ok(flat.includes(`version ${version} in the statement Debian carries`), `license.txt names CC BY-SA ${version}`);
    // The table the program holds is offered under CC BY-SA 4.0, whose text comes along.
    assert.ok(flat.includes("offered under CC BY-SA 4.0"), "license.txt names CC BY-SA 4.0 for the game's table");
    assert.ok(notice.includes("Attribution-ShareAlike 4.0 International Public License"), "the text of CC BY-SA 4.0");
  });

  it("names only files the site holds, and the Qt patches are the ones the Qt build applies", async () => {
    const licence = await read("license.txt");
    const files = await filesUnder(site);
    const named = [...new Set(licence.match(/\b(?:licenses|source)\/[\w+-]+(?:[./][\w+-]+)*/g))];
    assert.ok(named.length >= 8, `license.txt names the site's files: ${named.join(", ")}`);
    for (const name of named) assert.ok(files.includes(name), `${name}, named in license.txt, is in the site`);

    const qt = await qtDebianVersion();
    const upstream = qt.split("+")[0];
    const applied = (await fs.readdir(path.join(root, "packaging/web")))
      .filter((name) => name.startsWith(`qt-${upstream}-wasm-`) && name.endsWith(".patch"))
      .sort();
    assert.ok(applied.length > 0);
    const shipped = files.filter((file) => file.startsWith("licenses/qt-patches/")).map((file) => path.basename(file));
    assert.deepEqual(shipped, applied);
    for (const name of applied) {
      assert.equal(await read(`licenses/qt-patches/${name}`), await fs.readFile(path.join(root, "packaging/web", name), "utf8"));
      assert.ok(licence.includes(`licenses/qt-patches/${name}`), `license.txt lists ${name}`);
    }
  });

  it("is served with every file it names", async () => {
    const licence = await read("license.txt");
    const named = ["license.txt", ...new Set(licence.match(/\b(?:licenses|source)\/[\w+-]+(?:[./][\w+-]+)*/g))];
    for (const name of named) {
      const response = await fetch(new URL(name, url));
      assert.equal(response.status, 200, `${name} is served`);
      await response.arrayBuffer();
    }
  });
});

describe("the source archive", () => {
  let unpacked;
  let version;
  before(async () => {
    const archives = (await fs.readdir(path.join(site, "source"))).filter((name) => name.endsWith("-source.tar.gz"));
    assert.equal(archives.length, 1, "one source archive in source/");
    version = archives[0].match(/^mojisagashi-([\d.]+)-source\.tar\.gz$/)[1];
    run("tar", ["-xzf", path.join(site, "source", archives[0]), "-C", scratch]);
    unpacked = path.join(scratch, `mojisagashi-${version}`);
  });

  it("unpacks into one folder named by the version built, which the site and the tree declare", async () => {
    assert.deepEqual(await fs.readdir(scratch), [`mojisagashi-${version}`]);
    const declared = projectVersion(await fs.readFile(path.join(unpacked, "CMakeLists.txt"), "utf8"));
    assert.equal(declared, version);
    assert.equal(projectVersion(await fs.readFile(path.join(root, "CMakeLists.txt"), "utf8")), version);
    assert.match(await read("license.txt"), new RegExp(`^Moji Sagashi ${version.replaceAll(".", "\\.")} for web browsers`));
  });

  it("holds the game's sources as they are in the tree the site was built from", async () => {
    const inArchive = await filesUnder(unpacked);
    // What makes the program; the tests may be edited after a build and are left out.
    const parts = ["CMakeLists.txt", "LICENSE", "version.h.in", "app/", "framework/", "stage/", "ui/", "resources/", "packaging/", "scripts/"];
    const ofProgram = (file) => parts.some((part) => (part.endsWith("/") ? file.startsWith(part) : file === part));
    const inTree = (await filesUnder(root)).filter((file) => ofProgram(file) && !/^build|(^|\/)node_modules\//.test(file));
    assert.deepEqual(inArchive.filter(ofProgram), inTree);
    for (const file of inTree) {
      const [packed, here] = await Promise.all([fs.readFile(path.join(unpacked, file)), fs.readFile(path.join(root, file))]);
      assert.ok(packed.equals(here), `${file} is the tree's`);
    }
    assert.ok(inArchive.includes("tests/web/site.test.mjs"), "the tests come along");
    assert.ok(!inArchive.some((file) => /(^|\/)(node_modules|\.git)\//.test(file)), "no modules or git store");
  });

  it("configures as a native build", async () => {
    const build = path.join(scratch, "native-build");
    run("cmake", ["-S", unpacked, "-B", build, "-DMOJI_BUILD_TESTS=OFF", "-DMOJI_BUILD_BENCH=OFF"], { stdio: "pipe" });
    await fs.access(path.join(build, "CMakeCache.txt"));
  });
});

describe("the rule that makes the source archive", () => {
  // packaging/web/SourceAndLicence.cmake run as the install runs it, on a copy of the
  // game's tree in each of the states a build can find it in.
  async function pack(tree) {
    const out = path.join(tree, "..", `${path.basename(tree)}-site`);
    const result = run(
      "cmake",
      [
        `-DCMAKE_INSTALL_PREFIX=${out}`,
        `-Dmoji_source_dir=${tree}`,
        `-Dmoji_binary_dir=${path.join(tree, "build-web")}`,
        "-Dmoji_version=9.8.7",
        "-Dmoji_source_archive=source/mojisagashi-9.8.7-source.tar.gz",
        "-Dmoji_qt_debian_version=6.4.2+dfsg-10",
        "-Dmoji_qt_patch_names=a.patch",
        "-Dmoji_emscripten_debian_version=3.1.6~dfsg-5",
        "-P",
        path.join(root, "packaging/web/SourceAndLicence.cmake"),
      ],
      { stdio: "pipe" },
    );
    const listed = run("tar", ["-tzf", path.join(out, "source/mojisagashi-9.8.7-source.tar.gz")]).trim().split("\n");
    const files = listed.filter((name) => !name.endsWith("/"));
    const archive = path.join(out, "source/mojisagashi-9.8.7-source.tar.gz");
    const content = (file) => run("tar", ["-xzOf", archive, `mojisagashi-9.8.7/${file}`]);
    return { files, content, licence: await fs.readFile(path.join(out, "license.txt"), "utf8"), result, archive };
  }

  const cases = [
    {
      name: "a clean git checkout packs its commit",
      async prepare(tree) {
        // A build folder inside the tree is neither a change nor source.
        await fs.mkdir(path.join(tree, "build-web"), { recursive: true });
        await fs.writeFile(path.join(tree, "build-web/CMakeCache.txt"), "");
      },
      revision: /\(git commit [0-9a-f]{40}, packed by git archive\)/,
      expect({ files, content }) {
        assert.ok(files.includes("mojisagashi-9.8.7/CMakeLists.txt"));
        assert.ok(!files.some((file) => file.includes("/build-web/")));
        assert.ok(content("README.md").length > 0);
      },
    },
    {
      name: "a git checkout with changes packs the files on disk, and says so",
      async prepare(tree) {
        await fs.appendFile(path.join(tree, "README.md"), "\nA change not yet committed.\n");
        await fs.writeFile(path.join(tree, "app/added.cpp"), "// not yet added to git\n");
        await fs.rm(path.join(tree, ".clang-format"));
        await fs.mkdir(path.join(tree, "build-web"), { recursive: true });
        await fs.writeFile(path.join(tree, "build-web/CMakeCache.txt"), "");
      },
      revision: /WITH CHANGES NOT YET COMMITTED/,
      expect({ files, content }) {
        assert.match(content("README.md"), /A change not yet committed\./);
        assert.ok(files.includes("mojisagashi-9.8.7/app/added.cpp"));
        assert.ok(!files.includes("mojisagashi-9.8.7/.clang-format"), "a file deleted on disk is not packed");
        assert.ok(!files.some((file) => file.includes("/build-web/")));
      },
    },
    {
      name: "a tree without git, unpacked from an archive, packs every file but build folders",
      async prepare(tree) {
        await fs.rm(path.join(tree, ".git"), { recursive: true, force: true });
        for (const folder of ["build-web", "out", "tests/web/node_modules/x"]) {
          await fs.mkdir(path.join(tree, folder), { recursive: true });
          await fs.writeFile(path.join(tree, folder, "junk.txt"), "");
        }
      },
      revision: /\(packed from a source tree without git history\)/,
      expect({ files }, tree, committed) {
        assert.deepEqual(files.map((file) => file.replace(/^mojisagashi-9\.8\.7\//, "")).sort(), committed);
      },
    },
  ];

  for (const { name, prepare, revision, expect } of cases) {
    it(name, async () => {
      const tree = path.join(scratch, name.replace(/\W+/g, "-"));
      run("git", ["clone", "--quiet", "--no-hardlinks", root, tree]);
      const committed = run("git", ["-C", tree, "ls-files"]).trim().split("\n").sort();
      await prepare(tree);
      const packed = await pack(tree).catch((error) => {
        throw new Error(`${error.message}\n${error.stderr ?? ""}`);
      });
      assert.match(packed.licence, revision);
      expect(packed, tree, committed);
      // The same tree packs the same archive, byte for byte.
      const again = await pack(tree);
      assert.ok((await fs.readFile(packed.archive)).equals(await fs.readFile(again.archive)), "the same archive again");
    });
  }
});

describe("the zip", () => {
  it("holds the same files as the site, the licence and the source among them", async () => {
    const folder = path.dirname(site);
    const zips = (await fs.readdir(folder)).filter((name) => /^mojisagashi-[\d.]+-web\.zip$/.test(name));
    assert.equal(zips.length, 1, `one web zip beside the site in ${folder}`);
    const listed = run("unzip", ["-Z1", path.join(folder, zips[0])])
      .trim()
      .split("\n")
      .filter((name) => !name.endsWith("/"))
      .sort();
    assert.deepEqual(listed, await filesUnder(site));
    assert.ok(listed.includes("license.txt") && listed.some((name) => name.startsWith("source/")));
    // Packed from a site made the same way: the same bytes, the stamped files too.
    for (const name of listed) {
      const packed = execFileSync("unzip", ["-p", path.join(folder, zips[0]), name], { maxBuffer: 1 << 26 });
      assert.ok(packed.equals(await fs.readFile(path.join(site, name))), `${name} in the zip is the site's`);
    }
  });
});

// The page held at its loading panel: the program never arrives.
async function loadingPage() {
  const page = await chromium.browser.newPage();
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (request.url().endsWith(".wasm")) return; // left unanswered
    request.continue();
  });
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await page.waitForFunction(() => !document.getElementById("loading").hidden);
  return page;
}

describe("the page's licence line", () => {
  const lineShown = (page) =>
    page.evaluate(() => {
      const line = document.getElementById("licence");
      const box = line.getBoundingClientRect();
      return line.checkVisibility() && box.width > 0 && box.bottom <= innerHeight ? line.innerText : null;
    });

  it("names the licence and links license.txt and the source archive, which resolve", async () => {
    const page = await loadingPage();
    try {
      assert.match(await lineShown(page), /GNU GPL 3/);
      const links = await page.$$eval("#licence a", (anchors) => anchors.map((a) => a.href));
      assert.deepEqual(
        links.map((link) => new URL(link).pathname.replace(/[\d.]+(?=-source)/, "V")),
        ["/license.txt", "/source/mojisagashi-V-source.tar.gz"],
      );
      for (const link of links) {
        const status = await page.evaluate(async (href) => (await fetch(href)).status, link);
        assert.equal(status, 200, `${link} resolves`);
      }
      const archive = (await fs.readdir(path.join(site, "source")))[0];
      assert.equal(new URL(links[1]).pathname, `/source/${archive}`);
    } finally {
      await page.close();
    }
  });

  it("shows on the page left after the game ends, and not over the running game", async () => {
    const page = await loadingPage();
    try {
      // The state the page shows the game in, then the one the program's end leaves.
      await page.evaluate(() => (document.body.dataset.state = "running"));
      assert.equal(await lineShown(page), null, "hidden while the game runs");
      await page.evaluate(() => window.mojiPage.showEnded());
      assert.match(await lineShown(page), /GNU GPL 3/);
    } finally {
      await page.close();
    }
  });
});

describe("installing the page", () => {
  it("serves a manifest that names the game, its colours, its scope and its icons", async () => {
    const response = await fetch(new URL("manifest.webmanifest", url));
    assert.equal(response.status, 200);
    assert.equal(response.headers.get("content-type"), "application/manifest+json");
    const manifest = await response.json();
    assert.equal(manifest.name, "Moji Sagashi");
    assert.ok(manifest.short_name && manifest.short_name.length <= 12, "a short name a launcher shows whole");
    assert.equal(manifest.start_url, "./");
    assert.equal(manifest.scope, "./");
    assert.equal(manifest.display, "fullscreen");
    assert.deepEqual(manifest.display_override, ["fullscreen", "standalone"]);
    assert.equal(manifest.orientation, undefined, "no orientation is fixed");
    // The page's own background, so the splash and the title bar match the page.
    const css = await read("page.css");
    const background = css.match(/html, body \{[^}]*background: (#[0-9a-f]{6})/)[1];
    assert.equal(manifest.background_color, background);
    assert.equal(manifest.theme_color, background);

    const pngs = manifest.icons.filter((icon) => icon.type === "image/png");
    const sizes = (purpose) => pngs.filter((icon) => icon.purpose.split(" ").includes(purpose)).map((icon) => icon.sizes);
    assert.ok(sizes("any").includes("192x192") && sizes("any").includes("512x512"));
    assert.ok(sizes("maskable").length > 0, "a maskable icon");
    for (const icon of manifest.icons) {
      const served = await fetch(new URL(icon.src, url));
      assert.equal(served.status, 200, `${icon.src} is served`);
      assert.equal(served.headers.get("content-type"), icon.type);
      if (icon.type !== "image/png") continue;
      const png = PNG.sync.read(Buffer.from(await served.arrayBuffer()));
      assert.equal(`${png.width}x${png.height}`, icon.sizes, `${icon.src} is as large as it says`);
    }
  });

  it("keeps the maskable icon's artwork inside the circle every launcher's mask keeps", async () => {
    const manifest = JSON.parse(await read("manifest.webmanifest"));
    const icon = manifest.icons.find((each) => each.purpose.split(" ").includes("maskable"));
    const png = PNG.sync.read(await fs.readFile(path.join(site, icon.src)));
    const background = manifest.background_color.match(/[0-9a-f]{2}/g).map((hex) => parseInt(hex, 16));
    const radius = 0.4 * png.width;
    let inside = 0;
    for (let y = 0; y < png.height; ++y) {
      for (let x = 0; x < png.width; ++x) {
        const i = (y * png.width + x) * 4;
        const pixel = [png.data[i], png.data[i + 1], png.data[i + 2], png.data[i + 3]];
        const plain = pixel[3] === 255 && pixel.slice(0, 3).every((value, k) => value === background[k]);
        if (Math.hypot(x + 0.5 - png.width / 2, y + 0.5 - png.height / 2) > radius) {
          if (!plain) assert.fail(`pixel ${x},${y} outside the safe circle is ${pixel}`);
        } else if (!plain) ++inside;
      }
    }
    assert.ok(inside > 0.3 * Math.PI * radius * radius, "the artwork fills much of the circle");
  });

  it("is installable in Chromium: the manifest parses cleanly and nothing stands in the way", async () => {
    const page = await loadingPage();
    try {
      const cdp = await page.target().createCDPSession();
      const manifest = await cdp.send("Page.getAppManifest");
      assert.equal(new URL(manifest.url).pathname, "/manifest.webmanifest");
      assert.deepEqual(manifest.errors, []);
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
      // What Safari on iOS reads when the page goes on a home screen.
      const apple = await page.evaluate(() =>
        Object.fromEntries(
          [...document.querySelectorAll('meta[name^="apple-mobile-web-app"], link[rel="apple-touch-icon"]')].map((tag) => [
            tag.getAttribute("name") ?? tag.getAttribute("rel"),
            tag.getAttribute("content") ?? tag.href,
          ]),
        ),
      );
      assert.equal(apple["apple-mobile-web-app-capable"], "yes");
      assert.equal(apple["apple-mobile-web-app-title"], "Moji Sagashi");
      assert.match(apple["apple-mobile-web-app-status-bar-style"], /^(default|black|black-translucent)$/);
      assert.equal((await fetch(apple["apple-touch-icon"])).status, 200);
    } finally {
      await page.close();
    }
  });
});

describe("offline after the first visit", () => {
  // A copy of the site to change between visits, served on an origin of its own, so
  // that each test's worker and caches are its own.
  async function siteCopy(name, options) {
    const folder = path.join(scratch, name);
    await fs.cp(site, folder, { recursive: true });
    return { folder, ...(await startSite(folder, options)) };
  }

  // Until the page's worker has taken its files and is active; the caches it keeps.
  const untilKept = (page) =>
    page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      while (registration.active.state !== "activated") await new Promise((resolve) => setTimeout(resolve, 100));
      return caches.keys();
    });

  const workerVersion = async (folder) =>
    (await fs.readFile(path.join(folder, "sw.js"), "utf8")).match(/^const version = "([0-9a-f]+)";$/m)[1];

  // The game's page reloaded, until its window has drawn again.
  async function reload(game) {
    await game.page.reload();
    await untilDrawn(game);
  }

  // The game reloaded with the network gone, and played to its find.
  async function playsOffline(game) {
    await game.page.setOfflineMode(true);
    await reload(game);
    await playStage1(game);
  }

  // The game played to its find: Start, the odd character clicked, and it turns red.
  async function playStage1(game) {
    const view = viewArea(game);
    const picture = await start(game, view);
    const odd = oddCell(picture, view, 4);
    await game.page.mouse.click(odd.x, odd.y);
    await waitFor(game, (p) => p.count(odd.rect, isRed) > 100);
  }

  it("lists every file of the site in its worker, under a version of the build", async () => {
    const worker = await read("sw.js");
    const files = JSON.parse(worker.match(/^const files = (\[.*\]);$/m)[1]);
    assert.deepEqual(files, (await filesUnder(site)).filter((file) => file !== "sw.js"));
    assert.match(await workerVersion(site), /^[0-9a-f]{16}$/);
    // Beside each file, the digest by which the worker knows this build's bytes.
    const digests = JSON.parse(worker.match(/^const digests = (\[.*\]);$/m)[1]);
    assert.equal(digests.length, files.length);
    for (const [i, file] of files.entries()) {
      const digest = createHash("sha256").update(await fs.readFile(path.join(site, file))).digest("hex");
      assert.equal(digests[i], digest, `the digest of ${file}`);
    }
  });

  // The page's registration of its worker, kept as the page makes it.
  const watchRegistration = (page) =>
    page.evaluateOnNewDocument(() => {
      const container = navigator.serviceWorker;
      const register = container.register.bind(container);
      container.register = (...args) => (window.mojiRegistration = register(...args));
    });

  // Until the page's worker has either taken over or given up; its state then (a worker
  // whose install failed is gone from its registration), and the caches left.
  const untilSettled = (page) =>
    page.evaluate(async () => {
      const sleep = () => new Promise((resolve) => setTimeout(resolve, 100));
      while (!window.mojiRegistration) await sleep();
      const registration = await window.mojiRegistration;
      const worker = registration.installing ?? registration.waiting ?? registration.active;
      while (worker && !["activated", "redundant"].includes(worker.state)) await sleep();
      return { state: worker?.state ?? "redundant", caches: await caches.keys() };
    });

  it("sends the program once on a first visit where the host lets the browser keep it", async () => {
    const copy = await siteCopy("once");
    const game = await openGame(chromium, copy.url);
    try {
      assert.deepEqual(await untilKept(game.page), [`mojisagashi-${await workerVersion(copy.folder)}`]);
      // The worker took the page's download from the browser's cache: what crossed the
      // wire is each of the program's parts gzipped once, where fetching them again
      // would have made two of each.
      const parts = await programParts(copy.folder);
      let once = 0;
      for (const part of parts) once += gzipSync(await fs.readFile(path.join(copy.folder, part)), { level: 6 }).length;
      assert.equal(programSent(copy.server), once);
      // Each part kept whole, decoded.
      const kept = await game.page.evaluate(async (names) => {
        const cache = await caches.open((await caches.keys())[0]);
        return Promise.all(names.map(async (name) => (await (await cache.match(name)).arrayBuffer()).byteLength));
      }, parts);
      const sizes = await Promise.all(parts.map(async (part) => (await fs.stat(path.join(copy.folder, part))).size));
      assert.deepEqual(kept, sizes);
    } finally {
      await game.close();
      copy.server.close();
    }
  });

  it("fetches no file over 512 KiB on a first visit, the worker's own downloads among them", async () => {
    const copy = await siteCopy("small-files");
    const game = await openGame(chromium, copy.url);
    try {
      await untilKept(game.page);
      const fetched = [...copy.server.sent.keys()];
      assert.ok(fetched.includes("/mojisagashi-00.wasm"), `the program was fetched: ${fetched.join(" ")}`);
      const limit = 512 * 1024;
      for (const [name, wire] of copy.server.sent) {
        const file = path.join(copy.folder, name === "/" ? "index.html" : name.slice(1));
        const { size } = await fs.stat(file);
        assert.ok(size <= limit && wire <= limit, `${name}: ${size} bytes, ${wire} on the wire`);
      }
    } finally {
      await game.close();
      copy.server.close();
    }
  });

  it("fetches the licences, the source and the program's other forms only when asked, and opens the licences offline after", async () => {
    const worker = await read("sw.js");
    const files = JSON.parse(worker.match(/^const files = (\[.*\]);$/m)[1]);
    const onRequest = JSON.parse(worker.match(/^const onRequest = (\[.*\]);$/m)[1]);
    const readOnly = (file) => file === "license.txt" || /^(licenses|source)\//.test(file);
    // The game in one file and the program as scripts, which the site's page loads only
    // where it may load nothing else.
    const otherForm = (file) => file === "mojisagashi-single.html" || /^mojisagashi-wasm-\d+\.js$/.test(file);
    assert.ok(files.some(otherForm));
    assert.deepEqual(
      onRequest,
      files.filter((file) => readOnly(file) || otherForm(file)),
      "the licences, the source and the program's other forms, and only those",
    );
    const archive = onRequest.find((file) => file.startsWith("source/"));
    // Served only once the worker's lists hold, so that a failure there leaves no host running.
    const copy = await siteCopy("opened");
    const game = await openGame(chromium, copy.url);
    try {
      await untilKept(game.page);
      const asked = () => [...copy.server.sent.keys()].map((name) => name.slice(1)).filter(readOnly);
      assert.deepEqual(asked(), [], "nothing of them on the first visit");
      const otherForms = [...copy.server.sent.keys()].map((name) => name.slice(1)).filter(otherForm);
      assert.deepEqual(otherForms, [], "nor of the program's other forms");
      const kept = async () =>
        (await game.page.evaluate(async () => (await (await caches.open((await caches.keys())[0])).keys()).map((r) => r.url)))
          .map((address) => new URL(address).pathname.slice(1));
      assert.deepEqual((await kept()).filter((file) => readOnly(file) || otherForm(file)), [], "nor kept");

      // The player follows the page's links: the licence opens, the archive downloads.
      const digest = async () => createHash("sha256").update(await fs.readFile(path.join(copy.folder, archive))).digest("hex");
      const fetchArchive = () =>
        game.page.evaluate(async (name) => {
          const bytes = await (await fetch(name)).arrayBuffer();
          const sum = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
          return Array.from(sum, (byte) => byte.toString(16).padStart(2, "0")).join("");
        }, archive);
      const readLicence = async () => {
        await game.page.goto(new URL("license.txt", copy.url).href);
        return game.page.evaluate(() => document.body.innerText);
      };
      assert.match(await readLicence(), /GNU General Public License, version 3/);
      assert.equal(await fetchArchive(), await digest());
      assert.deepEqual(asked().sort(), ["license.txt", archive].sort(), "each fetched once opened");
      assert.deepEqual((await kept()).filter(readOnly).sort(), ["license.txt", archive].sort(), "and kept");

      // With the host gone both open as before; what was never opened is not there.
      copy.server.closeAllConnections();
      await new Promise((resolve) => copy.server.close(resolve));
      assert.match(await readLicence(), /GNU General Public License, version 3/);
      assert.equal(await fetchArchive(), await digest());
      const unopened = await game.page.evaluate(() => fetch("licenses/gpl-3.txt").then(() => "served", () => "not kept"));
      assert.equal(unopened, "not kept");
    } finally {
      await game.close();
      if (copy.server.listening) copy.server.close();
    }
  });

  it("keeps nothing where the host sends a file that is not the build's, and the game still plays", async () => {
    const copy = await siteCopy("mixed");
    // A file changed on the host without the site being stamped again: a half-done
    // upload of another build.
    await fs.appendFile(path.join(copy.folder, "page.css"), "\n/* another build */\n");
    const game = await openGame(chromium, copy.url, { prepare: watchRegistration });
    try {
      const settled = await untilSettled(game.page);
      assert.equal(settled.state, "redundant", "the worker gave up its install");
      assert.deepEqual(settled.caches.filter((name) => name.startsWith("mojisagashi-")), []);
      const view = viewArea(game);
      await start(game, view);
      assert.deepEqual(await game.consoleErrors(), [], "the page shows no errors");
    } finally {
      await game.close();
      copy.server.close();
    }
  });

  it("plays Stage1 to its find with the network gone, after one visit", async () => {
    const copy = await siteCopy("offline");
    const game = await openGame(chromium, copy.url);
    try {
      assert.deepEqual(await untilKept(game.page), [`mojisagashi-${await workerVersion(copy.folder)}`]);
      await playsOffline(game);
      assert.ok(await game.page.evaluate(() => navigator.serviceWorker.controller !== null), "the worker answered");
      assert.deepEqual(await game.consoleErrors(), [], "the console shows no errors");
    } finally {
      await game.page.setOfflineMode(false);
      await game.close();
      copy.server.close();
    }
  });

  it("answers a repeat visit from its cache where the host forbids the browser's own", async () => {
    const copy = await siteCopy("no-store", { cacheControl: "no-store" });
    try {
      const first = await openGame(chromium, copy.url);
      await untilKept(first.page);
      await first.close();
      const sent = programSent(copy.server);
      const again = await openGame(chromium, copy.url);
      try {
        assert.equal(programSent(copy.server), sent, "the program did not cross the wire again");
        assert.ok(await again.page.evaluate(() => navigator.serviceWorker.controller !== null));
      } finally {
        await again.close();
      }
    } finally {
      copy.server.close();
    }
  });

  it("replaces the old build's cache with a new build's on the next visit", async () => {
    const copy = await siteCopy("new-build");
    try {
      const first = await openGame(chromium, copy.url);
      const old = await workerVersion(copy.folder);
      assert.deepEqual(await untilKept(first.page), [`mojisagashi-${old}`]);
      await first.close();

      // A new build: a file changed, and the site stamped again as the install does.
      await fs.appendFile(path.join(copy.folder, "page.css"), "\n/* a new build */\n");
      run("cmake", [`-DCMAKE_INSTALL_PREFIX=${copy.folder}`, "-P", path.join(root, "packaging/web/StampServiceWorker.cmake")]);
      const fresh = await workerVersion(copy.folder);
      assert.notEqual(fresh, old);

      // The next visit still plays the old build; its worker fetches the new one, which
      // takes over once the old build's pages are closed.
      const second = await openGame(chromium, copy.url);
      await second.page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        while (!registration.waiting) await new Promise((resolve) => setTimeout(resolve, 100));
      });
      assert.doesNotMatch(await second.page.evaluate(async () => (await fetch("page.css")).text()), /a new build/);
      await second.close();

      const third = await openGame(chromium, copy.url);
      try {
        assert.deepEqual(await untilKept(third.page), [`mojisagashi-${fresh}`], "only the new build's cache is left");
        assert.match(await third.page.evaluate(async () => (await fetch("page.css")).text()), /a new build/);
      } finally {
        await third.close();
      }
    } finally {
      copy.server.close();
    }
  });

  it("keeps a site served from a sub-path within that path, and plays it offline", async () => {
    const copy = await siteCopy("sub-path", { mount: "/games/moji/" });
    const at = new URL("games/moji/", copy.url).href;
    const game = await openGame(chromium, at);
    try {
      await untilKept(game.page);
      const { scope, startUrl, manifestScope } = await game.page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]').href;
        const manifest = await (await fetch(link)).json();
        return {
          scope: (await navigator.serviceWorker.getRegistration()).scope,
          startUrl: new URL(manifest.start_url, link).href,
          manifestScope: new URL(manifest.scope, link).href,
        };
      });
      assert.deepEqual({ scope, startUrl, manifestScope }, { scope: at, startUrl: at, manifestScope: at });
      await playsOffline(game);
      assert.deepEqual(await game.consoleErrors(), [], "the console shows no errors");
    } finally {
      await game.page.setOfflineMode(false);
      await game.close();
      copy.server.close();
    }
  });

  // The files the worker keeps for play, as its list names them.
  async function keptForPlay(folder) {
    const worker = await fs.readFile(path.join(folder, "sw.js"), "utf8");
    const onRequest = JSON.parse(worker.match(/^const onRequest = (\[.*\]);$/m)[1]);
    return JSON.parse(worker.match(/^const files = (\[.*\]);$/m)[1]).filter((file) => !onRequest.includes(file));
  }

  // Until the worker's cache holds every file of `names` again, as a mended one does.
  const untilWhole = (page, names) =>
    page.evaluate(async (names) => {
      const deadline = Date.now() + 60_000;
      for (;;) {
        const keys = await caches.keys();
        const held = keys.length === 1 ? (await (await caches.open(keys[0])).keys()).map((r) => new URL(r.url).pathname.slice(1)) : [];
        if (names.every((name) => held.includes(name))) return keys;
        if (Date.now() > deadline) throw new Error(`the cache never came whole again: ${held.length} of ${names.length} files`);
        await new Promise((resolve) => setTimeout(resolve, 250));
      }
    }, names);

  // As the player's tools or the browser's storage pressure leave the site's storage.
  const losses = [
    {
      name: "every cache the site made deleted",
      lose: () => caches.keys().then((names) => Promise.all(names.map((name) => caches.delete(name)))),
    },
    {
      name: "a part of the program lost from the cache",
      lose: async () => {
        const cache = await caches.open((await caches.keys())[0]);
        await cache.delete("mojisagashi-03.wasm");
      },
    },
  ];
  for (const { name, lose } of losses) {
    it(`mends its cache on the next visit and plays offline again: ${name}`, async () => {
      const copy = await siteCopy(`mended-${losses.findIndex((loss) => loss.name === name)}`);
      const game = await openGame(chromium, copy.url);
      try {
        const version = `mojisagashi-${await workerVersion(copy.folder)}`;
        assert.deepEqual(await untilKept(game.page), [version]);
        await game.page.evaluate(lose);
        // A visit online plays from the network, and its worker fetches what is missing.
        await reload(game);
        assert.deepEqual(await untilWhole(game.page, await keptForPlay(copy.folder)), [version]);
        await playsOffline(game);
        assert.deepEqual(await game.consoleErrors(), [], "the console shows no errors");
      } finally {
        await game.page.setOfflineMode(false);
        await game.close();
        copy.server.close();
      }
    });
  }

  // What a host may do to a repeat visit's downloads, none of which reaches the player:
  // the worker's cache answers.
  const hostFailures = [
    {
      name: "the program's parts gone from the host",
      fail: async (copy) => {
        for (const part of await programParts(copy.folder)) await fs.rm(path.join(copy.folder, part));
      },
    },
    { name: "every download cut short", fail: (copy, host) => (host.cut = true) },
  ];
  for (const [index, { name, fail }] of hostFailures.entries()) {
    it(`plays a repeat visit from its cache whatever the host does: ${name}`, async () => {
      const host = { cut: false };
      const copy = await siteCopy(`host-${index}`, { cut: () => (host.cut ? 1000 : undefined) });
      const game = await openGame(chromium, copy.url);
      try {
        await untilKept(game.page);
        await fail(copy, host);
        await reload(game);
        await playStage1(game);
        assert.equal(await game.page.evaluate(() => document.body.dataset.state), "running");
      } finally {
        await game.close();
        copy.server.close();
      }
    });
  }

  // Storage the browser will not give: the game plays online, and the page says
  // nothing of it.
  const refusals = [
    {
      name: "a quota too small for the game, on a first visit",
      async prepare(page, origin) {
        const cdp = await page.target().createCDPSession();
        await cdp.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 100_000 });
        await watchRegistration(page);
      },
      // The install gave up, and left no part of the build in a cache.
      async after(page) {
        assert.deepEqual(await untilSettled(page), { state: "redundant", caches: [] });
      },
      visits: 1,
    },
    {
      name: "storage refused to the worker, on a repeat visit",
      async between(origin) {
        // The worker in charge finds every cache refused from now on.
        const target = await chromium.browser.waitForTarget((t) => t.type() === "service_worker" && t.url().startsWith(origin));
        const worker = await target.worker();
        await worker.evaluate(() => {
          const refuse = () => Promise.reject(new DOMException("The quota has been exceeded.", "QuotaExceededError"));
          CacheStorage.prototype.open = refuse;
          CacheStorage.prototype.match = refuse;
          CacheStorage.prototype.keys = refuse;
          Cache.prototype.put = refuse;
        });
      },
      visits: 2,
    },
  ];
  for (const [index, { name, prepare, between, after: afterwards, visits }] of refusals.entries()) {
    it(`plays online and says nothing of it where storage is refused: ${name}`, async () => {
      const copy = await siteCopy(`refused-${index}`);
      const origin = new URL(copy.url).origin;
      const game = await openGame(chromium, copy.url, { prepare: prepare && ((page) => prepare(page, origin)) });
      try {
        if (visits > 1) {
          await untilKept(game.page);
          await between(origin);
          await reload(game);
        }
        await playStage1(game);
        const shown = await game.page.evaluate(() => ({ state: document.body.dataset.state, text: document.body.innerText }));
        assert.equal(shown.state, "running");
        assert.doesNotMatch(shown.text, /offline|storage|error|quota/i, "the page tells the player nothing of it");
        assert.deepEqual(await game.consoleErrors(), [], "the console shows no errors");
        await afterwards?.(game.page);
      } finally {
        await game.close();
        copy.server.close();
      }
    });
  }

  it("plays online and says nothing alarming where the browser refuses it storage", async () => {
    // As a browser that blocks a site's storage answers the page's registration.
    const refuse = (page) =>
      page.evaluateOnNewDocument(() => {
        navigator.serviceWorker.register = () =>
          Promise.reject(new DOMException("The operation is insecure.", "SecurityError"));
      });
    const copy = await siteCopy("storage-refused");
    const game = await openGame(chromium, copy.url, { prepare: refuse });
    try {
      await playStage1(game);
      assert.deepEqual(await game.consoleErrors(), [], "the console shows no errors");
      const shown = await game.page.evaluate(() => ({ state: document.body.dataset.state, text: document.body.innerText }));
      assert.equal(shown.state, "running");
      assert.doesNotMatch(shown.text, /offline|storage|error|insecure/i, "the page tells the player nothing of it");
      assert.deepEqual(await game.page.evaluate(() => caches.keys()), []);
    } finally {
      await game.close();
      copy.server.close();
    }
  });

  it("plays inside a page of another origin, a first visit and a second", async (t) => {
    const copy = await siteCopy("framed");
    // The portal: another origin to the browser (localhost, not 127.0.0.1), a page
    // that holds the game in a frame the size of the tests' window.
    const portal = path.join(scratch, "portal");
    await fs.mkdir(portal, { recursive: true });
    const game = new URL(copy.url);
    await fs.writeFile(
      path.join(portal, "index.html"),
      '<!doctype html><html><head><link rel="icon" href="data:,"></head><body style="margin:0;background:#fff">' +
        `<iframe src="${game.href}" width="1280" height="800" style="border:0;display:block" ` +
        'allow="fullscreen"></iframe></body></html>',
    );
    const portalServer = await serve(portal);
    const portalUrl = `http://localhost:${portalServer.address().port}/`;
    const page = await chromium.browser.newPage();
    const errors = [];
    page.on("console", (message) => message.type() === "error" && errors.push(message.text()));
    page.on("pageerror", (error) => errors.push(error.message));
    try {
      await page.setViewport({ width: 1280, height: 800 });
      const framed = () => page.frames().find((frame) => frame.url().startsWith(game.origin));
      const tab = { page, png: () => page.screenshot({ type: "png" }), width: 1280, height: 800, dpr: 1 };
      const visit = async () => {
        const running = () =>
          framed()?.evaluate(() => document.body.dataset.state === "running").catch(() => false) ?? false;
        for (let tries = 0; !(await running()); ++tries) {
          if (tries > 240) assert.fail("the framed game never ran");
          await new Promise((resolve) => setTimeout(resolve, 250));
        }
        await waitFor(tab, (p) => p.isPanel(1280 - 20, 800 - 20), 30_000);
        const view = viewArea(tab);
        await start({ ...tab, click: (x, y, options) => page.mouse.click(x, y, options) }, view);
      };
      await page.goto(portalUrl);
      await visit();
      // Whatever the browser allows a framed page's worker, the second visit plays too.
      await framed().evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const worker = registration?.installing ?? registration?.waiting;
        while (worker && !["activated", "redundant"].includes(worker.state)) await new Promise((r) => setTimeout(r, 100));
      });
      await page.reload();
      await visit();
      const controlled = await framed().evaluate(() => navigator.serviceWorker.controller !== null);
      t.diagnostic(`the framed game's second visit ${controlled ? "was" : "was not"} answered by its worker`);
      assert.deepEqual(errors, [], "neither page's console shows errors");
    } finally {
      await page.close();
      portalServer.close();
      copy.server.close();
    }
  });

  it("still says that a server is needed when opened from a file", async () => {
    const page = await chromium.browser.newPage();
    // The browser's own refusal to read the manifest from a file is no fault of the
    // page's (a page cannot fetch files beside it there); anything else would be.
    const errors = [];
    page.on("console", (message) => {
      const about = `${message.text()} ${message.location()?.url ?? ""}`;
      if (message.type() === "error" && !about.includes("manifest.webmanifest")) errors.push(message.text());
      // Nor does the page try to keep itself for offline play there.
      if (/offline/i.test(message.text())) errors.push(message.text());
    });
    try {
      await page.goto(pathToFileURL(path.join(site, "index.html")).href);
      await page.waitForFunction(() => document.body.dataset.state === "unserved", { timeout: 30_000 });
      assert.match(await page.evaluate(() => document.body.innerText), /must be served by a web server/);
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
});
