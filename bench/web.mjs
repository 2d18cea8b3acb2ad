// Figures of the browser build in headless Chromium (WebGL on its software rasteriser), served
// on 127.0.0.1: the first drawn frame and the menu ready, cold (a fresh profile) and warm (the
// service worker's copy); what is downloaded before the first frame; the .wasm's size; and the
// frame times of each scene's busiest moment beside the native headless run of the same script.
// Usage: node bench/web.mjs SITE NATIVE_BINARY NATIVE_RESOURCES [RUNS [BEFORE_SITE]]   (scripts/web
// --build first). With BEFORE_SITE (a copy of an earlier build's site), the start-up visits of the
// two alternate within the run and the start-up figures come as after / before ratios too, which a
// machine shared with other work gives more truly than figures of separate runs.
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {kViewport, launch, openPage, Player, serve, waitForScene} from "../tests/web/harness.mjs";

const [site, binary, resources] = process.argv.slice(2, 5).map((p) => path.resolve(p));
const runs = Number(process.argv[5] || 3);
const before = process.argv[6] ? path.resolve(process.argv[6]) : null;
const kFrameMs = 1000 / 60;

// The busiest moments, as bench/run measures them natively: script, first and last ms measured.
const kToyKicks = Array.from({length: 4}, () => [...Array.from({length: 10}, (_, i) => `tap-name toy${i + 1}`), "wait 1500"]).flat();
const kScenes = [
  ["menu, falling signs", ["wait 2500", "tap-name sign3", "wait 1500"], 2600, 4000],
  ["song 1 mid-verse", ["wait 2500", "tap-name sign1", "wait 6000", "tap-name fountain", "wait 11500",
                        "tap-name hydrant", "wait 1500", "tap-name wheels", "wait 8000"], 23000, 29500],
  ["song 2 verse 10", ["wait 2500", "tap-name sign2", "wait 4000", "tap-name verseButton10", "wait 1000",
                       "tap-name treeBtn", "wait 2000", "tap-name cloud", "wait 6000"], 9800, 15500],
  ["song 3 monkeys and toys", ["wait 2500", "tap-name sign3", "wait 3000", ...kToyKicks], 6000, 14000],
  ["song 4 mid-verse", ["wait 2500", "tap-name sign4", "wait 20000"], 12000, 22000],
];

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];
const p99 = (v) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.round(0.99 * (v.length - 1)))];
const f1 = (x) => x.toFixed(1);

// Milestones of one visit, ms from the navigation's start, and the bytes that came before the
// first frame (the page, the code and the first scene's resources).
async function visit(browser, url) {
  const page = await openPage(browser, url);
  await waitForScene(page, "menuScene", 60000);
  await page.waitForFunction(() => performance.getEntriesByName("pk-menu-ready").length > 0, {timeout: 60000});
  const figures = await page.evaluate(() => {
    const first = performance.getEntriesByName("pk-first-frame")[0].startTime;
    const ready = performance.getEntriesByName("pk-menu-ready")[0].startTime;
    const entries = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
    const bytes = entries.filter((e) => e.responseEnd <= first).reduce((sum, e) => sum + e.transferSize, 0);
    return {first, ready, bytes};
  });
  return {page, figures};
}

// Each server's figures, the servers taking turns run by run.
async function startUp(servers) {
  const figures = servers.map(() => ({cold: [], warm: []}));
  for (let i = 0; i < runs; ++i)
    for (const [k, server] of servers.entries()) await visitTwice(server, figures[k].cold, figures[k].warm);
  return figures;
}

async function visitTwice(server, cold, warm) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "pk-bench-"));
  const browser = await launch(profile);
  try {
    const first = await visit(browser, server.url);
    cold.push(first.figures);
    await first.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
    });
    await first.page.close();
    const second = await visit(browser, server.url);
    warm.push(second.figures);
    await second.page.close();
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

