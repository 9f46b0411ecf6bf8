// The browser build played by touch in headless Chromium, as a phone's browser would hold it
// (915x412 CSS pixels lying on its side, a mobile page with touch, the phone's rule that
// sound waits for a gesture). Every check prints one pass or fail line and
// the run closes with "N passed, N failed"; the exit code is 1 on any failure.
// Usage: node web_test.mjs BUILD_DIR DESKTOP_SHOTS_DIR OUT_DIR
//   DESKTOP_SHOTS_DIR holds menu.png and menu_ara.png: the desktop program's window at the same
//   size (scripts/web-test makes them), whose button pixels the page must match.
// The game is read through tarvosh_look (src/app/web_main.cpp), as play scripts read it; every
// input is a real touch event at the place the game draws its button or stick.
import fs from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";
import { serve } from "./serve.mjs";

const [buildDir, shotsDir, outDir] = process.argv.slice(2);
if (!buildDir || !shotsDir || !outDir) {
  console.error("web_test: usage: node web_test.mjs BUILD_DIR DESKTOP_SHOTS_DIR OUT_DIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const WIDTH = 915, HEIGHT = 412;

// Chromium from PATH (Debian's /usr/bin/chromium), or TARVOSH_CHROMIUM.
function findChromium() {
  if (process.env.TARVOSH_CHROMIUM) return process.env.TARVOSH_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error("no chromium on PATH (scripts/setup web installs Debian's)");
}

let passed = 0, failed = 0;
function report(ok, name, detail) {
  if (ok) passed++; else failed++;
  console.log(`${ok ? "pass" : "FAIL"}: ${name}${detail ? " (" + detail + ")" : ""}`);
}
const notes = [];
const pageErrors = [];

const server = await serve(buildDir);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: findChromium(),
  // Playwright lifts the autoplay rule by default; the phone's rule is the one wanted here.
  ignoreDefaultArgs: ["--autoplay-policy=no-user-gesture-required"],
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
    // A phone's rule (headless Chromium otherwise lets any page play): sound starts only
    // inside a gesture, so the first tap must start it.
    "--autoplay-policy=document-user-activation-required"],
});
// One context is one phone: its IndexedDB (the saves) lives as long as the context.
const context = await browser.newContext({
  viewport: { width: WIDTH, height: HEIGHT }, isMobile: true, hasTouch: true, deviceScaleFactor: 1,
});
const page = await context.newPage();
page.on("console", (m) => {
  if (m.type() === "error") pageErrors.push(m.text());
});
page.on("pageerror", (e) => pageErrors.push("uncaught: " + e.message));
const cdp = await context.newCDPSession(page);
// From the first script on: when the page first showed its loading bar with bytes on it,
// and whether that was before the game's first frame.
const watchLoading = () => {
  window.tarvoshBar = { shownAt: null };
  const seen = () => {
    const bar = document.getElementById("bar");
    if (bar && bar.offsetWidth > 0) window.tarvoshBar.shownAt = performance.now();
    else requestAnimationFrame(seen);
  };
  requestAnimationFrame(seen);
};
await context.addInitScript(watchLoading);


