// Visits on a phone's connection: the game's site against the floor page, each opened
// as a player opens it for the first time (nothing cached) and again (its service
// worker in charge), on Lighthouse's mobile profile and on a 4G one, and a first visit
// from 127.0.0.1 with nothing slowed, whose time the floor's bounds. For each visit, the
// time from the navigation to a usable panel (its first frame drawn, then checked by a
// tap on Start that shows a grid) and the bytes the host sent (serve.mjs's counters),
// the first visit's including what the service worker keeps for later. Prints the table
// and exits with 3 when a target is missed, as bench-web.mjs does.
//
// The floor gets the same treatment, a worker of its own among them (bench/web/floor/
// sw.js, asked for by ?keep): a repeat visit's cheapest way to a usable panel is from a
// cache, and a floor that went to the network instead would hide the game's cost.
//
// The hosts: a first visit from a host that lets the browser keep what it sends
// (Cache-Control: no-cache, as most do); the repeat visit from a host that sends
// Cache-Control: no-store, so that only the worker can answer it, after a first visit
// to that host (measured too); on the mobile profile also a first visit from a host
// that sends brotli. Every host compresses each file once before the runs and sends it
// from memory, so the runs measure the wire, not this machine's compressor.
//
// usage: node bench/web/visits.mjs SITE FLOOR_SITE [--runs N]
//   FLOOR_SITE  the floor page's files with a scene.json of Stage1, the stage a visit
//               starts (scripts/bench-web.sh makes it)
//   --runs   how many times each visit is made; the table gives the medians (3)
import { readFileSync } from "node:fs";
import os from "node:os";
import { serve } from "../../tests/web/serve.mjs";
import { bandOf, screenshot, waitFor } from "../../tests/web/game.mjs";
import { launch } from "./page-run.mjs";
import * as report from "./report.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
};
const runs = Number(option("--runs", 3));
const [site, floorSite] = args;
if (!site || !floorSite) {
  console.error("usage: node visits.mjs SITE FLOOR_SITE [--runs N]");
  process.exit(2);
}

const instrument = readFileSync(new URL("./instrument.js", import.meta.url), "utf8");

// A phone's screen for both: Lighthouse's. Throughputs in bytes a second.
const screen = { width: 412, height: 823, dpr: 1.75 };
// Each profile's targets, in seconds to a usable panel (`first`, `repeat`, `brotli`: the
// visits below) and in MB sent for the game's files on a first visit (`bytes`,
// `brotliBytes`), or as a ratio to the floor's time (`firstRatio`).
const profiles = [
  {
    name: "mobile",
    title: "Lighthouse's mobile profile: 150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up, CPU slowed 4x",
    latency: 150, download: 1.6e6 / 8, upload: 750e3 / 8, cpu: 4, brotli: true,
    targets: { first: 12.5, repeat: 0.7, brotli: 10, bytes: 2.3, brotliBytes: 1.85 },
  },
  {
    name: "4G",
    title: "4G: 60 ms round trip, 9 Mbit/s down, 1.5 Mbit/s up, CPU not slowed",
    latency: 60, download: 9e6 / 8, upload: 1.5e6 / 8, cpu: 1, brotli: false,
    targets: { first: 2.2, repeat: 0.25 },
  },
  {
    // The page on this machine itself, nothing slowed: what the start costs beside the
    // floor's, without a network to hide it.
    name: "127.0.0.1",
    title: "127.0.0.1: no network delay, CPU not slowed; first visit only",
    latency: 0, download: -1, upload: -1, cpu: 1, brotli: false, firstOnly: true,
    targets: { firstRatio: 1.5 },
  },
];

const conditions = (profile) => ({
  offline: false,
  latency: profile.latency,
  downloadThroughput: profile.download,
  uploadThroughput: profile.upload,
});

const pages = {
  game: { folder: site, query: "" },
  floor: { folder: floorSite, query: "?keep" },
};

