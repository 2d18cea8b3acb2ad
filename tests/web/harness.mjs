// Drives the browser build in headless Chromium: the site served on the loopback address, and a
// headless runner's script played with real touch and key events on the virtual clock.
import {spawn} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const kFrameMs = 1000 / 60;
export const kViewport = {width: 960, height: 640};

// The site on a free port of 127.0.0.1; resolves to {url, stop}.
export function serve(site) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(import.meta.dirname, "../../web/serve.py"), site],
                         {env: {...process.env, PORT: "0"}, stdio: ["ignore", "pipe", "inherit"]});
    server.on("error", reject);
    server.stdout.on("data", (data) => {
      const match = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(data));
      if (match) {
        resolve({
          url: match[0],
          stop: () => new Promise((done) => {
            if (server.exitCode !== null || server.signalCode !== null) return done();
            server.on("exit", done);
            server.kill();
          }),
        });
      }
    });
    server.on("exit", (code) => reject(new Error("the server stopped: " + code)));
  });
}

// A fresh profile each time: nothing cached but what this run caches.
export async function launch(profile) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
           "--autoplay-policy=user-gesture-required", `--window-size=${kViewport.width},${kViewport.height}`,
           ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [])],
  });
}

// `viewport` and `prepare` (run before the page loads) are optional.
export async function openPage(browser, url, log, {viewport = kViewport, prepare} = {}) {
  const page = await browser.newPage();
  await page.setViewport({...viewport, hasTouch: true, isMobile: false});
  if (prepare) await prepare(page);
  page.on("console", (m) => log && log(m.text()));
  page.on("pageerror", (e) => log && log("page error: " + e.message));
  await page.goto(url);
  return page;
}

// Until the app has started (main has run) and shows `scene`.
export async function waitForScene(page, scene, timeoutMs = 30000) {
  await page.waitForFunction((name) => globalThis.Module && Module.calledRun && Module.pk.scene() === name,
                             {timeout: timeoutMs, polling: 50}, scene);
}

// Plays script text in the page with real input events. Touch points are content units, which
// are CSS pixels on the 960 x 640 viewport (no letterbox). Files the script writes go to `out`.
export class Player {
  constructor(page, out) {
    this.page = page;
    this.out = out;
    this.touches = new Map();  // id -> {x, y}
    this.cdp = null;
  }

  async run(text) {
    const message = await this.page.evaluate((t) => Module.pk.run(t), text);
    if (message) throw new Error(message);
  }

  async frames(ms) {
    await this.run(`wait ${ms}`);
  }

  async touch(id, phase, x, y) {
    if (!this.cdp) this.cdp = await this.page.createCDPSession();
    if (phase === "began" || phase === "moved") this.touches.set(id, {x, y});
    else this.touches.delete(id);
    const points = [...this.touches].map(([tid, p]) => ({x: p.x, y: p.y, id: tid}));
    const type = phase === "began" ? "touchStart" : points.length === 0 ? (phase === "cancelled" ? "touchCancel" : "touchEnd")
                                                                          : "touchMove";
    await this.cdp.send("Input.dispatchTouchEvent", {type, touchPoints: points});
  }

  async key(name) {
    const key = name === "back" ? "Escape" : name;
    await this.page.keyboard.down(key);
    await this.frames(kFrameMs);
    await this.page.keyboard.up(key);
    await this.frames(kFrameMs);
  }

  async dumpState() {
    await this.run("dump /tmp/pk-query.json");
    return JSON.parse(await this.page.evaluate(() => Module.pk.readFile("/tmp/pk-query.json", "utf8")));
  }

  async centreOf(name) {
    const state = await this.dumpState();
    const object = state.objects.find((o) => o.name === name);
    if (!object) throw new Error("no object named " + name);
    const [x0, y0, x1, y1] = object.bounds;
    return {x: (x0 + x1) / 2, y: (y0 + y1) / 2};
  }

  async tap(x, y, hold) {
    await this.touch(1, "began", x, y);
    await this.frames(Math.max(kFrameMs, hold));
    await this.touch(1, "ended", x, y);
    await this.frames(kFrameMs);
  }