const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function look(p = "") {
  return page.evaluate((q) => JSON.parse(UTF8ToString(Module._tarvosh_look(stringToNewUTF8(q)))), p);
}
async function waitFor(what, test, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    try {
      last = await test();
      if (last) return last;
    } catch (e) {
      last = undefined;  // the page is between two scenes or reloading
    }
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}`);
}
async function open(first) {
  const t0 = Date.now();
  if (first) await page.goto(url); else await page.reload();
  await page.waitForFunction(() => window.Module && Module.tarvoshFirstFrame !== undefined, null,
    { timeout: 60000 });
  const sinceNavigation = await page.evaluate(() => window.tarvoshFirstFrameAt);
  return { wall: Date.now() - t0, sinceNavigation };
}

// Touches through the browser's own input pipeline (Chromium's DevTools protocol).
async function touch(type, x, y) {
  await cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
}
async function tap(objectPath) {
  const o = await waitFor(`'${objectPath}' on screen`, async () => {
    const l = await look(objectPath);
    return l.found && l.active && l.rect ? l : null;
  }, 10);
  const [x, y, w, h] = o.rect;
  await touch("touchStart", x + w / 2, y + h / 2);
  await sleep(80);
  await touch("touchEnd", x + w / 2, y + h / 2);
  await sleep(150);
}
async function tapAt(x, y) {
  await touch("touchStart", x, y);
  await sleep(80);
  await touch("touchEnd", x, y);
}
// A finger on the stick's centre, pulled by (dx, dy) pixels and held for `ms`.
async function drag(objectPath, dx, dy, ms) {
  const o = (await look(objectPath));
  if (!o.rect) throw new Error(`no '${objectPath}' on screen`);
  const [x, y, w, h] = o.rect;
  const cx = x + w / 2, cy = y + h / 2;
  await touch("touchStart", cx, cy);
  for (let i = 1; i <= 5; i++) {
    await sleep(30);
    await touch("touchMove", cx + (dx * i) / 5, cy + (dy * i) / 5);
  }
  const end = Date.now() + ms;
  while (Date.now() < end) {
    await sleep(100);
    await touch("touchMove", cx + dx, cy + dy);
  }
  await touch("touchEnd", cx + dx, cy + dy);
}
const dist = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
// The menu up and its panels done popping in, as a player would see it before tapping.
async function menu() {
  await waitFor("the menu", async () => (await look()).scene === "MainMenu", 30);
  await sleep(1500);
}

// RGBA pixels of a PNG, decoded by the browser itself. In the game's own page: a second page
// would send this one to the background, where the browser stops its frames.
async function pixels(png) {
  const b64 = Buffer.from(png).toString("base64");
  const data = await page.evaluate(async (src) => {
    const img = new Image();
    img.src = "data:image/png;base64," + src;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width; c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let s = "";
    for (let i = 0; i < d.length; i += 32768) s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));
    return { w: c.width, h: c.height, rgba: btoa(s) };
  }, b64);
  return { w: data.w, h: data.h, rgba: Buffer.from(data.rgba, "base64") };
}
// How much of each rectangle looks the same in both pictures: pixels within a small
// difference on every channel, as a fraction of the pixels compared.
function sameFraction(a, b, rect) {
  const [x0, y0, w, h] = rect.map(Math.round);
  let same = 0, all = 0;
  for (let y = Math.max(0, y0); y < Math.min(a.h, b.h, y0 + h); y++) {
    for (let x = Math.max(0, x0); x < Math.min(a.w, b.w, x0 + w); x++) {
      const i = (y * a.w + x) * 4, j = (y * b.w + x) * 4;
      all++;
      if (Math.abs(a.rgba[i] - b.rgba[j]) <= 24 && Math.abs(a.rgba[i + 1] - b.rgba[j + 1]) <= 24 &&
          Math.abs(a.rgba[i + 2] - b.rgba[j + 2]) <= 24) same++;
    }
  }
  return all ? same / all : 0;
}
async function shot(name) {
  const png = await page.screenshot({ path: path.join(outDir, name) });
  return pixels(png);
}
// Compares the buttons' rectangles with the desktop's picture; every one must match closely.
async function matchButtons(desktopPng, names, threshold, label) {
  const desk = await pixels(fs.readFileSync(desktopPng));
  const mine = await shot(label + ".png");
  const worst = [];
  for (const n of names) {
    const l = await look(n);
    if (!l.rect) { worst.push(`${n}: not on screen`); continue; }
    const f = sameFraction(mine, desk, l.rect);
    if (f < threshold) worst.push(`${n}: ${(f * 100).toFixed(0)}% alike`);
  }
  return worst;
}

// A page opened in front took the input: the game's page has it back once it draws again.
async function inFront() {
  await page.bringToFront();
  const f0 = (await look()).frame;
  await waitFor("the game's page to draw again", async () => (await look()).frame > f0 + 10, 10);
  await sleep(300);
}

async function check(name, body) {
  try {
    const detail = await body();
    report(true, name, detail);
  } catch (e) {
    // What the page showed when it failed, beside the other pictures.
    const picture = `failed_${passed + failed + 1}.png`;
    await page.screenshot({ path: path.join(outDir, picture) }).catch(() => {});
    report(false, name, `${e.message}; the page as it was: ${path.join(outDir, picture)}`);
  }
}

const menuButtons = ["btn_lang_ENG", "btn_lang_ARA", "btn_lang_DEU", "btn_lang_JPN", "btn_lang_ZHO",
  "btn_lang_close", "btn_play", "btn_exit"];

const audioState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none");

// ---- the checks -----------------------------------------------------------------------------
let firstLoad;
await check("the main menu draws its buttons where the desktop draws them", async () => {
  firstLoad = await open(true);
  // The desktop's picture is of the frame 1.5 s in; panels have stopped popping by then.
  await menu();
  const bad = await matchButtons(path.join(shotsDir, "menu.png"), menuButtons, 0.85, "menu");
  if (bad.length) throw new Error(bad.join("; "));
  return `${menuButtons.length} buttons`;
});

await check("the load shows a progress bar before the first frame", async () => {
  const bar = await page.evaluate(() => ({ ...window.tarvoshBar, frameAt: window.tarvoshFirstFrameAt,
    fetched: Module.tarvoshFetchedAtFrame, total: Module.tarvoshTotal }));
  if (bar.shownAt === null) throw new Error("no loading bar was seen");
  if (!(bar.shownAt < bar.frameAt)) throw new Error(`the bar showed at ${bar.shownAt} ms, the first frame at ${bar.frameAt} ms`);
  if (!(bar.fetched > 0 && bar.fetched >= bar.total)) throw new Error(`the bar stood at ${bar.fetched} of ${bar.total} bytes at the first frame`);
  return `bar at ${(bar.shownAt / 1000).toFixed(2)} s, full (${(bar.total / 1e6).toFixed(1)} MB) before the first frame at ${(bar.frameAt / 1000).toFixed(2)} s`;
});

await check("a tap on Play opens the level panel", async () => {
  await tap("btn_lang_close");
  await waitFor("the language panel to close", async () => !(await look("lang_panel")).active, 5);
  await tap("btn_play");
  await waitFor("the level panel", async () => {
    const l = await look("btn_lvl_1");
    return l.active && l.rect;
  }, 5);
  await sleep(600);  // done popping, for the picture
  await page.screenshot({ path: path.join(outDir, "levels.png") });
});

await check("a tapped code field is focused as a text input and takes the phone's keys", async () => {
  await tap("mission_code_txt");
  const focused = await waitFor("the page's text box to take the focus", async () => {
    const f = await page.evaluate(() => {
      const e = document.activeElement;
      return e && e.tagName === "INPUT" && e.type === "text" ? e.id : null;
    });
    return f;
  }, 5);
  // What a phone's keyboard sends: text through the input element, then a backspace.
  await page.keyboard.type("435");
  await page.keyboard.press("Backspace");
  const typed = await waitFor("the typed code in the field", async () => {
    const t = (await look("mission_code_txt")).props?.text;
    return t === "43" ? t : null;
  }, 5).catch(async () => (await look("mission_code_txt")).props?.text);
  if (typed !== "43") throw new Error(`the field reads "${typed}" after typing 435 and a backspace`);
  await page.keyboard.press("Enter");
  await waitFor("the keyboard to close", async () => !(await page.evaluate(() =>
    document.activeElement && document.activeElement.id === "typing")), 5);
  return `input#${focused} focused; the field reads "${typed}"`;
});

