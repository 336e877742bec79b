// One page measured in a browser of its own, started fresh so that nothing is cached
// and its CPU is the page's alone: how fast it shows, what it downloads, how many frames
// it shows and what they cost while a grid moves, and that it shows none while nothing
// moves. The game and the floor are driven alike, through the same clicks on the panel.
import { readFileSync } from "node:fs";
import puppeteer from "../../tests/web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js";
import { machineBusyMs, treeCpuMs } from "./browser-cpu.mjs";

const instrument = readFileSync(new URL("./instrument.js", import.meta.url), "utf8");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const Width = 1280;
export const Height = 800;
// The panel on the right, with its controls in CSS px from the page's right edge; the
// 3D view is the rest of the page.
const PanelWidth = 169;
const controls = { start: [85, 33], previous: [125, 132], next: [46, 132] };
const viewArea = { x: 0, y: 0, width: Width - PanelWidth, height: Height };
const StageCount = 65;

// Headless Chromium drawing WebGL 2 with SwiftShader, without background traffic.
export function launch() {
  return puppeteer.launch({
    executablePath: process.env.MOJI_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--no-first-run"],
  });
}

// Every response's bytes as they came over the wire, by path.
async function recordDownloads(page) {
  const session = await page.createCDPSession();
  const paths = new Map();
  const bytes = {};
  session.on("Network.requestWillBeSent", (e) => paths.set(e.requestId, new URL(e.request.url).pathname));
  session.on("Network.loadingFinished", (e) => {
    const path = paths.get(e.requestId) ?? "?";
    bytes[path] = (bytes[path] ?? 0) + e.encodedDataLength;
  });
  await session.send("Network.enable");
  await session.send("Network.setCacheDisabled", { cacheDisabled: true });
  return bytes;
}

export async function measurePage({ url, dpr, stages, seconds, warmup, quietSeconds, screenshot }) {
  const browser = await launch();
  const pid = browser.process().pid;
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.setViewport({ width: Width, height: Height, deviceScaleFactor: dpr });
    await page.evaluateOnNewDocument(instrument);
    const downloads = await recordDownloads(page);

    const sample = async () => {
      const counters = await page.evaluate(() => ({ ...window.mojiBench, watch: null }));
      const self = process.cpuUsage();
      return { at: performance.now(), browserMs: treeCpuMs(pid), busyMs: machineBusyMs(),
               selfMs: (self.user + self.system) / 1000, page: counters };
    };
    const interval = (a, b) => {
      const s = (b.at - a.at) / 1000;
      const frames = b.page.updates - a.page.updates;
      const cpuMs = b.browserMs - a.browserMs;
      return {
        seconds: s,
        frames,
        fps: frames / s,
        cpuPercent: cpuMs / (s * 10),
        cpuMsPerFrame: frames > 0 ? cpuMs / frames : null,
        // What the rest of the machine did meanwhile (this driver left out).
        othersPercent: (b.busyMs - a.busyMs - cpuMs - (b.selfMs - a.selfMs)) / (s * 10),
        offscreenDrawsPerFrame: frames > 0 ? (b.page.offscreenDraws - a.page.offscreenDraws) / frames : 0,
        canvasDrawsPerFrame: frames > 0 ? (b.page.canvasDraws - a.page.canvasDraws) / frames : 0,
        readKiBPerFrame: frames > 0 ? (b.page.readBytes - a.page.readBytes) / 1024 / frames : 0,
        uploadKiBPerFrame: frames > 0 ? (b.page.uploadBytes - a.page.uploadBytes) / 1024 / frames : 0,
      };
    };
    const quiet = async () => {
      const a = await sample();
      await sleep(quietSeconds * 1000);
      return interval(a, await sample());
    };
    const click = async ([right, y]) => {
      await page.mouse.click(Width - right, y);
      await sleep(80);
    };

    // Milliseconds from the click to the first frame that shows something in the 3D
    // view (`content`) or shows it empty (not `content`).
    const clickAndWatch = async (control, content) => {
      await page.evaluate((watch) => (window.mojiBench.watch = watch), { area: viewArea, content, found: null });
      await click(control);
      await page.waitForFunction(() => window.mojiBench.watch.found !== null, { timeout: 60_000, polling: 50 });
      return page.evaluate(() => {
        const { watch, lastPointerUp } = window.mojiBench;
        window.mojiBench.watch = null;
        return watch.found - lastPointerUp;
      });
    };

    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === "running" && window.mojiBench.firstUpdate,
                               { timeout: 120_000, polling: 100 });
    const firstFrameMs = await page.evaluate(() => window.mojiBench.firstUpdate);
    await sleep(2000);  // whatever the page does just after its first frame
    const result = { firstFrameMs, idleAfterLoad: await quiet(), stages: {}, errors };

    let selected = 1;
    for (const stage of stages) {
      for (; selected !== stage; selected = (selected % StageCount) + 1) await click(controls.next);
      await sleep(500);
      const firstGridMs = await clickAndWatch(controls.start, true);
      await sleep(warmup * 1000);
      const a = await sample();
      await sleep(seconds * 1000);
      const moving = interval(a, await sample());
      if (screenshot) await page.screenshot({ path: screenshot(stage) });
      const emptyMs = await clickAndWatch(controls.start, false);  // Give Up
      await sleep(1000);
      result.stages[stage] = { firstGridMs, moving, emptyMs, idleAfterGiveUp: await quiet() };
    }
    result.downloads = { ...downloads };
    return result;
  } finally {
    await browser.close();
  }
}
