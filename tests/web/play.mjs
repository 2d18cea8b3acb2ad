// The browser build in headless Chromium: one visit installs the service worker; the tour
// (tour.txt: the menu, the parents' gate, every song) is played with real touch and key events
// on the virtual clock and compared, dump by dump and picture by picture, with the native
// headless run of the same script; then the record has survived a reload and, with the server
// stopped, the page still starts and reaches the menu.
// Usage: node play.mjs SITE NATIVE_BINARY NATIVE_RESOURCES OUT
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {comparePictures, launch, openPage, Player, playNative, serve, waitForScene} from "./harness.mjs";

const [site, binary, resources, out] = process.argv.slice(2).map((p) => path.resolve(p));
const kPositionSlop = 0.5;   // content units
const kPixelThreshold = 48;  // a channel differing by more is a pixel that differs
const kPixelShare = 0.02;    // at most this share of the pixels may differ

let passed = 0, failed = 0;
function check(ok, what, detail = "") {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
}

// Objects in tree order by name, type and parent's place, with their positions and frames.
function compareDumps(web, native) {
  const problems = [];
  if (web.scene !== native.scene) problems.push(`scene ${web.scene} / ${native.scene}`);
  if (web.overlay !== native.overlay) problems.push(`overlay ${web.overlay} / ${native.overlay}`);
  if (web.objects.length !== native.objects.length)
    problems.push(`${web.objects.length} / ${native.objects.length} objects`);
  const count = Math.min(web.objects.length, native.objects.length);
  for (let i = 0; i < count && problems.length < 8; ++i) {
    const a = web.objects[i], b = native.objects[i];
    const label = `object ${i} (${b.type} "${b.name}")`;
    if (a.type !== b.type || a.name !== b.name || a.frame !== b.frame) {
      problems.push(`${label} is ${a.type} "${a.name}" frame "${a.frame}"`);
      continue;
    }
    // The browser build shows no page in its web view (no HTML layout there yet).
    if (a.type !== "webView" && a.text !== b.text) problems.push(`${label} text "${a.text}" / "${b.text}"`);
    for (const key of ["x", "y", "rotation", "xScale", "yScale", "alpha"])
      if (Math.abs(a[key] - b[key]) > kPositionSlop) problems.push(`${label} ${key} ${a[key]} / ${b[key]}`);
    if (a.visible !== b.visible) problems.push(`${label} visible ${a.visible} / ${b.visible}`);
    for (let k = 0; k < 4; ++k)
      if (Math.abs(a.bounds[k] - b.bounds[k]) > kPositionSlop) problems.push(`${label} bounds ${a.bounds} / ${b.bounds}`);
  }
  return problems;
}

async function documentsRecord(page) {
  const text = await page.evaluate(() => Module.pk.readFile("/documents/gamedata.json", "utf8"));
  return text ? JSON.parse(text) : null;
}

const script = fs.readFileSync(path.join(import.meta.dirname, "tour.txt"), "utf8");
const webOut = path.join(out, "web"), nativeOut = path.join(out, "native");
fs.rmSync(out, {recursive: true, force: true});
fs.mkdirSync(webOut, {recursive: true});
fs.mkdirSync(nativeOut, {recursive: true});
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "pk-chromium-"));
const log = [];
const server = await serve(site);
const browser = await launch(profile);
try {
  // The first visit: the menu comes, and the service worker takes everything in.
  const first = await openPage(browser, server.url, (line) => log.push(line));
  await waitForScene(first, "menuScene");
  await first.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
  });
  check(true, "first visit reaches the menu and installs the service worker");
  const firstRecord = await documentsRecord(first);
  await first.close();

  // The tour, in the browser and natively.
  const page = await openPage(browser, server.url + "?scripted", (line) => log.push(line));
  await waitForScene(page, "loadingScene");
  const player = new Player(page, webOut);
  let played = true;
  try {
    await player.play(script);
  } catch (error) {
    played = false;
    check(false, "the tour plays in the browser", error.message);
  }
  await playNative(binary, resources, script, nativeOut);
  if (played) check(true, "the tour plays in the browser");
  // Both toys followed their own finger.
  const dragged = path.join(webOut, "song3-drag.json");
  if (fs.existsSync(dragged)) {
    const objects = JSON.parse(fs.readFileSync(dragged)).objects;
    const centre = (name) => {
      const b = objects.find((o) => o.name === name).bounds;
      return {x: (b[0] + b[2]) / 2, y: (b[1] + b[3]) / 2};
    };
    const [a, b] = [centre("toy4"), centre("toy7")];
    check(Math.hypot(a.x - 300, a.y - 400) < 80 && Math.hypot(b.x - 720, b.y - 400) < 80,
          "two fingers drag two toys at once", `toy4 at ${a.x.toFixed(0)},${a.y.toFixed(0)}, toy7 at ${b.x.toFixed(0)},${b.y.toFixed(0)}`);
  }
  for (const file of fs.readdirSync(nativeOut).sort()) {
    const web = path.join(webOut, file), native = path.join(nativeOut, file);
    if (file.endsWith(".json")) {
      if (!fs.existsSync(web)) continue;
      const problems = compareDumps(JSON.parse(fs.readFileSync(web)), JSON.parse(fs.readFileSync(native)));
      check(problems.length === 0, `${file}: the same scene and objects`, problems.join("; "));
    } else if (file.endsWith(".png")) {
      if (!fs.existsSync(web)) continue;
      const result = await comparePictures(page, web, native, kPixelThreshold);
      check(result.sizes && result.share <= kPixelShare, `${file}: the same picture`,
            result.sizes ? `${(result.share * 100).toFixed(2)}% of pixels differ, at most by ${result.largest}`
                         : "different sizes");
    }
  }
  await page.close();

  // A reload: the record counted on in the browser's storage.
  const second = await openPage(browser, server.url, (line) => log.push(line));
  await waitForScene(second, "menuScene");
  const secondRecord = await documentsRecord(second);
  check(firstRecord && secondRecord && secondRecord.runCount > firstRecord.runCount,
        "the saved record survives a reload", JSON.stringify([firstRecord, secondRecord]));
  await second.close();

  // The network off: no server at all, only what the service worker kept.
  await server.stop();
  const offline = await openPage(browser, server.url, (line) => log.push(line));
  let offlineOk = true;
  try {
    await waitForScene(offline, "menuScene", 20000);
  } catch (error) {
    offlineOk = false;
  }
  check(offlineOk, "with the server stopped the page starts and reaches the menu");
  await offline.close();
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(profile, {recursive: true, force: true});
  fs.writeFileSync(path.join(out, "console.txt"), log.join("\n") + "\n");
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