async function startMission(n) {
  await tap(`btn_lvl_${n}`);
  return waitFor(`mission ${n} to load`, async () => {
    const l = await look("joystick");
    return l.scene !== "MainMenu" && l.scene !== "LoadingScene" && l.found && l.rect ? l : null;
  }, 40);
}
async function hero() {
  for (const name of ["Player", "Tarvosh"]) {
    const l = await look(name);
    if (l.found) return { name, at: l.position };
  }
  throw new Error("no hero in the scene");
}

let fightFps;
await check("a tapped mission loads and the hero walks with a drag on the joystick", async () => {
  const scene = (await startMission(1)).scene;
  // The mission's card shows first and the hero stands until it goes: the stick is tried
  // until he walks, for at most 15 s.
  const before = await hero();
  let moved = 0;
  for (const end = Date.now() + 15000; moved <= 2 && Date.now() < end;) {
    await drag("joystick", 0, -60, 1000);
    moved = dist(before.at, (await look(before.name)).position);
  }
  if (!(moved > 2)) throw new Error(`${before.name} moved ${moved.toFixed(2)} units in ${scene}`);
  await page.screenshot({ path: path.join(outDir, "cave.png") });
  // A cave fight's frame rate: punching for a few seconds where the soldiers come.
  const f0 = (await look()).frame, t0 = Date.now();
  for (let i = 0; i < 8; i++) {
    await tap("btn_punch");
    await sleep(400);
  }
  fightFps = (((await look()).frame - f0) * 1000) / (Date.now() - t0);
  return `${before.name} walked ${moved.toFixed(1)} units in ${scene}`;
});