  async save(file, what) {
    await this.run(`${what} /tmp/pk-out`);
    const bytes = await this.page.evaluate(() => Array.from(Module.pk.readFile("/tmp/pk-out")));
    fs.writeFileSync(path.join(this.out, file), Buffer.from(bytes));
  }

  // One command a line, as the headless runner reads them.
  async play(script) {
    for (const raw of script.split("\n")) {
      const line = raw.replace(/#.*/, "").trim();
      if (!line) continue;
      const [command, ...args] = line.split(/\s+/);
      const n = args.map(Number);
      switch (command) {
        case "wait": await this.run(line); break;
        case "tap": await this.tap(n[0], n[1], args.length > 2 ? n[2] : 50); break;
        case "tap-name": {
          const p = await this.centreOf(args[0]);
          await this.tap(p.x, p.y, args.length > 1 ? n[1] : 50);
          break;
        }
        case "touch":
          await this.touch(n[0], args[1], n[2], n[3]);
          await this.frames(kFrameMs);
          break;
        case "drag": {
          const [x1, y1, x2, y2, ms] = n;
          const steps = Math.max(1, Math.floor(ms / kFrameMs));
          await this.touch(1, "began", x1, y1);
          await this.frames(kFrameMs);
          for (let i = 1; i <= steps; ++i) {
            await this.touch(1, "moved", x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
            await this.frames(kFrameMs);
          }
          await this.touch(1, "ended", x2, y2);
          await this.frames(kFrameMs);
          break;
        }
        case "key": await this.key(args[0]); break;
        case "shot": await this.save(args[0], "shot"); break;
        case "dump": await this.save(args[0], "dump"); break;
        case "expect-scene": await this.run(line); break;
        default: throw new Error("the browser test cannot play " + command);
      }
    }
  }
}

// The same script through the native headless runner, its files written to `out`.
export function playNative(binary, resources, script, out) {
  const documents = fs.mkdtempSync(path.join(out, "documents-"));
  const file = path.join(out, "script.txt");
  fs.writeFileSync(file, script);
  return new Promise((resolve, reject) => {
    const run = spawn(binary, ["--headless", "--size", `${kViewport.width}x${kViewport.height}`,
                               "--resources", resources, "--documents", documents, "--script", file],
                      {cwd: out, stdio: ["ignore", "ignore", "inherit"]});
    run.on("error", reject);
    run.on("exit", (code) => (code === 0 ? resolve() : reject(new Error("native run failed: " + code))));
  });
}

// Pixels of two PNG files compared in the page (the browser decodes them): the share of pixels
// whose channels differ by more than `threshold`, and the largest difference. Pixels inside the
// `masks` ([x0, y0, x1, y1] in content units, pixels here) are left out.
export async function comparePictures(page, a, b, threshold = 48, masks = []) {
  const encode = (f) => "data:image/png;base64," + fs.readFileSync(f).toString("base64");
  return page.evaluate(async (ua, ub, limit, boxes) => {
    const pixels = async (url) => {
      const image = await createImageBitmap(await (await fetch(url)).blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height);
    };
    const [pa, pb] = [await pixels(ua), await pixels(ub)];
    if (pa.width !== pb.width || pa.height !== pb.height) return {sizes: false};
    let off = 0, largest = 0;
    const masked = (i) => {
      const x = (i / 4) % pa.width, y = Math.floor(i / 4 / pa.width);
      return boxes.some(([x0, y0, x1, y1]) => x >= x0 && x < x1 && y >= y0 && y < y1);
    };
    for (let i = 0; i < pa.data.length; i += 4) {
      if (boxes.length && masked(i)) continue;
      let d = 0;
      for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(pa.data[i + c] - pb.data[i + c]));
      largest = Math.max(largest, d);
      if (d > limit) ++off;
    }
    return {sizes: true, share: off / (pa.width * pa.height), largest};
  }, encode(a), encode(b), threshold, masks);
}
