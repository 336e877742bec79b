// Where a repeat visit's time to the first frame goes: the game's site, from a host that
// sends Cache-Control: no-store, visited once to let its service worker keep it (without
// the profile: that visit is not measured), then again with the worker in charge on
// Lighthouse's mobile profile (or 4G), as visits.mjs makes the repeat visit. It prints,
// in ms since the navigation, when each step of the start began or ended (medians of the
// runs, each run's figure beside): the page's own files, the program's script and
// bytes (its parts as one: the first asked, the last arrived), its compile, which begins
// as the first part is asked for, its instantiation, the program's main until it has shown its
// window, and the first frame drawn. With --trace DIR it also writes each measured
// visit's DevTools trace there, for the main thread's and the compiler's share;
// --repeats N makes N repeat visits in a row, each kept open --linger seconds after its
// first frame, to see whether the browser keeps anything compiled for the next.
// --first measures the first visit instead (a browser of its own, nothing cached, from
// a host that lets the browser keep what it sends, as visits.mjs's first visit), and
// --profile none leaves the network and the CPU as they are, as bench-web.mjs's
// navigation to the first frame on 127.0.0.1; --viewport WxH@RATIO sets the page's size
// (a phone's, Lighthouse's 412x823@1.75, unless said; bench-web.mjs's is 1280x800@1).
//
// The steps are read from outside the page: the page's resource timings, and wrappers put
// around the WebAssembly calls and the program's factory before the page's own scripts
// run, so that the page measured is the page players get.
//
// usage: node bench/web/startup.mjs SITE [--runs N] [--profile mobile|4G|none] [--trace DIR]
//                                        [--repeats N] [--linger SECONDS] [--first]
//                                        [--viewport WxH@RATIO]
import { mkdirSync, readFileSync } from "node:fs";
import { serve } from "../../tests/web/serve.mjs";
import { launch } from "./page-run.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
};
const runs = Number(option("--runs", 3));
const profileName = option("--profile", "mobile");
const traceDir = option("--trace", null);
const repeats = Number(option("--repeats", 1));
const lingerMs = 1000 * Number(option("--linger", 0));
const [viewWidth, viewHeight, viewRatio] = option("--viewport", "412x823@1.75").split(/[x@]/).map(Number);
const firstOnly = args.includes("--first") && Boolean(args.splice(args.indexOf("--first"), 1));
const [site] = args;
if (!site) {
  console.error("usage: node startup.mjs SITE [--runs N] [--profile mobile|4G|none] [--trace DIR] [--repeats N] [--linger S] [--first]");
  process.exit(2);
}
if (traceDir) mkdirSync(traceDir, { recursive: true });

const instrument = readFileSync(new URL("./instrument.js", import.meta.url), "utf8");
const profiles = {
  mobile: { latency: 150, download: 1.6e6 / 8, upload: 750e3 / 8, cpu: 4 },
  "4G": { latency: 60, download: 9e6 / 8, upload: 1.5e6 / 8, cpu: 1 },
  none: null,
};
const profile = profiles[profileName];
if (profile === undefined) {
  console.error(`startup.mjs: no profile named ${profileName} (mobile, 4G or none)`);
  process.exit(2);
}
const conditions = profile && { offline: false, latency: profile.latency, downloadThroughput: profile.download,
                                uploadThroughput: profile.upload };

// Marks of the start, in ms since the navigation, kept in window.mojiStart.
const marks = () => {
  const start = (window.mojiStart = {});
  const mark = (name) => {
    if (!(name in start)) start[name] = performance.now();
  };
  const wrap = (object, name, before, after) => {
    const original = object[name];
    if (typeof original !== "function") return;
    object[name] = function (...args) {
      mark(before);
      const result = original.apply(this, args);
      if (result && typeof result.then === "function") result.then(() => mark(after), () => mark(after + " (failed)"));
      else mark(after);
      return result;
    };
  };
  wrap(WebAssembly, "compile", "compile", "compiled");
  wrap(WebAssembly, "compileStreaming", "compile", "compiled");
  wrap(WebAssembly, "instantiate", "instantiate", "instantiated");
  wrap(WebAssembly, "instantiateStreaming", "instantiate", "instantiated");
  // The program's factory, defined by its script: its start's hooks mark the runtime's
  // steps. postRun runs once main has returned to the browser, its window shown.
  let factory;
  Object.defineProperty(window, "createQtAppInstance", {
    configurable: true,
    get: () => factory,
    set(value) {
      mark("program script run");
      factory = (config = {}) => {
        mark("factory called");
        const hooks = (existing, name) => [].concat(existing ?? [], () => mark(name));
        return value({
          ...config,
          preRun: hooks(config.preRun, "runtime ready, before main"),
          postRun: hooks(config.postRun, "main returned"),
        });
      };
    },
  });
  document.addEventListener("DOMContentLoaded", () => mark("DOMContentLoaded"));
};

