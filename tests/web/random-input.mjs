// A random-input run: drives a program's page on an emulated touch tablet
// with random taps, held fingers, cancelled touches, drags, two-finger taps, mouse clicks and
// moves and keys for a given time, starts the program again when it ends
// ("Выход" in proto_c's menu), and fails on any page error, console error
// or line on standard error, or when the program's heap right after a
// rebuild of the level keeps rising above what it held right after the
// first one (see kRises).
//
// Bodies are never removed while a level stands, and Box2D keeps the
// memory of destroyed bodies for the next ones, so the heap may grow
// between rebuilds and stays at its highest level's size. The run
// therefore starts each program with a full level (40 boxes and 40 balls,
// dropped by mouse and by finger, with a drag, two fingers and keys on the
// way: SDL keeps what it allocates for the first touch and the first key;
// proto_c's menus once, whose text is the most any frame draws) and its
// first rebuild, and rebuilds whenever a level has had 25 inputs
// that may add a body: a heap still growing from rebuild to rebuild is
// then a leak, not a fuller level.
//
//   cd tests/web && node random-input.mjs [--seconds 600] [--seed N] [proto_a ...]
//
// The tests (visitors.test.mjs) run it briefly; 10 minutes per program is
// the run by hand (docs/web.md).
import { fileURLToPath } from 'node:url';
import { resolve } from 'node:path';

import { ProgramPage, kStartLimit, launchBrowser, serve, waitFor } from './support.mjs';
import { floorDrawn, mainMenuShown } from './scenes.mjs';
import { kAuthor, kButtonX, kContinue, programs as allPrograms } from './expected.mjs';

// The tablet of the touch tests: the picture unscaled from x = 171, the
// page's controls on the left bar, how to play on the right one.
const kViewport = { width: 1366, height: 768, hasTouch: true, isMobile: true };
const kLeft = 171;
// The heap's bytes in use after a rebuild, against the mark (at first the
// figure after the first rebuild): a rise of up to kAllocatorSlack is the
// allocator's rounding (it counts whole chunks, and a chunk handed out may
// keep a remainder too small to split off: 8 and 16 bytes were seen, gone
// again at the next rebuild). A larger rise moves the mark up; SDL and
// Box2D keep some buffers at the largest size they needed, grown by
// doubling (proto_c's heap rose once by exactly 64 KB in 10-minute runs,
// then held for a hundred rebuilds), so kRises such rises pass and one
// more fails. A leak of 100 bytes a rebuild makes a rise every third
// rebuild; of 10 bytes, every 26th.
const kAllocatorSlack = 256;
const kRises = 2;
const kWarmUpBodies = 40;
const kBodiesPerLevel = 25;

// A small seeded generator (mulberry32), so that a run can be told again.
function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const kKeys = ['Escape', 'Enter', 'Space', 'KeyA', 'KeyZ', 'Digit1', 'Backspace', 'ArrowLeft', 'F1'];