async function browserFrames(server, scene) {
  const [, lines, from, to] = scene;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "pk-bench-"));
  const browser = await launch(profile);
  try {
    const page = await openPage(browser, server.url + "?scripted");
    await waitForScene(page, "loadingScene", 60000);
    const player = new Player(page, os.tmpdir());
    // Up to the window's start on the script's own commands, then the window frame by frame.
    let elapsed = 0, i = 0;
    const script = [];
    for (; i < lines.length; ++i) {
      const [command, value] = lines[i].split(" ");
      if (command === "wait" && elapsed + Number(value) > from) break;
      script.push(lines[i]);
      if (command === "wait") elapsed += Number(value);
    }
    script.push(`wait ${from - elapsed}`);
    await player.run(script.join("\n"));
    const frames = Math.round((to - from) / kFrameMs);
    const result = JSON.parse(await page.evaluate((n) => Module.ccall("pk_time_frames", "string", ["number"], [n]), frames));
    return result;
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

function nativeFrames(scene) {
  const [, lines, from, to] = scene;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "pk-bench-native-"));
  try {
    fs.writeFileSync(path.join(dir, "s.txt"), lines.join("\n") + "\n");
    const run = spawnSync(binary, ["--headless", "--script", path.join(dir, "s.txt"), "--size", `${kViewport.width}x${kViewport.height}`,
                                   "--resources", resources, "--documents", dir, "--stats", path.join(dir, "stats.json")]);
    if (run.status !== 0) throw new Error("the native run failed");
    const stats = JSON.parse(fs.readFileSync(path.join(dir, "stats.json")));
    const window = (v) => v.slice(Math.round(from / kFrameMs), Math.round(to / kFrameMs));
    return {update: window(stats.updateMs), render: window(stats.renderMs)};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

const server = await serve(site);
const beforeServer = before ? await serve(before) : null;
try {
  const wasm = fs.statSync(path.join(site, "plinkaroo.wasm")).size;
  const [{cold, warm}, earlier] = await startUp(beforeServer ? [server, beforeServer] : [server]);
  const row = (label, values, unit = "ms", was = null) => {
    const ratio = was ? ` | ${f1(median(was))} ${unit} | ${(median(values) / median(was)).toFixed(2)}` : "";
    console.log(`| ${label} | ${values.map((v) => f1(v)).join(", ")} | ${f1(median(values))} ${unit}${ratio} |`);
  };
  console.log(`Browser build, headless Chromium, ${runs} runs (each run's figure, then the median)\n`);
  console.log(earlier ? "| figure | runs | median | before | after / before |\n|---|---|---|---|---|" : "| figure | runs | median |\n|---|---|---|");
  const figure = (label, pick, which, unit) => row(label, which.map(pick), unit, earlier && (which === cold ? earlier.cold : earlier.warm).map(pick));
  figure("cold: first drawn frame", (v) => v.first, cold);
  figure("cold: menu ready", (v) => v.ready, cold);
  figure("warm (service worker): first drawn frame", (v) => v.first, warm);
  figure("warm (service worker): menu ready", (v) => v.ready, warm);
  figure("cold: downloaded before the first frame", (v) => v.bytes / 1e6, cold, "MB");
  console.log(`| plinkaroo.wasm | | ${f1(wasm / 1e6)} MB |`);
  console.log(`\nFrame times of the busiest moments at ${kViewport.width}x${kViewport.height}, ms (median / p99)\n`);
  console.log("| scene | browser update | browser drawing | native update | native drawing |\n|---|---|---|---|---|");
  for (const scene of kScenes) {
    const web = await browserFrames(server, scene);
    const native = nativeFrames(scene);
    const cell = (v) => `${f1(median(v))} / ${f1(p99(v))}`;
    console.log(`| ${scene[0]} | ${cell(web.update)} | ${cell(web.render)} | ${cell(native.update)} | ${cell(native.render)} |`);
  }
} finally {
  await server.stop();
  if (beforeServer) await beforeServer.stop();
}