function emulate(page) {
  return (async () => {
    const phone = viewWidth < viewHeight;
    await page.setViewport({ width: viewWidth, height: viewHeight, deviceScaleFactor: viewRatio, isMobile: phone, hasTouch: phone });
    if (!profile) return;
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", conditions);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: profile.cpu });
  })();
}

async function visit(browser, url, { first, measured, trace }) {
  const page = await browser.newPage();
  try {
    await page.evaluateOnNewDocument(instrument);
    await page.evaluateOnNewDocument(marks);
    // Unless it is the one measured, the first visit only fills the worker's cache,
    // unhurried.
    if (measured) await emulate(page);
    if (trace) {
      await page.tracing.start({ path: trace, categories: [
        "devtools.timeline", "disabled-by-default-devtools.timeline", "v8", "v8.wasm", "v8.execute",
        "blink.user_timing", "loading", "disabled-by-default-v8.compile", "toplevel", "ServiceWorker", "disabled-by-default-v8.cpu_profiler"] });
    }
    await page.goto(url, { waitUntil: "domcontentloaded", timeout: 180_000 });
    await page.waitForFunction(() => document.body.dataset.state === "running" && window.mojiBench.firstUpdate !== null,
                               { timeout: 180_000, polling: 100 });
    if (lingerMs) await new Promise((resolve) => setTimeout(resolve, lingerMs));
    if (trace) await page.tracing.stop();
    const result = await page.evaluate(() => {
      const at = { ...window.mojiStart, "first frame": window.mojiBench.firstUpdate };
      const navigation = performance.getEntriesByType("navigation")[0];
      at["page answered"] = navigation.responseStart;
      at["page arrived"] = navigation.responseEnd;
      // The program's parts as one: when the first was asked for and the last arrived.
      const earliest = (name, time) => (at[name] = Math.min(at[name] ?? Infinity, time));
      const latest = (name, time) => (at[name] = Math.max(at[name] ?? -Infinity, time));
      for (const entry of performance.getEntriesByType("resource")) {
        let name = new URL(entry.name).pathname.split("/").pop();
        if (!/\.(js|wasm|css)$/.test(name)) continue;
        if (/^mojisagashi-\d+\.wasm$/.test(name)) name = "the program's parts";
        earliest(name + " asked", entry.startTime);
        latest(name + " arrived", entry.responseEnd);
      }
      return at;
    });
    if (first && !measured) {
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        while (registration.active.state !== "activated") await new Promise((resolve) => setTimeout(resolve, 100));
      });
    }
    return result;
  } finally {
    await page.close();
  }
}

const host = await serve(site, { cacheControl: firstOnly ? "no-cache" : "no-store" });
const url = `http://127.0.0.1:${host.address().port}/`;
const samples = [];  // for each repeat visit, each run's marks
for (let run = 1; run <= runs; ++run) {
  console.error(`run ${run} of ${runs}...`);
  const browser = await launch();
  // The worker's own requests get the profile's network too, as in visits.mjs, once
  // the repeat visits begin.
  let measuring = false;
  const throttleWorker = async (target) => {
    if (target.type() !== "service_worker" || !measuring || !conditions) return;
    try {
      const cdp = await target.createCDPSession();
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", conditions);
    } catch {
      // A worker gone before it could be reached.
    }
  };
  browser.on("targetcreated", throttleWorker);
  try {
    if (firstOnly) {
      measuring = true;
      const trace = traceDir && `${traceDir}/first-${run}.json`;
      (samples[0] ??= []).push(await visit(browser, url, { first: true, measured: true, trace }));
      continue;
    }
    await visit(browser, url, { first: true });
    measuring = true;
    await Promise.all(browser.targets().map(throttleWorker));
    for (let repeat = 1; repeat <= repeats; ++repeat) {
      const trace = traceDir && `${traceDir}/repeat-${run}-${repeat}.json`;
      (samples[repeat - 1] ??= []).push(await visit(browser, url, { first: false, measured: true, trace }));
    }
  } finally {
    await browser.close();
  }
}
host.close();

const median = (values) => {
  const sorted = values.filter((v) => v !== undefined).sort((a, b) => a - b);
  if (sorted.length === 0) return null;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
samples.forEach((visits, i) => {
  const names = [...new Set(visits.flatMap((s) => Object.keys(s)))];
  const rows = names.map((name) => [name, median(visits.map((s) => s[name])), visits.map((s) => s[name])])
    .sort((a, b) => a[1] - b[1]);
  const which = firstOnly ? "first visit, nothing cached, no-cache host"
                          : `repeat visit ${i + 1}, no-store host, worker in charge`;
  console.log(`${which}, ${profileName} profile; ms since navigation, median of ${runs}`);
  for (const [name, value, each] of rows) {
    const runs = each.map((v) => (v === undefined ? "-" : v.toFixed(0))).join(" ");
    console.log(`  ${name.padEnd(34)} ${value.toFixed(0).padStart(6)}   (${runs})`);
  }
});