// WebGL cannot wait for its drawing, so the game reads a frame the browser brings late as a
// busy one: a page script holding every display frame for 50 ms makes each game frame come
// two periods late, and the 3D view's resolution must come down (to its floor of half).
let sceneScale;
await check("the 3D view's resolution comes down while the page's frames come late", async () => {
  const before = (await look()).view_scale;
  await page.evaluate(() => {
    window.tarvoshHold = true;
    const hold = () => {
      const until = performance.now() + 50;
      while (performance.now() < until) {}
      if (window.tarvoshHold) requestAnimationFrame(hold);
    };
    requestAnimationFrame(hold);
  });
  try {
    const low = await waitFor("the scale to reach half", async () => {
      const s = (await look()).view_scale;
      return s <= 0.5 + 1e-3 ? s : null;
    }, 40);
    sceneScale = before;
    return `${Math.round(before * 100)}% before, ${Math.round(low * 100)}% with the frames held`;
  } finally {
    await page.evaluate(() => { window.tarvoshHold = false; });
  }
});

await check("the browser's back goes to the pause menu and not away", async () => {
  const at = page.url();
  const scene = (await look()).scene;
  // Chromium's own back (its history), as the back gesture or button gives it.
  await page.goBack({ timeout: 3000 }).catch(() => {});
  await waitFor("the pause menu", async () => (await look()).time_scale === 0, 5);
  if (page.url() !== at || (await look()).scene !== scene) {
    throw new Error(`the page went to ${page.url()} (${(await look()).scene})`);
  }
  await page.goBack({ timeout: 3000 }).catch(() => {});
  await waitFor("the game to go on", async () => (await look()).time_scale === 1, 5);
  return `paused and continued in ${scene} at ${new URL(at).pathname}`;
});