const hosts = {};
for (const [name, { folder, query }] of Object.entries(pages)) {
  const made = {
    cached: await serve(folder),
    noStore: await serve(folder, { cacheControl: "no-store" }),
    brotli: await serve(folder, { compress: "br" }),
  };
  console.error(`compressing the ${name}'s files once...`);
  await made.brotli.compressAll();
  hosts[name] = Object.fromEntries(
    Object.entries(made).map(([kind, server]) => [
      kind,
      { server, url: `http://127.0.0.1:${server.address().port}/${query}` },
    ]));
}

const wireBytes = (server) => {
  const files = Object.fromEntries(server.sent);
  return { total: Object.values(files).reduce((sum, bytes) => sum + bytes, 0), files };
};
// The program is its parts, /mojisagashi-NN.wasm.
const programBytes = (files) =>
  Object.entries(files).reduce((sum, [name, bytes]) => sum + (/^\/mojisagashi-\d+\.wasm$/.test(name) ? bytes : 0), 0);
const since = (before, after) => ({
  total: after.total - before.total,
  program: programBytes(after.files) - programBytes(before.files),
});

// The profile on a tab: its screen, its CPU and its network. A service worker's own
// requests go through a target of their own, which gets the same network.
async function emulate(page, profile) {
  await page.setViewport({ width: screen.width, height: screen.height, deviceScaleFactor: screen.dpr,
                           isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", conditions(profile));
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: profile.cpu });
}

function throttleWorkers(browser, profile) {
  browser.on("targetcreated", async (target) => {
    if (target.type() !== "service_worker") return;
    try {
      const cdp = await target.createCDPSession();
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", conditions(profile));
    } catch {
      // A worker gone before it could be reached.
    }
  });
}

// Where Start is and where its grid shows: the game's band along the bottom edge of a
// portrait page, found in its picture; the floor's button and canvas, from its page.
async function controls(name, page) {
  if (name === "floor") {
    return page.evaluate(() => {
      const box = (element) => element.getBoundingClientRect().toJSON();
      const start = box(document.getElementById("start"));
      return { start: { x: start.x + start.width / 2, y: start.y + start.height / 2 },
               view: box(document.getElementById("view")) };
    });
  }
  const tab = { png: () => page.screenshot({ type: "png" }), dpr: screen.dpr };
  const shown = await waitFor(tab, (picture) => {
    const top = bandOf(picture, screen).top;
    return top > screen.height / 2 && top < screen.height - 100;
  }, 60_000);
  const band = bandOf(shown, screen);
  return { start: band.startButton, view: band.view };
}

// One visit in a new tab: navigation to a usable panel, in seconds, and whether Start
// answered. A first visit waits until its worker has kept the site, so that what the
// worker downloads counts for it.
async function visit(browser, name, url, profile, { first }) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  try {
    await page.evaluateOnNewDocument(instrument);
    await emulate(page, profile);
    await page.goto(url, { waitUntil: "domcontentloaded", timeout: 180_000 });
    await page.waitForFunction(() => document.body.dataset.state === "running" && window.mojiBench.firstUpdate !== null,
                               { timeout: 180_000, polling: 100 });
    const usableMs = await page.evaluate(() => window.mojiBench.firstUpdate);
    const { start, view } = await controls(name, page);
    await page.evaluate((watch) => (window.mojiBench.watch = watch), { area: view, content: true, found: null });
    await page.touchscreen.tap(start.x, start.y);
    const answered = await page
      .waitForFunction(() => window.mojiBench.watch.found !== null, { timeout: 60_000, polling: 100 })
      .then(() => true, () => false);
    if (first) {
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        while (registration.active.state !== "activated") await new Promise((resolve) => setTimeout(resolve, 100));
      });
    }
    return { seconds: answered ? usableMs / 1000 : null, errors: answered ? errors : [...errors, "Start did not answer"] };
  } finally {
    await page.close();
  }
}

// A visit counted on its host's wire.
async function measured(browser, name, host, profile, first) {
  const before = wireBytes(host.server);
  const result = await visit(browser, name, host.url, profile, { first });
  return { ...result, ...since(before, wireBytes(host.server)) };
}

async function inFreshBrowser(profile, body) {
  const browser = await launch();
  throttleWorkers(browser, profile);
  try {
    return await body(browser);
  } finally {
    await browser.close();
  }
}

