// The browser benchmark: the game's site against the floor page (bench/web/floor/, the
// same scene in plain WebGL beside a plain HTML panel), each in a fresh headless
// Chromium at 1280 x 800 CSS px, at device pixel ratio 1 and 2, the two alternating so
// that every ratio is taken on the same machine in the same minute. Prints the table
// and exits with 3 when a target is missed.
//
// usage: node bench/web/bench-web.mjs SITE FLOOR_SITE [--seconds S] [--warmup S] [--shots DIR]
//   SITE        the game's site (index.html, mojisagashi.js, the program's parts)
//   FLOOR_SITE  the floor page's files with its scene.json beside them
//   --seconds   how long each moving stage is measured (8)
//   --warmup    how long it moves before that (2)
//   --shots     where to keep a picture of each page in each moving stage
import { mkdirSync, readdirSync, readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import os from "node:os";
import path from "node:path";
import { serve } from "../../tests/web/serve.mjs";
import { measurePage } from "./page-run.mjs";
import * as report from "./report.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
};
const seconds = Number(option("--seconds", 8));
const warmup = Number(option("--warmup", 2));
const shots = option("--shots", null);
const [site, floorSite] = args;
if (!site || !floorSite) {
  console.error("usage: node bench-web.mjs SITE FLOOR_SITE [--seconds S] [--warmup S] [--shots DIR]");
  process.exit(2);
}
if (shots) mkdirSync(shots, { recursive: true });

// The stages the floor can show are the ones measured: a grid each, and its motion.
const scene = JSON.parse(readFileSync(path.join(floorSite, "scene.json"), "utf8"));
const stages = Object.keys(scene.stages).map(Number);
const describe = (n) => {
  const { rows, columns, animations } = scene.stages[n];
  const axes = new Set(animations.map((a) => "XYZ"[a.axis]));
  return `Stage${n} (${rows} x ${columns}, turning about ${[...axes].sort().join(" and ")})`;
};

const load = () => os.loadavg().map((l) => l.toFixed(2)).join(" ");
const loadBefore = load();
const servers = { game: await serve(site), floor: await serve(floorSite) };
// Compressed before anything is timed, as a host that keeps its files compressed has them.
for (const server of Object.values(servers)) await server.compressAll();
const urls = Object.fromEntries(
  Object.entries(servers).map(([name, server]) => [name, `http://127.0.0.1:${server.address().port}/`]));

const results = {};
for (const dpr of [1, 2]) {
  for (const name of ["game", "floor"]) {
    console.error(`measuring the ${name} at device pixel ratio ${dpr}...`);
    results[`${name}@${dpr}`] = await measurePage({
      url: urls[name], dpr, stages, seconds, warmup, quietSeconds: 5,
      screenshot: shots && ((stage) => path.join(shots, `${name}-dpr${dpr}-stage${stage}.png`)),
    });
  }
}
for (const server of Object.values(servers)) server.close();
const loadAfter = load();

const pair = (dpr, pick) => [pick(results[`game@${dpr}`]), pick(results[`floor@${dpr}`])];
for (const dpr of [1, 2]) {
  report.heading(`1280 x 800 CSS px at device pixel ratio ${dpr}`);
  for (const stage of stages) {
    const moving = (r) => r.stages[stage].moving;
    report.note(`${describe(stage)}, ${seconds} s after ${warmup} s of motion`);
    report.row("  frames/s", ...pair(dpr, (r) => moving(r).fps), { target: report.frameRateTarget });
    report.row("  browser CPU, % of one core", ...pair(dpr, (r) => moving(r).cpuPercent));
    report.row("  browser CPU ms per frame", ...pair(dpr, (r) => moving(r).cpuMsPerFrame), { digits: 2 });
    report.row("  other processes meanwhile, % of one core", ...pair(dpr, (r) => moving(r).othersPercent));
    report.row("  Start to first grid shown, ms", ...pair(dpr, (r) => r.stages[stage].firstGridMs), { digits: 0 });
    report.row("  Give Up to empty view shown, ms", ...pair(dpr, (r) => r.stages[stage].emptyMs), { digits: 0 });
  }
  report.row("frames in 5 s idle after load", ...pair(dpr, (r) => r.idleAfterLoad.frames),
             { digits: 0, target: report.noFrames });
  for (const stage of stages) {
    report.row(`frames in 5 s after Give Up of Stage${stage}`,
               ...pair(dpr, (r) => r.stages[stage].idleAfterGiveUp.frames), { digits: 0, target: report.noFrames });
  }
  report.row("navigation to first frame, ms", ...pair(dpr, (r) => r.firstFrameMs), { digits: 0 });
}

// Downloads do not depend on the pixel ratio: those of the first pair of runs.
const downloads = pair(1, (r) => r.downloads);
const total = (files) => Object.values(files).reduce((sum, bytes) => sum + bytes, 0) / 1e6;
report.heading("download, as sent (gzip where the server compresses), MB");
report.row("everything", total(downloads[0]), total(downloads[1]), { digits: 3, target: report.downloadTarget });
for (const [name, files] of [["game", downloads[0]], ["floor", downloads[1]]]) {
  for (const [file, bytes] of Object.entries(files).sort((a, b) => b[1] - a[1])) {
    report.note(`  ${name} ${(file === "/" ? "/index.html" : file).padEnd(38)} ${(bytes / 1e6).toFixed(3).padStart(9)}`);
  }
}
// The test server compressed every file before the runs, as a host that keeps its files
// compressed has them: no page's time to its first frame includes the compressor's.
const parts = readdirSync(site).filter((name) => /^mojisagashi-\d+\.wasm$/.test(name));
const gzipStart = performance.now();
for (const part of parts) gzipSync(readFileSync(path.join(site, part)), { level: 6 });
report.note(`(the server's gzip of the program's ${parts.length} parts, done before the runs, takes ` +
            `${(performance.now() - gzipStart).toFixed(0)} ms here)`);

// The floor draws a character in three calls, one for each of its faces; the game in
// one, its faces being of one material. The game draws its 3D view in a canvas of its
// own over Qt's (off screen and read back where the page offers none); Qt's canvas
// adds a draw call where its window changed.
report.heading("where a moving frame goes");
for (const dpr of [1, 2]) {
  for (const stage of stages) {
    const characters = scene.stages[stage].rows * scene.stages[stage].columns;
    for (const name of ["game", "floor"]) {
      const m = results[`${name}@${dpr}`].stages[stage].moving;
      const sceneDraws = (name === "game" ? 1 : 3) * characters;
      const scenes = (m.offscreenDrawsPerFrame + m.canvasDrawsPerFrame) / sceneDraws;
      report.note(`dpr ${dpr} Stage${stage} ${name.padEnd(5)}: scenes drawn per frame shown ${scenes.toFixed(2)}, ` +
                  `draw calls on the canvas ${m.canvasDrawsPerFrame.toFixed(1)}, ` +
                  `read back ${m.readKiBPerFrame.toFixed(0)} KiB, texture uploads ${m.uploadKiBPerFrame.toFixed(0)} KiB`);
    }
  }
}
const errors = Object.entries(results).flatMap(([run, r]) => r.errors.map((e) => `${run}: ${e}`));
for (const error of errors) report.note(`page error ${error}`);
report.heading(`machine: ${os.cpus().length} cores; load average (1, 5, 15 min) ${loadBefore} before, ${loadAfter} after`);
process.exit(report.print() === 0 ? 0 : 3);