// The page hidden as a phone hides it (the home screen, another app): headless Chromium
// keeps every page visible, so the page is told so the way the browser would tell it.
const setHidden = (hidden) => page.evaluate((h) => {
  Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);
await check("a hidden page's frame loop stops and its sound is suspended", async () => {
  let f0, f1, state;
  try {
    await setHidden(true);
    await sleep(300);
    f0 = (await look()).frame;
    await sleep(1000);
    f1 = (await look()).frame;
    state = await audioState();
  } finally {
    await setHidden(false);
  }
  const f2 = await waitFor("frames again", async () => {
    const f = (await look()).frame;
    return f > f1 + 5 ? f : null;
  }, 5);
  const back = await waitFor("the sound again", async () => (await audioState()) === "running" ? "running" : null, 5)
    .catch(() => audioState());
  if (f1 !== f0) throw new Error(`${f1 - f0} frames ran while hidden`);
  if (state !== "suspended") throw new Error(`the audio context was ${state} while hidden`);
  if (back !== "running") throw new Error(`the audio context is ${back} after the page came back`);
  // The mission waits in its pause menu for the player's return.
  if ((await look()).time_scale !== 0) throw new Error("the mission came back running, not paused");
  await page.goBack({ timeout: 3000 }).catch(() => {});
  await waitFor("the game to go on", async () => (await look()).time_scale === 1, 5);
  return `no frame in 1 s hidden, sound ${state} then running, back to the pause menu (frame ${f2})`;
});

await check("a portrait page shows the turn picture and a landscape one plays", async () => {
  await page.setViewportSize({ width: HEIGHT, height: WIDTH });
  let f0, f1;
  try {
    await waitFor("the turn picture", async () => page.evaluate(() => !document.getElementById("turn").hidden), 5);
    await sleep(300);
    f0 = (await look()).frame;
    await sleep(800);
    f1 = (await look()).frame;
    await page.screenshot({ path: path.join(outDir, "turn.png") });
  } finally {
    await page.setViewportSize({ width: WIDTH, height: HEIGHT });
  }
  await waitFor("the turn picture to go", async () => page.evaluate(() => document.getElementById("turn").hidden), 5);
  const f2 = await waitFor("frames again", async () => {
    const f = (await look()).frame;
    return f > f1 + 5 ? f : null;
  }, 5);
  if (f1 !== f0) throw new Error(`${f1 - f0} frames ran under the turn picture`);
  await page.goBack({ timeout: 3000 }).catch(() => {});  // out of the pause menu it left
  await waitFor("the game to go on", async () => (await look()).time_scale === 1, 5);
  return `held at frame ${f1} upright, on to ${f2} lying down`;
});

await check("a carpet mission flies", async () => {
  await open(false);
  await menu();
  await tap("btn_play");
  const scene = (await startMission(3)).scene;
  // As on foot, the mission's card comes first; then the carpet flies on by itself.
  // The carpet is the scene's "Player". After the mission's card it flies on by itself
  // (slowly at the slider's first speed), and a drag on the stick turns its course.
  const at = async () => (await look("Player")).position;
  const yaw = async () => {
    const f = (await look("Player")).forward;
    return (Math.atan2(f[0], f[2]) * 180) / Math.PI;
  };
  const a = await waitFor("the carpet", at, 10);
  await waitFor("the carpet to fly", async () => dist(a, await at()) > 1.5, 20);
  const before = await yaw();
  await drag("joystick", 30, 0, 2000);
  let turn = Math.abs((await yaw()) - before);
  if (turn > 180) turn = 360 - turn;
  if (!(turn > 5)) throw new Error(`with the stick held right the carpet turned ${turn.toFixed(1)} degrees`);
  return `${dist(a, await at()).toFixed(1)} units over ${scene}, turning ${turn.toFixed(0)} degrees with the stick`;
});

await check("switching to Arabic shows shaped text", async () => {
  await open(false);
  await menu();
  await tap("btn_option");
  await tap("btn_language");
  await tap("btn_lang_ARA");
  // The label shows FriBidi's shaped, visual-order text (joined letter forms from the
  // Arabic presentation blocks) of the logical text it was given.
  const label = await waitFor("the Play button in Arabic", async () => {
    const l = await look("txtplaybtn");
    return l.scene === "MainMenu" && /[\ufb50-\ufdff\ufe70-\ufeff]/.test(l.props?.text || "") &&
      /[\u0600-\u06ff]/.test(l.props?.shaping_input || "") ? l : null;
  }, 20);
  await sleep(1500);
  // Shaped and laid out right to left, the words look as the desktop (FriBidi and
  // HarfBuzz there too) draws them; letters left unjoined or in logical order would not.
  const bad = await matchButtons(path.join(shotsDir, "menu_ara.png"),
    ["btn_play", "btn_getdiamond", "btn_exit"], 0.9, "menu_ara");
  if (bad.length) throw new Error(bad.join("; "));
  return `Play reads "${label.props.shaping_input}", drawn as "${label.props.text}"`;
});

await check("a video earns a diamond and a reload still shows it", async () => {
  // Back to English for the rest (and the language is saved too).
  await tap("btn_option");
  await tap("btn_language");
  await tap("btn_lang_ENG");
  await waitFor("English", async () => (await look("txtplaybtn")).props?.text === "Play", 20);
  await menu();
  const before = (await look()).diamonds;
  await tap("btn_getdiamond");
  await sleep(800);  // the advert loads half a second after it was asked for
  await tap("btn_watch_video");
  const ad = await waitFor("the video to offer its close button", async () => {
    const l = await look();
    return l.advert && l.advert.watched && l.advert.close_offered ? l.advert : null;
  }, 15);
  const [x, y, w, h] = ad.close;
  await tapAt(x + w / 2, y + h / 2);
  await waitFor("the diamond", async () => (await look()).diamonds === before + 1, 5);
  await waitFor("the save to reach IndexedDB", async () => !(await page.evaluate(() => Module.tarvoshSaving())), 5);
  await open(false);
  await menu();
  const shown = await waitFor("the counter", async () => (await look("diamondcount_txt")).props?.text, 5);
  if ((await look()).diamonds !== before + 1 || shown !== String(before + 1)) {
    throw new Error(`after the reload: ${(await look()).diamonds} saved, "${shown}" shown`);
  }
  return `${before} -> ${before + 1}, still ${shown} after a reload`;
});

const script = (p, text) => p.evaluate((t) => UTF8ToString(Module._tarvosh_script(stringToNewUTF8(t), 0)), text);
const noticeLine = (p) => p.evaluate(() => {
  const n = document.getElementById("notice");
  return n && !n.hidden ? { key: n.dataset.line, text: n.textContent } : null;
});
const savesDone = (p) => waitFor("the saves to reach IndexedDB", async () =>
  !(await p.evaluate(() => Module.tarvoshSaving() || Module.tarvoshSaveFailing())), 20);

await check("a store cleared while playing says so and is saved again", async () => {
  const before = (await look()).diamonds;
  await cdp.send("Storage.clearDataForOrigin", { origin: new URL(url).origin, storageTypes: "indexeddb" });
  await script(page, `set pref diamond_count int ${before + 5}`);
  const line = await waitFor("the page's line", async () => {
    const l = await noticeLine(page);
    return l && l.key === "cleared" ? l.text : null;
  }, 20);
  await savesDone(page);
  await open(false);
  await menu();
  const after = (await look()).diamonds;
  if (after !== before + 5) throw new Error(`after a reload ${after} diamonds, not ${before + 5}`);
  return `"${line}"; ${after} diamonds after a reload`;
});

await check("a browser without IndexedDB says so and plays", async () => {
  const c = await browser.newContext({ viewport: { width: WIDTH, height: HEIGHT }, isMobile: true, hasTouch: true });
  try {
    await c.addInitScript(() => Object.defineProperty(window, "indexedDB", { value: undefined }));
    const p = await c.newPage();
    await p.goto(url);
    await p.waitForFunction(() => window.Module && Module.tarvoshFirstFrame !== undefined, null, { timeout: 60000 });
    const l = await noticeLine(p);
    if (!l || l.key !== "noStore") throw new Error(`the page shows ${JSON.stringify(l)}`);
    const scene = await p.evaluate(() => JSON.parse(UTF8ToString(Module._tarvosh_look(stringToNewUTF8("")))).scene);
    if (scene !== "MainMenu") throw new Error(`the game shows ${scene}`);
    return `"${l.text}", the menu plays`;
  } finally {
    await c.close();
    if (!page.isClosed()) await inFront();
  }
});

await check("the page is installable (Chromium's own verdict)", async () => {
  // Not in an incognito-like context, which can install nothing: a profile of its own.
  const profile = fs.mkdtempSync(path.join(outDir, "profile-"));
  const c = await chromium.launchPersistentContext(profile, { executablePath: findChromium(),
    viewport: { width: WIDTH, height: HEIGHT }, isMobile: true, hasTouch: true,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run"] });
  try {
    const p = c.pages()[0] || await c.newPage();
    await p.goto(url);
    await p.waitForFunction(() => window.Module && Module.tarvoshOffline === true, null, { timeout: 60000 });
    const s = await c.newCDPSession(p);
    const { installabilityErrors } = await s.send("Page.getInstallabilityErrors");
    if (installabilityErrors.length) {
      throw new Error(installabilityErrors.map((e) => e.errorId + JSON.stringify(e.errorArguments)).join("; "));
    }
    const { errors } = await s.send("Page.getAppManifest");
    if (errors.length) throw new Error("manifest: " + errors.map((e) => e.message).join("; "));
    return "no installability errors, the manifest read cleanly";
  } finally {
    await c.close();
    fs.rmSync(profile, { recursive: true, force: true });
    if (!page.isClosed()) await inFront();
  }
});

await check("after one visit a reload without a network plays the menu", async () => {
  await context.setOffline(true);
  try {
    await open(false);
    await menu();
  } finally {
    await context.setOffline(false);
  }
  return "offline reload: MainMenu";
});

await check("a second tab says the game is open elsewhere; the first tab's diamonds hold", async () => {
  const second = await context.newPage();
  second.on("console", (m) => { if (m.type() === "error") pageErrors.push("second tab: " + m.text()); });
  second.on("pageerror", (e) => pageErrors.push("second tab uncaught: " + e.message));
  await second.goto(url);
  const said = await second.waitForFunction(() => {
    const c = document.getElementById("cover");
    return window.Module && Module.tarvoshElsewhere && !c.hidden ? c.textContent : null;
  }, null, { timeout: 20000 }).then((h) => h.jsonValue());
  // Both try to earn: the first saves; the second has not opened the store (nor started).
  const before = (await look()).diamonds;
  await script(page, `set pref diamond_count int ${before + 1}`);
  const secondStarted = await second.evaluate(() => !!Module.tarvoshStarted);
  if (secondStarted) throw new Error("the second tab started the game beside the first");
  await savesDone(page);
  await page.close();
  // The first closed: the second takes over, from what the first saved.
  await second.waitForFunction(() => Module.tarvoshFirstFrame !== undefined, null, { timeout: 60000 });
  const took = await second.evaluate(() => JSON.parse(UTF8ToString(Module._tarvosh_look(stringToNewUTF8("")))).diamonds);
  await second.close();
  if (took !== before + 1) throw new Error(`the second tab took over with ${took} diamonds, not ${before + 1}`);
  return `"${said}"; ${before + 1} diamonds kept, the second tab took over with them`;
});

await check("with touch only the sound runs after the first tap", async () => {
  // A phone of its own, read only through the DevTools protocol without a gesture (the
  // page.evaluate calls of the other checks count as one and would start the sound).
  const c = await browser.newContext({ viewport: { width: WIDTH, height: HEIGHT }, isMobile: true, hasTouch: true });
  try {
    const p = await c.newPage();
    const s = await c.newCDPSession(p);
    const read = async (expression) => (await s.send("Runtime.evaluate",
      { expression, returnByValue: true, userGesture: false })).result.value;
    const state = () => read("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
    await p.goto(url);
    await waitFor("the first frame", () => read("!!(window.Module && Module.tarvoshFirstFrame !== undefined)"), 60);
    await waitFor("the menu", async () => (await read("Module._tarvosh_look(stringToNewUTF8('')) && " +
      "JSON.parse(UTF8ToString(Module._tarvosh_look(stringToNewUTF8('')))).scene")) === "MainMenu", 30);
    await sleep(1500);
    const before = await state();
    if (before === "running") throw new Error("the sound ran before any gesture: the phone's rule is not in force");
    const rect = await read("JSON.parse(UTF8ToString(Module._tarvosh_look(stringToNewUTF8('btn_lang_close')))).rect");
    const [x, y, w, h] = rect;
    const one = (type) => s.send("Input.dispatchTouchEvent", { type,
      touchPoints: type === "touchEnd" ? [] : [{ x: x + w / 2, y: y + h / 2, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
    await one("touchStart");
    await sleep(80);
    await one("touchEnd");
    const after = await waitFor("the sound to run", async () => (await state()) === "running" ? "running" : null, 5)
      .catch(() => state());
    if (after !== "running") throw new Error(`the audio context is ${after} after the first tap`);
    return `${before} -> running with one tap`;
  } finally {
    await c.close();
    if (!page.isClosed()) await inFront();
  }
});

await check("the page logs no error", async () => {
  if (pageErrors.length) throw new Error(pageErrors.slice(0, 3).join(" | "));
});

// ---- figures ----------------------------------------------------------------------------------
// A fresh phone (its own context): what it downloads, compressed as the server sends it, up to
// the first menu frame and in all; then a second visit, from its offline copy; then a phone
// on a slow link (1.6 Mbit/s down, 150 ms each way), as the DevTools protocol throttles it.
async function visit(c, first, throttle, afterFrame) {
  const p = first ? await c.newPage() : c.pages()[0];
  const s = await c.newCDPSession(p);
  if (throttle) {
    await s.send("Network.enable");
    await s.send("Network.emulateNetworkConditions", { offline: false, latency: 150,
      downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  }
  const start = server.bytesSent, answered = server.answers.length;
  c.tarvoshBytesAtFrame = null;
  if (first) await p.goto(url, { timeout: 120000, waitUntil: "commit" }); else await p.reload({ timeout: 120000 });
  if (throttle) {
    // The loading bar part of the way, for the README.
    await sleep(6000);
    await p.screenshot({ path: path.join(outDir, "loading.png") });
  }
  await p.waitForFunction(() => window.Module && Module.tarvoshFirstFrame !== undefined, null, { timeout: 120000 });
  const at = await p.evaluate(() => ({ frame: window.tarvoshFirstFrameAt, bar: window.tarvoshBar.shownAt,
    restAtFrame: !!Module.tarvoshRestHere }));
  if (afterFrame) await afterFrame(p, s);
  if (!c.noWorker) await p.waitForFunction(() => Module.tarvoshOffline === true, null, { timeout: 120000 });
  await sleep(500);
  const full = server.answers.slice(answered).filter((a) => a.status === 200).map((a) => a.path);
  return { frame: at.frame, bar: at.bar, restAtFrame: at.restAtFrame, beforeFrame: (c.tarvoshBytesAtFrame ?? server.bytesSent) - start,
           all: server.bytesSent - start, downloaded: full };
}
async function phone(options = {}) {
  const c = await browser.newContext({ viewport: { width: WIDTH, height: HEIGHT }, isMobile: true, hasTouch: true, ...options });
  await c.exposeFunction("tarvoshFrameBytes", () => { c.tarvoshBytesAtFrame = server.bytesSent; });
  await c.addInitScript(() => {
    let at;
    Object.defineProperty(window, "tarvoshFirstFrameAt", { configurable: true, get: () => at,
      set: (v) => { at = v; window.tarvoshFrameBytes(); } });
  });
  await c.addInitScript(watchLoading);
  return c;
}
const mb = (b) => (b / 1e6).toFixed(2) + " MB";
{
  const c = await phone();
  const fresh = await visit(c, true, false);
  const again = await visit(c, false, false);
  await c.close();
  notes.push(`transfer ${mb(fresh.all)} compressed (${mb(fresh.beforeFrame)} before the first frame)`);
  notes.push(`first menu frame ${(fresh.frame / 1000).toFixed(2)} s after navigation on a fast link`);
  notes.push(`repeat visit: first frame ${(again.frame / 1000).toFixed(2)} s, ${again.all} bytes sent` +
    (again.downloaded.length ? ` (${again.downloaded.join(", ")})` : ", nothing downloaded again"));
  // Without the offline worker: its own fetches are not throttled, and it would bring the
  // maps' data at full speed.
  const slow = await phone({ serviceWorkers: "block" });
  slow.noWorker = true;
  // On the slow link a player who taps a mission at once meets it before the maps' data: the
  // mission waits on its loading screen, and starts when the data is here.
  const early = async (p, s) => {
    await check("a mission tapped before the maps' data waits on its loading screen", async () => {
      const lookIn = async (q = "") => p.evaluate((x) => JSON.parse(UTF8ToString(Module._tarvosh_look(stringToNewUTF8(x)))), q);
      const tapIn = async (name) => {
        const o = await waitFor(`'${name}' on screen`, async () => {
          const l = await lookIn(name);
          return l.found && l.active && l.rect ? l : null;
        }, 10);
        const [x, y, w, h] = o.rect;
        for (const type of ["touchStart", "touchEnd"]) {
          await s.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] :
            [{ x: x + w / 2, y: y + h / 2, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
          await sleep(80);
        }
        await sleep(150);
      };
      await sleep(1500);
      await tapIn("btn_lang_close");
      await tapIn("btn_play");
      await tapIn("btn_lvl_1");
      await waitFor("the loading screen", async () => (await lookIn()).scene === "LoadingScene", 10);
      await sleep(4000);  // longer than the loading screen lasts when nothing is missing
      const held = await p.evaluate(() => ({ rest: !!Module.tarvoshRestHere,
        bar: !document.getElementById("rest").hidden }));
      const stillLoading = (await lookIn()).scene === "LoadingScene";
      if (held.rest) throw new Error("the maps' data came too soon to tell (the link is not slow)");
      if (!stillLoading || !held.bar) throw new Error(`before the data: ${(await lookIn()).scene}, bar shown ${held.bar}`);
      await p.waitForFunction(() => Module.tarvoshRestHere === true, null, { timeout: 120000 });
      const scene = await waitFor("the map", async () => {
        const l = await lookIn();
        return l.scene !== "LoadingScene" && l.scene !== "MainMenu" ? l.scene : null;
      }, 30);
      return `held on the loading screen with its bar until the data came, then ${scene}`;
    });
  };
  const s = await visit(slow, true, true, early);
  await slow.close();
  notes.push(`1.6 Mbit/s, 150 ms: bar at ${(s.bar / 1000).toFixed(2)} s, first menu frame ` +
    `${(s.frame / 1000).toFixed(1)} s, ${mb(s.beforeFrame)} before it` +
    (s.restAtFrame ? " (the maps' data came before it)" : ", the maps' data after it"));
}
if (firstLoad) notes.push(`first check's menu frame ${(firstLoad.sinceNavigation / 1000).toFixed(2)} s after navigation`);
if (fightFps) notes.push(`cave fight ${fightFps.toFixed(0)} fps`);
if (sceneScale) notes.push(`3D view at ${Math.round(sceneScale * 100)}% in the fight`);
console.log("web: " + notes.join("; "));

await browser.close();
server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