const loadBefore = os.loadavg().map((l) => l.toFixed(2)).join(" ");
const samples = {};  // "profile name visit" -> [result]
const keep = (key, result) => (samples[key] ??= []).push(result);
for (let run = 1; run <= runs; ++run) {
  for (const profile of profiles) {
    for (const name of Object.keys(pages)) {
      console.error(`run ${run} of ${runs}: the ${name} on ${profile.name}...`);
      const key = (visitName) => `${profile.name} ${name} ${visitName}`;
      await inFreshBrowser(profile, async (browser) =>
        keep(key("first"), await measured(browser, name, hosts[name].cached, profile, true)));
      if (profile.firstOnly) continue;
      await inFreshBrowser(profile, async (browser) => {
        keep(key("first, no-store"), await measured(browser, name, hosts[name].noStore, profile, true));
        keep(key("repeat"), await measured(browser, name, hosts[name].noStore, profile, false));
      });
      if (profile.brotli) {
        await inFreshBrowser(profile, async (browser) =>
          keep(key("first, brotli"), await measured(browser, name, hosts[name].brotli, profile, true)));
      }
    }
  }
}
for (const server of Object.values(hosts).flatMap((kinds) => Object.values(kinds))) server.server.close();

const median = (values) => {
  if (values.some((value) => value === null)) return null;
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const figure = (profile, visitName, pick) =>
  ["game", "floor"].map((name) => median(samples[`${profile.name} ${name} ${visitName}`].map(pick)));

const visits = [
  ["first visit", "first"],
  ["first visit, no-store host", "first, no-store"],
  ["repeat visit, no-store host (worker)", "repeat"],
  ["first visit, brotli host", "first, brotli"],
];
for (const profile of profiles) {
  report.heading(`${profile.title}; ${screen.width} x ${screen.height} CSS px at ratio ${screen.dpr}; ` +
                 `medians of ${runs}`);
  for (const [title, visitName] of visits) {
    if (!samples[`${profile.name} game ${visitName}`]) continue;
    const { targets } = profile;
    const seconds = { first: targets.first, repeat: targets.repeat, "first, brotli": targets.brotli }[visitName];
    let target;
    if (seconds !== undefined) {
      target = { text: `game <= ${seconds} s`, met: (game) => game !== null && game <= seconds };
    } else if (visitName === "first" && targets.firstRatio !== undefined) {
      target = { text: `game <= ${targets.firstRatio} x floor`,
                 met: (game, floor) => game !== null && game <= targets.firstRatio * floor };
    }
    const megabytes = { first: targets.bytes, "first, brotli": targets.brotliBytes }[visitName];
    const bytesTarget = megabytes === undefined ? undefined
      : { text: `game <= ${megabytes} MB`, met: (game) => game !== null && game <= megabytes };
    report.note(title);
    report.row("  navigation to usable panel, s", ...figure(profile, visitName, (r) => r.seconds), { digits: 2, target });
    // Each run's time beside the median, for a figure near its target tells more so.
    const each = (name) => samples[`${profile.name} ${name} ${visitName}`]
      .map((r) => (r.seconds === null ? "-" : r.seconds.toFixed(2))).join(" ");
    report.note(`    each run, s: game ${each("game")}; floor ${each("floor")}`);
    report.row("  sent by the host, MB", ...figure(profile, visitName, (r) => r.total / 1e6),
               { digits: 3, target: bytesTarget });
    report.row("  of it the program (.wasm), MB", ...figure(profile, visitName, (r) => r.program / 1e6), { digits: 3 });
  }
}
const errors = Object.entries(samples).flatMap(([key, results]) =>
  results.flatMap((result, i) => result.errors.map((error) => `${key} run ${i + 1}: ${error}`)));
for (const error of errors) report.note(`page error ${error}`);
report.heading(`machine: ${os.cpus().length} cores; load average (1, 5, 15 min) ${loadBefore} before, ` +
               `${os.loadavg().map((l) => l.toFixed(2)).join(" ")} after`);
process.exit(report.print() === 0 ? 0 : 3);
