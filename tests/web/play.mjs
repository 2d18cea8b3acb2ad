// The browser build in headless Chromium: one visit installs the service worker; the tour
// (tour.txt: the menu, the parents' gate, every song) is played with real touch and key events
// on the virtual clock and compared, dump by dump and picture by picture, with the native
// headless run of the same script; then the record has survived a reload, the parents' area
// shows its page and opens its links, and, with the server stopped, the page still starts and
// reaches the menu.
// Usage: node play.mjs SITE NATIVE_BINARY NATIVE_RESOURCES OUT
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {comparePictures, kViewport, launch, openPage, Player, playNative, serve, waitForScene} from "./harness.mjs";

const [site, binary, resources, out] = process.argv.slice(2).map((p) => path.resolve(p));
// Content units. Bodies in flight for seconds drift a unit or so apart: the physics turns angles
// through each platform's own sine and cosine, which differ in their last bits.
const kPositionSlop = 2;
const kPixelThreshold = 48;  // a channel differing by more is a pixel that differs
const kPixelShare = 0.02;    // at most this share of the pixels may differ

let passed = 0, failed = 0;
function check(ok, what, detail = "") {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
}

// The script with the moment of each dump and shot moved by `frames` frames: the wait before it
// is longer, the wait after it shorter by as much. The browser's sound starts on its own clock,
// which may put a song's cues a frame apart from the native run's.
function shifted(text, frames) {
  const lines = text.split("\n");
  let lastWait = -1;
  for (let i = 0; i < lines.length; ++i) {
    const [command, value] = lines[i].trim().split(/\s+/);
    if (command === "wait") lastWait = i;
    if ((command === "dump" || command === "shot") && lastWait >= 0) {
      const ms = Number(lines[lastWait].trim().split(/\s+/)[1]) + frames * 1000 / 60;
      lines[lastWait] = `wait ${ms}`;
      const next = lines.findIndex((l, k) => k > i && l.trim().startsWith("wait "));
      if (next > 0) lines[next] = `wait ${Number(lines[next].trim().split(/\s+/)[1]) - frames * 1000 / 60}`;
      lastWait = -1;
    }
  }
  return lines.join("\n");
}

// A value of the browser's run within the slop of the native runs' values at the same moment,
// a frame before and a frame after.
function near(value, natives) {
  const lo = Math.min(...natives) - kPositionSlop, hi = Math.max(...natives) + kPositionSlop;
  return value >= lo && value <= hi;
}

// Objects in tree order by name, type and parent's place, with their positions and frames.
function compareDumps(web, nativeRuns) {
  const native = nativeRuns[1];
  const problems = [];
  if (web.scene !== native.scene) problems.push(`scene ${web.scene} / ${native.scene}`);
  if (web.overlay !== native.overlay) problems.push(`overlay ${web.overlay} / ${native.overlay}`);
  if (web.objects.length !== native.objects.length)
    problems.push(`${web.objects.length} / ${native.objects.length} objects`);
  // The same sounds playing on the same channels (a frame either side).
  const playing = (run) => run.channels.filter((c) => c.playing)
    .map((c) => `${c.channel}:${c.file.slice(c.file.lastIndexOf("/resources/") + 11)}`).sort().join(" ");
  if (!nativeRuns.some((run) => playing(run) === playing(web))) problems.push(`playing ${playing(web)} / ${playing(native)}`);
  const count = Math.min(web.objects.length, native.objects.length);
  for (let i = 0; i < count && problems.length < 8; ++i) {
    const a = web.objects[i], b = native.objects[i];
    const label = `object ${i} (${b.type} "${b.name}")`;
    if (a.type !== b.type || a.name !== b.name || a.frame !== b.frame) {
      problems.push(`${label} is ${a.type} "${a.name}" frame "${a.frame}"`);
      continue;
    }
    if (a.text !== b.text) problems.push(`${label} text "${a.text}" / "${b.text}"`);
    // What has left the screen (the menu's signs fall far below it) need only have left it.
    const offScreen = (o) => o.bounds[1] > kViewport.height || o.bounds[3] < 0 || o.bounds[0] > kViewport.width || o.bounds[2] < 0;
    if (offScreen(b)) {
      if (!offScreen(a)) problems.push(`${label} is on screen at ${a.bounds}, natively off it`);
      continue;
    }
    const others = nativeRuns.map((run) => run.objects[i]).filter((o) => o && o.name === b.name && o.type === b.type);
    for (const key of ["x", "y", "rotation", "xScale", "yScale", "alpha"])
      if (!near(a[key], others.map((o) => o[key]))) problems.push(`${label} ${key} ${a[key]} / ${b[key]}`);
    if (a.visible !== b.visible) problems.push(`${label} visible ${a.visible} / ${b.visible}`);
    for (let k = 0; k < 4; ++k)
      if (!near(a.bounds[k], others.map((o) => o.bounds[k]))) {
        problems.push(`${label} bounds ${a.bounds} / ${b.bounds}`);
        break;
      }
  }
  return problems;
}