// Runs `program` with random input for `seconds` (after its first start
// and rebuild), and on until `minRebuilds` rebuilds were checked (a busy
// machine makes fewer in the time; a minute more at most); resolves to a report or rejects with what
// went wrong. `log` gets a line per start and per checked rebuild.
export async function randomRun(browser, origin, program,
  { seconds = 60, minRebuilds = 0, seed = Date.now() % 1000000, log = () => {} } = {}) {
  const random = generator(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const between = (low, high) => low + Math.floor(random() * (high - low + 1));
  const report = {
    program, seed, seconds, actions: 0, starts: 0, rebuilds: 0, firstHeap: 0, largestHeap: 0, rises: [],
  };
  const page = await ProgramPage.open(browser, origin, program, kViewport);
  const { mouse, keyboard } = page.page;

  const frames = (n) => page.frames(n);
  const heap = () => page.page.evaluate(() => Module._zgl_web_heap_in_use());
  const resetsSoFar = () => page.stdout.filter((line) => line === 'Me 1').length;
  async function checkClean(when) {
    const stderr = await page.programStderr();
    const problems = [...page.pageErrors.map((e) => `page error: ${e}`),
      ...page.consoleErrors.map((e) => `console error: ${e}`), ...stderr.map((e) => `stderr: ${e}`)];
    if (problems.length > 0) throw new Error(`${program} ${when}: ${problems.join('; ')} (seed ${seed})`);
  }

  // A place on the page, anywhere but the controls in the top left corner.
  const place = () => {
    for (;;) {
      const x = between(0, kViewport.width - 1), y = between(0, kViewport.height - 1);
      if (x > 60 || y > 120) return [x, y];
    }
  };
  // A place over the playfield, where a dropped body stays a while.
  const overFloor = () => [kLeft + between(130, 870), between(60, 300)];
  const touch = (type, ...points) => page.touch(type, ...points);

  // Builds the level again with a middle click on the canvas, quietly:
  // earlier inputs are read first, and nothing follows until the program
  // has rebuilt (proto_c says so on its standard output; the others
  // rebuild on their next tick). Resolves to false when no rebuild came
  // (proto_c in a menu).
  async function rebuild(twoFingers) {
    await frames(4);
    const resets = resetsSoFar();
    if (twoFingers) {
      await touch('touchStart', [kLeft + 400, 600], [kLeft + 600, 600]);
      await touch('touchEnd');
    } else {
      await mouse.click(kLeft + 512, 600, { button: 'middle' });
    }
    await frames(8);
    if (program !== 'proto_c') return true;
    try {
      await waitFor('the reset lines', () => resetsSoFar() > resets, 1000);
      return true;
    } catch {
      return false;
    }
  }

  // Gives `act` again until the screen (the picture's own pixels) shows
  // what is wanted.
  async function until(what, shown, act) {
    await waitFor(what, async () => {
      if (shown((await page.screen()).offset(kLeft, 0))) return true;
      await act();
      await frames(10);
      return false;
    }, kStartLimit);
  }

  // proto_c: the main menu and the author page once, then back to the
  // game (the renderer keeps the room its fullest frame needed). Keys and
  // clicks are read only once a fade has ended: each is given again until
  // the screen shows its effect.
  async function roamMenus() {
    const authorPage = (screen) => screen.brightness(380, 270, 260, 20) > 100;
    await until('the main menu', mainMenuShown, () => keyboard.press('Escape'));
    await until('the author page', authorPage, () => mouse.click(kLeft + kButtonX, kAuthor));
    await backToGame();
  }

  // proto_c: from the game or any menu page back to the game, through the
  // main menu's "Продолжить".
  async function backToGame() {
    await until('the main menu', mainMenuShown, () => keyboard.press('Escape'));
    // The fade through white over: black below the floor.
    await until('the game again', (screen) => floorDrawn(screen) && screen.brightness(0, 600, 1024, 160) < 5,
      () => mouse.click(kLeft + kButtonX, kContinue));
  }

  async function start() {
    report.starts++;
    await waitFor('the program running', () => page.page.evaluate(() => Module.calledRun === true), kStartLimit);
    await frames(10);
    for (let n = 0; n < 2 * kWarmUpBodies; n++) {
      if (n % 4 === 3) {
        await touch('touchStart', overFloor());
        await touch('touchEnd');
      } else {
        await mouse.click(...overFloor(), { button: n % 2 === 0 ? 'left' : 'right' });
      }
      await frames(1);
    }
    await touch('touchStart', [kLeft + 100, 100]);
    for (let x = 120; x < 900; x += 20) await touch('touchMove', [kLeft + x, 100]);
    await touch('touchEnd');
    await touch('touchStart', [kLeft + 100, 100], [kLeft + 300, 100]);
    await frames(30);
    await touch('touchEnd');
    for (const key of kKeys.filter((key) => key !== 'Escape')) await keyboard.press(key);
    if (program === 'proto_c') await roamMenus();
    if (!(await rebuild(false))) throw new Error(`${program}: the first rebuild did not come (seed ${seed})`);
    const first = await heap();
    report.firstHeap = Math.max(report.firstHeap, first);
    log(`${program}: start ${report.starts}, ${first} bytes in use after the first rebuild`);
    return first;
  }

  try {
    let first = await start();
    // The mark and its rises, for each start of the program.
    let mark = first, rises = 0;
    // The time counts from the end of the first start.
    const deadline = Date.now() + seconds * 1000;
    const extended = deadline + 60000;
    let bodies = 0;
    // The last inputs, named in a failure.
    const recent = [];
    while (Date.now() < deadline || (report.rebuilds < minRebuilds && Date.now() < extended)) {
      if ((await page.exitStatus()) !== null) {
        if ((await page.exitStatus()) !== 0) throw new Error(`${program} ended with status ${await page.exitStatus()}`);
        await checkClean('before its end');
        await page.page.reload();
        first = await start();
        mark = first;
        rises = 0;
        bodies = 0;
        continue;
      }
      report.actions++;
      const roll = random();
      const did = (what) => {
        recent.push(what);
        if (recent.length > 12) recent.shift();
      };
      let rebuilt = null;
      if (bodies >= kBodiesPerLevel || roll < 0.05) {
        const twoFingers = random() < 0.5;
        did(twoFingers ? 'rebuild by two fingers' : 'rebuild by a middle click');
        rebuilt = await rebuild(twoFingers);
        // proto_c in a menu: back to the game, where the next try counts
        // (the level stands meanwhile, with its bodies).
        if (rebuilt) bodies = 0;
        else if ((await page.exitStatus()) === null) await backToGame();
      } else if (roll < 0.25) {
        const [x, y] = place();
        did(`tap ${x},${y}`);
        await touch('touchStart', [x, y]);
        await touch('touchEnd');
        bodies++;
      } else if (roll < 0.32) {
        // A finger held long enough to drop a ball.
        const at = place();
        did(`hold ${at}`);
        await touch('touchStart', at);
        await frames(between(32, 45));
        await touch('touchEnd');
        bodies++;
      } else if (roll < 0.36) {
        // A touch the browser cancels (a system gesture): it adds nothing.
        const at = place();
        did(`cancelled touch ${at}`);
        await touch('touchStart', at);
        await frames(between(1, 40));
        await touch('touchCancel');
      } else if (roll < 0.42) {
        let [x, y] = place();
        did(`drag from ${x},${y}`);
        await touch('touchStart', [x, y]);
        for (let step = between(2, 8); step > 0; step--) {
          x = Math.min(Math.max(x + between(-80, 80), 0), kViewport.width - 1);
          y = Math.min(Math.max(y + between(-80, 80), 0), kViewport.height - 1);
          await touch('touchMove', [x, y]);
        }
        await touch('touchEnd');
      } else if (roll < 0.47) {
        // Two fingers, for a random while.
        const [one, two] = [place(), place()];
        did(`two fingers ${one} ${two}`);
        await touch('touchStart', one, two);
        await frames(between(1, 40));
        await touch('touchEnd');
        bodies++;
      } else if (roll < 0.72) {
        const [at, button] = [place(), pick(['left', 'left', 'right'])];
        did(`${button} click ${at}`);
        await mouse.click(...at, { button });
        bodies++;
      } else if (roll < 0.85) {
        const at = place();
        did(`move ${at}`);
        await mouse.move(...at, { steps: between(1, 5) });
      } else if (roll < 0.86 && program === 'proto_c') {
        did('Esc button');
        await page.page.click('#escape').catch(() => {});
      } else {
        const key = pick(kKeys);
        did(`key ${key}`);
        await keyboard.press(key);
      }
      if (rebuilt) {
        const bytes = await heap();
        report.rebuilds++;
        report.largestHeap = Math.max(report.largestHeap, bytes);
        log(`${program}: rebuild ${report.rebuilds}: ${bytes} bytes in use (first ${first}, mark ${mark})`);
        if (bytes > mark + kAllocatorSlack) {
          report.rises.push(`rebuild ${report.rebuilds}: ${mark} to ${bytes} after ${recent.join('; ')}`);
          mark = bytes;
          if (++rises > kRises) {
            throw new Error(`${program}: the heap after a rebuild rose ${rises} times ` +
              `(seed ${seed}): ${report.rises.join(' / ')}`);
          }
        }
      }
      await checkClean(`after ${report.actions} inputs`);
      await frames(1);
    }
    await checkClean('at the end');
    return report;
  } finally {
    await page.close();
  }
}

// Run from the command line: each program in turn.
if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    if (at < 0) return fallback;
    const value = Number(args[at + 1]);
    args.splice(at, 2);
    return value;
  };
  const seconds = option('--seconds', 600);
  const seed = option('--seed', Date.now() % 1000000);
  const programs = args.length > 0 ? args : allPrograms;
  const root = process.env.TARVO_WEB_DIR ??
    resolve(fileURLToPath(new URL('.', import.meta.url)), '../../build-web');
  const server = await serve(root);
  const browser = await launchBrowser();
  let failed = false;
  try {
    for (const program of programs) {
      const began = Date.now();
      try {
        const report = await randomRun(browser, server.origin, program, { seconds, seed, log: console.log });
        console.log(`${program}: passed in ${((Date.now() - began) / 1000).toFixed(0)} s: ${JSON.stringify(report)}`);
      } catch (error) {
        failed = true;
        console.log(`${program}: FAILED after ${((Date.now() - began) / 1000).toFixed(0)} s: ${error.message}`);
      }
    }
  } finally {
    await browser.close();
    await server.close();
  }
  process.exitCode = failed ? 1 : 0;
}
