// The three programs' pages in headless Chromium, as a visitor plays them:
// build-web/ served from 127.0.0.1, real mouse and keyboard input, checks
// on screenshots (the same places as the desktop's end-to-end tests) and on
// the console, where the programs' standard output goes.
//
//   cd tests/web && npm ci && TARVO_WEB_DIR=../../build-web node --test
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { resolve } from 'node:path';

import {
  ProgramPage, keepForDocs, kStartLimit, kEffectLimit, launchBrowser, serve, waitFor,
} from './support.mjs';
import { blue, countPixels, findWood, floorDrawn, lit, mainMenuShown } from './scenes.mjs';
import { expected, kButtonX, kExit, programs } from './expected.mjs';

const root = process.env.TARVO_WEB_DIR ??
  resolve(fileURLToPath(new URL('.', import.meta.url)), '../../build-web');

let server, browser;

before(async () => {
  server = await serve(root);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The pointer, away from everything the tests look at.
const kAway = [900, 700];

async function open(program, viewport) {
  const page = await ProgramPage.open(browser, server.origin, program, viewport);
  await page.page.mouse.move(...kAway);
  return page;
}

for (const program of programs) {
  test(`${program}: shows its play screen under its caption, fetches nothing from elsewhere and nothing in vain, writes nothing on standard error, draws a frame on every animation frame`,
    async (t) => {
      const page = await open(program);
      try {
        await page.waitForScreen('the floor, and black below it',
          (screen) => floorDrawn(screen) && screen.brightness(0, 600, 1024, 160) < 5, kStartLimit);
        // The head-up display's figure, zgl_Get(700) (frames presented in
        // the last whole second, with the level alone), against the
        // browser's animation frames over the same seconds: a loaded
        // machine slows both, a loop that skips frames only the engine's.
        await waitFor('the engine\'s first whole second', async () => (await page.fps()) > 0);
        const rates = await page.frameRates();
        t.diagnostic(`${program}: ${rates.engine.toFixed(1)} frames a second, the page ${rates.page.toFixed(1)}`);
        assert.ok(rates.engine >= 0.8 * rates.page,
          `the engine drew ${rates.engine.toFixed(1)} frames a second, the page had ${rates.page.toFixed(1)}`);
        assert.equal(await page.page.title(), expected[program].caption);
        assert.deepEqual(page.foreign, []);
        assert.deepEqual(page.failed, []);
        // A missing font or picture is reported on standard error only.
        assert.deepEqual(await page.programStderr(), []);
        assert.deepEqual(page.pageErrors, []);
        assert.deepEqual(page.consoleErrors, []);
      } finally {
        await page.close();
      }
    });
}

test('the index page leads to each program\'s page', async () => {
  const page = await browser.newPage();
  try {
    await page.goto(`${server.origin}/`);
    const links = await page.$$eval('a', (anchors) => anchors.map((a) => a.href));
    assert.deepEqual(links, programs.map((program) => `${server.origin}/${program}.html`));
    for (const link of links) {
      const response = await fetch(link);
      assert.equal(response.status, 200, link);
    }
  } finally {
    await page.close();
  }
});

for (const program of programs) {
  test(`${program}: a left click drops a box where clicked, a middle click builds the level again`,
    async () => {
      const page = await open(program);
      const { mouse } = page.page;
      // A box dropped at (200, 480) lands on the floor left of the seesaw,
      // centred at (175, 467).
      const box = (screen) => screen.brightness(160, 452, 30, 30);
      try {
        await page.waitForScreen('the level with nothing left of the seesaw',
          (screen) => floorDrawn(screen) && box(screen) < 5, kStartLimit);
        await mouse.click(200, 480);
        // The game reads the pointer on the tick after the click: it stays
        // until the box is seen.
        await page.waitForScreen('the crate where it was dropped', (screen) => {
          if (box(screen) <= 40) return false;
          keepForDocs(screen, `web_${program}.png`);
          return true;
        });
        await mouse.move(...kAway);
        await mouse.click(...kAway, { button: 'middle' });
        await page.waitForScreen('the new level, without the box',
          (screen) => floorDrawn(screen) && box(screen) < 5);
      } finally {
        await page.close();
      }
    });
}

// The lines of one reset: three per body, numbered from 1.
function resetLines(bodies) {
  let lines = '';
  for (let n = 1; n <= bodies; n++) lines += `Me ${n}\nMe FREE\ndbody ${n}\n`;
  return lines;
}

// Standard output cut into resets: a reset starts at each "Me 1" line.
function resets(out) {
  const found = [];
  for (const line of out.split('\n').slice(0, -1)) {
    if (line === 'Me 1' || found.length === 0) found.push('');
    found[found.length - 1] += line + '\n';
  }
  return found;
}

test('proto_c: a middle click writes the reset lines to the console; Escape opens the menu, whose "Выход" ends the program and the page says so',
  async () => {
    const page = await open('proto_c');
    const { mouse, keyboard } = page.page;
    try {
      // From here on the beam bounces off the floor out to the right and
      // never reaches a rope, so a level built after the first reset keeps
      // all its bodies, the rope segments too.
      const { levelBodies, ropeSegments } = expected.proto_c;
      const fullLevel = levelBodies + ropeSegments;
      await page.waitForScreen('the floor', floorDrawn, kStartLimit);
      await mouse.click(...kAway, { button: 'middle' });
      await waitFor('a first reset', () => page.output().includes('dbody 1\n'));
      await mouse.click(...kAway, { button: 'middle' });
      const fresh = resetLines(fullLevel);
      await waitFor('a second reset of the whole level', () => {
        const found = resets(page.output());
        return found.length >= 2 && found[1].length >= fresh.length;
      });
      const found = resets(page.output());
      assert.equal(found.length, 2, page.output());
      assert.equal(found[1], fresh);
      const bodies = found[0].split('\n').length - 1;
      assert.equal(bodies % 3, 0);
      assert.ok(bodies / 3 >= levelBodies && bodies / 3 <= fullLevel, found[0]);
      assert.equal(found[0], resetLines(bodies / 3));

      // Escape is read by the game's tick only once a fade has ended: keep
      // pressing until the menu shows.
      await page.waitForScreen('the main menu', async (screen) => {
        if (mainMenuShown(screen)) return true;
        if (floorDrawn(screen)) await keyboard.press('Escape');
        return false;
      });
      await mouse.move(kButtonX, kExit);
      await page.waitForScreen('"Выход" lit under the pointer', lit(kExit));
      assert.equal(await page.exitStatus(), null, 'ended before "Выход" was clicked');
      await mouse.click(kButtonX, kExit);
      await waitFor('the program\'s end', async () => (await page.exitStatus()) !== null);
      assert.equal(await page.exitStatus(), 0);
      const status = await page.page.$eval('#status', (line) => ({
        text: line.textContent,
        shown: line.getClientRects().length > 0 && getComputedStyle(line).display !== 'none',
      }));
      assert.match(status.text, /^The program has ended\./);
      assert.ok(status.shown, 'the line saying the program has ended is hidden');
    } finally {
      await page.close();
    }
  });

// ---- the canvas scaled to the browser window ----

// proto_a's canvas (1024 x 768) in a 1600 x 900 page shows at 1200 x 900
// from x = 200, every canvas length times 1.171875, between black bars;
// the page's centre (800, 450) shows canvas pixel (512, 384). A click on a
// bar is not reported, and leaves the pointer where it was on the canvas.
test('proto_a in a wider page: its canvas scaled and centred between black bars, clicks placed on it, none on the bars',
  async () => {
    const unscaled = await open('proto_a');
    let opening;
    try {
      await unscaled.waitForScreen('the floor at 1024 x 768', (screen) => {
        opening = findWood(screen, [0, 470, 1023, 560]);
        return opening.count > 5000;
      }, kStartLimit);
    } finally {
      await unscaled.close();
    }

    const page = await open('proto_a', { width: 1600, height: 900 });
    const { mouse } = page.page;
    const scale = 1.171875;
    const expectedFloor = {
      left: Math.trunc(200 + opening.left * scale),
      top: Math.trunc(opening.top * scale),
      right: Math.trunc(200 + (opening.right + 1) * scale) - 1,
      bottom: Math.trunc((opening.bottom + 1) * scale) - 1,
    };
    const dropArea = [650, 330, 900, 460];
    try {
      let floor;
      await page.waitForScreen('the floor scaled and centred, black bars', (screen) => {
        floor = findWood(screen, [0, 540, 1599, 680]);
        return ['left', 'top', 'right', 'bottom'].every((side) =>
          Math.abs(floor[side] - expectedFloor[side]) <= 3) &&
          // The right bar holds how to play at its top.
          screen.brightness(0, 0, 200, 900) === 0 && screen.brightness(1400, 200, 200, 700) === 0;
      }, kStartLimit).catch((error) => {
        error.message += ` (expected ${JSON.stringify(expectedFloor)}, found ${JSON.stringify(floor)})`;
        throw error;
      });

      // The pointer to canvas (850, 300), then out over the left bar, where a
      // left click is not reported; a right click back on the canvas drops a
      // ball at canvas (150, 300). Once the ball is seen, a crate from the
      // click on the bar would have been made too: under canvas (850, 300)
      // in an earlier tick, or beside the ball when both clicks fall in one
      // tick (the game reads the pointer once a tick). There must be none in
      // either place. The laser aimed at either place meets no rope; aimed
      // at the canvas's centre it cuts one, and the ball swinging down tips
      // the seesaw into the place where the last step looks for a crate.
      const crateAreas = [[1120, 270, 1220, 380], [300, 270, 400, 380]];
      await mouse.move(1196, 352);
      await page.waitForScreen('no wood where a crate would drop', (screen) =>
        crateAreas.every((area) => findWood(screen, area).count < 50));
      await mouse.move(100, 450);
      await mouse.click(100, 450);
      await mouse.click(376, 352, { button: 'right' });
      await page.waitForScreen('the blue ball below (376, 352)',
        (screen) => countPixels(screen, [330, 300, 420, 590], blue) > 500);
      const afterBall = await page.screen();
      assert.ok(crateAreas.every((area) => findWood(afterBall, area).count < 50),
        'a click on the bar made a crate');

      // A click at the page's centre drops a crate centred 25 canvas pixels
      // up and left of canvas (512, 384): page x 741 .. 800 from y 391 down.
      await mouse.click(800, 450);
      let crate;
      await page.waitForScreen('a crate near the canvas\'s centre', (screen) => {
        crate = findWood(screen, dropArea);
        return crate.count > 800;
      });
      assert.ok(Math.abs((crate.left + crate.right) / 2 - 770.5) <= 10, JSON.stringify(crate));
      assert.ok(crate.top >= 386 && crate.top <= 420, JSON.stringify(crate));
    } finally {
      await page.close();
    }
  });