// Until the game's own clock (not the wall clock, which a loaded machine outruns) reaches `ms`.
async function waitForGameTime(page, ms) {
  await page.waitForFunction((t) => {
    Module.pk.run("dump /tmp/pk-clock.json");
    return JSON.parse(Module.pk.readFile("/tmp/pk-clock.json", "utf8")).time >= t;
  }, {timeout: 30000, polling: 100}, ms);
}

async function documentsRecord(page) {
  const text = await page.evaluate(() => Module.pk.readFile("/documents/gamedata.json", "utf8"));
  return text ? JSON.parse(text) : null;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The share of a screenshot's pixels inside box ([x0, y0, x1, y1], CSS pixels) that are dark, as
// text is: the parents' panel behind the page has none.
async function darkShare(page, file, box) {
  const url = "data:image/png;base64," + fs.readFileSync(file).toString("base64");
  return page.evaluate(async (u, [x0, y0, x1, y1]) => {
    const image = await createImageBitmap(await (await fetch(u)).blob());
    const context = new OffscreenCanvas(image.width, image.height).getContext("2d");
    context.drawImage(image, 0, 0);
    const w = Math.floor(x1 - x0), h = Math.floor(y1 - y0);
    const data = context.getImageData(Math.ceil(x0), Math.ceil(y0), w, h).data;
    let dark = 0;
    for (let i = 0; i < data.length; i += 4) if (Math.max(data[i], data[i + 1], data[i + 2]) < 110) ++dark;
    return dark / (w * h);
  }, url, box);
}

// The parents' area in a page that plays on its own clock, on a screen larger than the game and of
// another shape (scale 1.25, bars of 120 pixels at the sides): the information page is the
// browser's own layout, placed over the canvas where its view is; the links open through
// window.open; and the page's own links, scripts and remote files keep to the rules.
async function parentsArea(server) {
  const kScale = 1.25, kLeft = 120;
  const css = (x, y) => ({x: kLeft + x * kScale, y: y * kScale});
  const lines = [];
  const requests = [];
  const page = await openPage(browser, server.url, (line) => {
    log.push(line);
    lines.push(line);
  }, {
    viewport: {width: 1440, height: 800},
    // What each window.open was given, and whether a window came of it.
    prepare: (p) => p.evaluateOnNewDocument(() => {
      const open = window.open.bind(window);
      window.pkOpened = [];
      window.open = (...args) => {
        const opened = open(...args);
        window.pkOpened.push({address: String(args[0]), opened: opened !== null});
        return opened;
      };
    }),
  });
  page.on("request", (r) => requests.push(r.url()));
  // The tabs the links open lead nowhere here (no network): closed as they come.
  const closeTabs = async (target) => {
    if (target.type() !== "page" || target.opener() !== page.target()) return;
    const tab = await target.page().catch(() => null);
    if (tab) await tab.close().catch(() => null);
  };
  browser.on("targetcreated", closeTabs);
  const player = new Player(page, webOut);
  const touchAt = async (x, y, moves = []) => {
    const p = css(x, y);
    await player.touch(1, "began", p.x, p.y);
    for (const [mx, my] of moves) {
      await sleep(50);
      const q = css(mx, my);
      await player.touch(1, "moved", q.x, q.y);
    }
    await sleep(60);
    const end = moves.length ? css(...moves[moves.length - 1]) : p;
    await player.touch(1, "ended", end.x, end.y);
    await sleep(400);
  };
  const openParents = async () => {
    const p = css(...centre(await player.dumpState(), "parentsButton"));
    await player.touch(1, "began", p.x, p.y);
    await sleep(1800);
    await player.touch(1, "ended", p.x, p.y);
    await sleep(1200);
    return player.dumpState();
  };
  const frames = () => page.evaluate(() => [...document.querySelectorAll("iframe")].map((f) => {
    const r = f.getBoundingClientRect();
    return {box: [r.left, r.top, r.right, r.bottom], visibility: f.style.visibility, opacity: f.style.opacity,
            text: f.contentDocument.body.innerText, scrollTop: f.contentDocument.scrollingElement.scrollTop};
  }));
  const centre = (state, name) => {
    const [x0, y0, x1, y1] = state.objects.find((o) => o.name === name).bounds;
    return [(x0 + x1) / 2, (y0 + y1) / 2];
  };
  try {
    await waitForScene(page, "menuScene");
    await waitForGameTime(page, 3000);
    const state = await openParents();
    const view = state.objects.find((o) => o.type === "webView").bounds;
    const want = [css(view[0], view[1]).x, css(view[0], view[1]).y, css(view[2], view[3]).x, css(view[2], view[3]).y];
    const [shown] = await frames();
    check(state.overlay === "parentsOverlay" && shown && shown.visibility === "visible" && Number(shown.opacity) === 1 &&
          shown.box.every((v, k) => Math.abs(v - want[k]) < 1),
          "the parents' page lies over its view through the letterbox",
          shown ? `page at ${shown.box.map((v) => v.toFixed(1))}, view at ${want.map((v) => v.toFixed(1))}` : "no page");
    const shot = path.join(webOut, "parents-browser.png");
    await page.screenshot({path: shot});
    const dark = shown ? await darkShare(page, shot, shown.box) : 0;
    check(shown && shown.text.includes("Hello, grown-ups!") && dark > 0.02, "the parents' page shows its text",
          `${(dark * 100).toFixed(1)}% of its pixels dark`);
    const [vx, vy] = centre(state, "webView");
    await touchAt(vx, vy + 100, [[vx, vy + 50], [vx, vy], [vx, vy - 50]]);
    const [scrolled] = await frames();
    check(scrolled && Math.abs(scrolled.scrollTop - 150) <= 1, "a drag scrolls the page with the finger",
          scrolled && `scrolled ${scrolled.scrollTop}`);

    // The three links, each through window.open with the address the game opens.
    for (const name of ["moreGames", "rateGame", "contactUs"]) await touchAt(...centre(state, name));
    const opened = await page.evaluate(() => window.pkOpened);
    const gameOpened = lines.filter((l) => l.startsWith("open: ")).map((l) => l.slice(6));
    const [games, rating, mail] = opened;
    check(opened.length === 3 && opened.every((o, k) => o.opened && o.address === gameOpened[k]) &&
          /^https:\/\//.test(games.address) && /^https:\/\//.test(rating.address) && games.address !== rating.address &&
          /^mailto:[^?]+@[^?]+\?subject=Plinkaroo%203%20on%20Desktop%20%282\.6%20/.test(mail.address),
          "More Games, Rate Game and Contact Us open a tab, a tab and the mail app", JSON.stringify(opened));
    await touchAt(...centre(state, "closeButton"));
    await sleep(600);
    const closed = {pages: (await frames()).length, overlay: (await player.dumpState()).overlay};
    check(closed.pages === 0 && !closed.overlay, "closing the parents' area removes the page", JSON.stringify(closed));

    // A page of our own in place of the information page: its link opens, a relative one does
    // not, its scripts never run and nothing remote is fetched.
    const fixture = `<!DOCTYPE html><html><head><meta http-equiv="refresh" content="0;url=${server.url}away.html">
<link rel="stylesheet" href="${server.url}remote.css"><style>body { margin: 0; font-size: 40px; }</style></head><body>
<script>parent.pkScriptRan = true;</script><img src="${server.url}remote.png" onerror="parent.pkScriptRan = true">
<p><a href="https://example.com/out">out</a> <a href="other.html">other</a></p>
<img src="../images/parents/bg.png" style="width: 100px"></body></html>`;
    await page.evaluate((text) => Module.FS.writeFile("/resources/html/desktop.html", text), fixture);
    const before = lines.length;
    await openParents();
    const links = await page.evaluate(() => {
      const frame = document.querySelector("iframe"), doc = frame.contentDocument;
      return {
        box: [...doc.querySelectorAll("a")].map((a) => {
          const r = a.getBoundingClientRect();
          return [r.left + r.width / 2, r.top + r.height / 2];
        }),
        picture: doc.querySelector("img[style]").naturalWidth,
        ran: window.pkScriptRan === true,
      };
    });
    // Page points to content units: the view's top-left corner plus the point.
    for (const [x, y] of links.box) await touchAt(view[0] + x, view[1] + y);
    const later = await page.evaluate(() => window.pkOpened.slice(3).map((o) => o.address));
    const remote = requests.filter((u) => /remote\.|away\.html|example\.com/.test(u));
    check(JSON.stringify(later) === JSON.stringify(["https://example.com/out"]) &&
          lines.slice(before).includes("web view: link not opened: other.html"),
          "the page's own link opens, a relative one does not", JSON.stringify(later));
    check(!links.ran && remote.length === 0 && links.picture > 0,
          "the page's scripts never run and it fetches nothing remote, its own picture shows",
          JSON.stringify({ran: links.ran, remote, picture: links.picture}));
  } finally {
    browser.off("targetcreated", closeTabs);
    await page.close();
  }
}

const script = fs.readFileSync(path.join(import.meta.dirname, "tour.txt"), "utf8");
const webOut = path.join(out, "web");
const nativeOuts = [-1, 0, 1].map((frames) => path.join(out, `native${frames}`));
fs.rmSync(out, {recursive: true, force: true});
for (const folder of [webOut, ...nativeOuts]) fs.mkdirSync(folder, {recursive: true});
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
  // Every scene's folders follow the menu's though no song has been opened, so that a song opens
  // at once and the page plays on if the network goes.
  const fetched = await first
    .waitForFunction(() => {
      const state = Module.pk.offline();
      return state.folders && state.folders.length > 0 && state.missing.length === 0 && state;
    }, {timeout: 30000, polling: 200})
    .then((handle) => handle.jsonValue())
    .catch(async () => first.evaluate(() => Module.pk.offline()));
  check(fetched.folders && fetched.folders.length > 0 && fetched.missing.length === 0,
        "every scene's folders arrive after the menu's, before a song is opened", JSON.stringify(fetched));
  const firstRecord = await documentsRecord(first);

  // Sound waits for the first touch: the menu's music holds at its start, then fades in.
  const music = async () => (await new Player(first, webOut).dumpState()).channels.find((c) => c.channel === 11);
  const held = await music();
  const touches = new Player(first, webOut);
  await touches.touch(1, "began", 480, 620);
  await touches.touch(1, "ended", 480, 620);
  await new Promise((r) => setTimeout(r, 1500));
  const playing = await music();
  // (Its fade is held with it: a paused channel's fade stands still.)
  check(held.playing && held.position < 50 && playing.position > 1000 && playing.position < 2500,
        "the menu's music waits for the first touch, then plays from its start",
        `held at ${held.position.toFixed(0)} ms, 1.5 s after the touch at ${playing.position.toFixed(0)} ms`);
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
  for (const [k, folder] of nativeOuts.entries()) await playNative(binary, resources, shifted(script, k - 1), folder);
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
  for (const file of fs.readdirSync(nativeOuts[1]).sort()) {
    const web = path.join(webOut, file), natives = nativeOuts.map((folder) => path.join(folder, file));
    if (!fs.existsSync(web)) continue;
    if (file.endsWith(".json")) {
      const problems = compareDumps(JSON.parse(fs.readFileSync(web)), natives.map((f) => JSON.parse(fs.readFileSync(f))));
      check(problems.length === 0, `${file}: the same scene and objects`, problems.join("; "));
    } else if (file.endsWith(".png")) {
      // The closest of the three native moments. The browser shows the parents' page beside the
      // canvas, not in it, so its web view's place is left out of that picture (the page itself
      // is checked below).
      const state = JSON.parse(fs.readFileSync(web.replace(/\.png$/, ".json")));
      const masks = state.objects.filter((o) => o.type === "webView").map((o) => o.bounds);
      let best = null;
      for (const native of natives) {
        const result = await comparePictures(page, web, native, kPixelThreshold, masks);
        if (!best || (result.sizes && result.share < best.share)) best = result;
      }
      check(best.sizes && best.share <= kPixelShare, `${file}: the same picture`,
            best.sizes ? `${(best.share * 100).toFixed(2)}% of pixels differ, at most by ${best.largest}` : "different sizes");
    }
  }
  // The parents' area fading in, frame by frame on the virtual clock (each shot draws a frame):
  // the page fades with it.
  if (played) {
    await player.play("wait 1000\ntouch 1 began 900 24\nwait 1520\ntouch 1 ended 900 24\nwait 250");
    const fades = [];
    for (let i = 0; i < 3; ++i) {
      await player.play("wait 50\nshot fade.png");
      const overlay = (await player.dumpState()).objects.find((o) => o.name === "parentsOverlay");
      fades.push([overlay ? overlay.alpha : null, await page.evaluate(() => {
        const frame = document.querySelector("iframe");
        return frame && frame.style.visibility === "visible" ? Number(frame.style.opacity) : null;
      })]);
    }
    check(fades.every(([a, b]) => a !== null && a < 1 && b !== null && Math.abs(a - b) < 0.01),
          "the parents' page fades in with the parents' area", JSON.stringify(fades));
  }
  await page.close();

  // A reload: the record counted on in the browser's storage.
  const second = await openPage(browser, server.url, (line) => log.push(line));
  await waitForScene(second, "menuScene");
  const secondRecord = await documentsRecord(second);
  check(firstRecord && secondRecord && secondRecord.runCount > firstRecord.runCount,
        "the saved record survives a reload", JSON.stringify([firstRecord, secondRecord]));
  // The touch that starts the sound is a tap as well: the sign's song opens (the signs take
  // touches 1.2 s after the menu first shows).
  await waitForGameTime(second, 3000);
  const tapper = new Player(second, webOut);
  await tapper.touch(1, "began", 720, 524);
  await new Promise((r) => setTimeout(r, 60));
  await tapper.touch(1, "ended", 720, 524);
  let opened = true;
  try {
    await waitForScene(second, "song4Scene", 10000);
  } catch (error) {
    opened = false;
  }
  check(opened, "the first touch, which starts the sound, also taps a sign");
  // The system's back gesture (the history's back) leaves the song for the menu, not the page.
  if (opened) {
    const inSong = (await new Player(second, webOut).dumpState()).time;
    await waitForGameTime(second, inSong + 3000);
    await second.goBack({timeout: 2000}).catch(() => null);
    let home = true;
    try {
      await waitForScene(second, "menuScene", 10000);
    } catch (error) {
      home = false;
    }
    check(home && second.url().startsWith(server.url), "the back gesture in a song goes home and stays on the page");
  }
  // Hidden, the game's clock stands still; shown again, it goes on.
  const clock = async () => (await new Player(second, webOut).dumpState()).time;
  const setHidden = (hidden) => second.evaluate((h) => {
    Object.defineProperty(document, "visibilityState", {value: h ? "hidden" : "visible", configurable: true});
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  const hiddenAt = await clock();
  await new Promise((r) => setTimeout(r, 1000));
  const stillAt = await clock();
  await setHidden(false);
  await new Promise((r) => setTimeout(r, 1000));
  const shownAt = await clock();
  check(stillAt === hiddenAt && shownAt > stillAt + 200 && shownAt < stillAt + 1500,
        "a hidden page stops the game's clock, and it goes on when shown",
        `hidden at ${hiddenAt.toFixed(0)}, a second later ${stillAt.toFixed(0)}, shown a second ${shownAt.toFixed(0)}`);
  // The screen changes shape: the backdrop follows it to the new edges.
  await second.setViewport({width: 1280, height: 640, hasTouch: true});
  await new Promise((r) => setTimeout(r, 1000));
  const backdrop = (await new Player(second, webOut).dumpState()).objects.find((o) => o.name === "backdrop").bounds;
  check(Math.abs(backdrop[0] + 160) < 1 && Math.abs(backdrop[2] - 1120) < 1,
        "a wider screen: the menu's backdrop reaches its new edges", `backdrop ${backdrop.map((v) => v.toFixed(0))}`);
  await second.close();
  await parentsArea(server);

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
  // On the menu, two quick back gestures leave the game's page.
  if (offlineOk) {
    await waitForGameTime(offline, 3000);
    await offline.evaluate(() => history.back());
    await new Promise((r) => setTimeout(r, 1200));
    check(offline.url().startsWith(server.url), "one back gesture on the menu stays on the page");
    await offline.evaluate(() => history.back());
    await new Promise((r) => setTimeout(r, 200));
    await offline.evaluate(() => history.back());
    let left = false;
    for (let i = 0; i < 50 && !left; ++i) {
      await new Promise((r) => setTimeout(r, 100));
      left = !offline.url().startsWith(server.url);
    }
    check(left, "two quick back gestures on the menu leave the page", offline.url());
  }
  await offline.close();
} finally {
  await browser.close();
  await server.stop();
  fs.rmSync(profile, {recursive: true, force: true});
  fs.writeFileSync(path.join(out, "console.txt"), log.join("\n") + "\n");
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
