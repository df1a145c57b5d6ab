// The pages as visitors on phones, tablets and sharp screens meet them:
// touch input on an emulated touch screen, the canvas at the device's
// pixels, the loading progress on a slow network, the sentence when a file
// does not arrive, no WebGL, the pages installable and playing offline,
// and a short random-input run. Each test opens its page in a browser
// context of its own, so that no test's service worker serves another.
//
//   cd tests/web && npm ci && TARVO_WEB_DIR=../../build-web node --test visitors.test.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { execFileSync, spawn } from 'node:child_process';
import {
  appendFileSync, copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync, utimesSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { fileURLToPath } from 'node:url';
import { join, resolve } from 'node:path';

import { ProgramPage, kStartLimit, launchBrowser, serve, siteFiles, waitFor } from './support.mjs';
import { blue, countPixels, findWood, floorDrawn, mainMenuShown } from './scenes.mjs';
import { kButtonX, kExit, kNewGame, programs } from './expected.mjs';
import { randomRun } from './random-input.mjs';

const root = process.env.TARVO_WEB_DIR ??
  resolve(fileURLToPath(new URL('.', import.meta.url)), '../../build-web');
const site = siteFiles(root);
// A file's name in a sentence: the program's files are named by hash.
const named = (file) => file.replace(/\.gz$/, '').replace(/\./g, '\\.');

let server, browser;

before(async () => {
  server = await serve(root);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A landscape tablet whose bars beside the 4:3 picture hold the page's
// controls (left) and how to play (right): the canvas covers the picture,
// unscaled from x = 171 (canvas pixel (x, y) is page pixel (x + 171, y)).
const kTablet = { width: 1366, height: 768, hasTouch: true, isMobile: true };
const kLeft = 171;
const onPage = (x, y) => [x + kLeft, y];

async function openTablet(program) {
  const page = await ProgramPage.open(browser, server.origin, program, kTablet);
  const canvas = await page.page.$eval('#canvas', (c) => c.getBoundingClientRect().toJSON());
  assert.deepEqual([canvas.left, canvas.top, canvas.width, canvas.height], [kLeft, 0, 1024, 768],
    'the canvas is not the picture\'s place on the tablet');
  await page.waitForScreen('the floor', (screen) => floorDrawn(screen.offset(kLeft, 0)), kStartLimit);
  return page;
}

async function tap(page, x, y) {
  await page.touch('touchStart', [x, y]);
  await page.touch('touchEnd');
}

// Where a box dropped at canvas (200, 480) lands: on the floor left of the
// seesaw, centred at (175, 467).
const boxOnTheLeft = (screen) => screen.brightness(160, 452, 30, 30) > 40;
const nothingOnTheLeft = (screen) => screen.brightness(160, 452, 30, 30) < 5;
// Blue glass below canvas (150, 300), where a ball dropped there falls.
const ballBelow150 = (screen) => countPixels(screen, [105, 250, 195, 490], blue) > 500;

async function assertClean(page) {
  assert.deepEqual(await page.programStderr(), []);
  assert.deepEqual(page.pageErrors, []);
  assert.deepEqual(page.consoleErrors, []);
  assert.deepEqual(page.failed, []);
  assert.deepEqual(page.foreign, []);
}

// ---- touch ----

test('touch: a tap drops a box where tapped, a tap with two fingers builds the level again, and proto_b has no key control',
  async () => {
    const page = await openTablet('proto_b');
    try {
      assert.equal(await page.page.$eval('#escape', (b) => b.hidden), true);
      await tap(page, ...onPage(200, 480));
      await page.waitForScreen('the crate where tapped', (screen) => boxOnTheLeft(screen.offset(kLeft, 0)));
      await page.touch('touchStart', onPage(700, 300), onPage(760, 300));
      await page.touch('touchEnd');
      await page.waitForScreen('the new level, without the crate',
        (screen) => floorDrawn(screen.offset(kLeft, 0)) && nothingOnTheLeft(screen.offset(kLeft, 0)));
      await assertClean(page);
    } finally {
      await page.close();
    }
  });

test('touch: a finger held still drops a ball, and lifting it adds nothing', async () => {
  const page = await openTablet('proto_b');
  try {
    await page.touch('touchStart', onPage(150, 300));
    await page.waitForScreen('a ball below the finger', (screen) => ballBelow150(screen.offset(kLeft, 0)));
    await page.touch('touchEnd');
    // A crate from the lift would be made before the one tapped after it.
    await tap(page, ...onPage(800, 300));
    await page.waitForScreen('the crate tapped afterwards',
      (screen) => findWood(screen.offset(kLeft, 0), [760, 250, 840, 490]).count > 300);
    const wood = findWood((await page.screen()).offset(kLeft, 0), [105, 200, 195, 490]);
    assert.ok(wood.count < 50, `a crate where the finger was held: ${JSON.stringify(wood)}`);
    await assertClean(page);
  } finally {
    await page.close();
  }
});

// The beam runs from (500, 250) towards the pointer: with the pointer at
// (800, 250) it lights row 250 right of the origin.
const beamToTheRight = (screen) =>
  [249, 250, 251].some((row) => screen.brightness(600, row, 180, 1) > 150);

// No body anywhere near a place: no wood, no blue glass in a column from
// above it to the floor (the seesaw's plank spans x 300 to 700).
function nothingBelow(screen, x, y) {
  const area = [x - 40, y - 50, x + 40, 490];
  return findWood(screen, area).count < 50 && countPixels(screen, area, blue) < 50;
}

test('touch: a drag moves the laser with the finger and drops nothing', async () => {
  const page = await openTablet('proto_b');
  try {
    await page.touch('touchStart', onPage(150, 250));
    for (let x = 190; x <= 810; x += 40) await page.touch('touchMove', onPage(Math.min(x, 800), 250));
    await page.waitForScreen('the beam towards the finger', (screen) => beamToTheRight(screen.offset(kLeft, 0)));
    await page.touch('touchEnd');
    // A body from the drag would be made by the next game tick (every 15
    // ms): 10 frames on, it would be falling below its place.
    await page.frames(10);
    const screen = (await page.screen()).offset(kLeft, 0);
    assert.ok(nothingBelow(screen, 150, 250), 'a body below the drag\'s start');
    assert.ok(nothingBelow(screen, 800, 250), 'a body below the drag\'s end');
    await assertClean(page);
  } finally {
    await page.close();
  }
});

test('touch: a tap with three fingers is no click', async () => {
  const page = await openTablet('proto_b');
  try {
    await tap(page, ...onPage(200, 480));
    await page.waitForScreen('the crate where tapped', (screen) => boxOnTheLeft(screen.offset(kLeft, 0)));
    await page.touch('touchStart', onPage(760, 200), onPage(820, 250), onPage(880, 200));
    await page.touch('touchEnd');
    // Then a tap: once its crate is seen, a click of the three fingers
    // would have been read (and a rebuild would have taken the first crate).
    await tap(page, ...onPage(650, 150));
    await page.waitForScreen('the crate tapped afterwards',
      (screen) => findWood(screen.offset(kLeft, 0), [600, 100, 700, 380]).count > 300);
    const screen = (await page.screen()).offset(kLeft, 0);
    assert.ok(boxOnTheLeft(screen), 'the level was built again');
    assert.ok(nothingBelow(screen, 820, 250), 'a body under the fingers');
    await assertClean(page);
  } finally {
    await page.close();
  }
});

test('touch: a tap on a black bar is no click', async () => {
  const page = await openTablet('proto_b');
  try {
    // The pointer to canvas (800, 300) with a drag, which drops nothing;
    // then a tap on the left bar, which must not click there either.
    await page.touch('touchStart', onPage(820, 300));
    await page.touch('touchMove', onPage(800, 300));
    await page.touch('touchEnd');
    await tap(page, 40, 400);
    await page.touch('touchStart', onPage(150, 300));
    await page.waitForScreen('a ball below the finger', (screen) => ballBelow150(screen.offset(kLeft, 0)));
    await page.touch('touchEnd');
    // The tap on the bar came first: its crate would be there by now.
    assert.ok(nothingBelow((await page.screen()).offset(kLeft, 0), 800, 300), 'a body from the tap on the bar');
    await assertClean(page);
  } finally {
    await page.close();
  }
});

test('touch: proto_c\'s Escape control opens the menu, whose buttons work by tap', async () => {
  const page = await openTablet('proto_c');
  const escape = async () => {
    const box = await page.page.$eval('#escape', (b) => (b.hidden ? null : b.getBoundingClientRect().toJSON()));
    assert.ok(box !== null, 'no Escape control on a touch screen');
    assert.ok(box.right <= kLeft, `the Escape control is over the picture: ${JSON.stringify(box)}`);
    await tap(page, box.x + box.width / 2, box.y + box.height / 2);
  };
  // Escape is read only once a fade has ended: tap until the menu shows.
  const openMenu = () => page.waitForScreen('the main menu', async (screen) => {
    if (mainMenuShown(screen.offset(kLeft, 0))) return true;
    if (floorDrawn(screen.offset(kLeft, 0))) await escape();
    return false;
  });
  try {
    await openMenu();
    await tap(page, ...onPage(kButtonX, kNewGame));
    await page.waitForScreen('a new game', (screen) => floorDrawn(screen.offset(kLeft, 0)));
    await openMenu();
    assert.equal(await page.exitStatus(), null, 'ended before "Выход" was tapped');
    await tap(page, ...onPage(kButtonX, kExit));
    await waitFor('the program\'s end', async () => (await page.exitStatus()) !== null);
    assert.equal(await page.exitStatus(), 0);
    await assertClean(page);
  } finally {
    await page.close();
  }
});

// ---- a sharp canvas ----

test('at devicePixelRatio 2 the canvas has the device\'s pixels and a one-pixel line covers two device rows',
  async () => {
    const page = await ProgramPage.open(browser, server.origin, 'proto_b',
      { width: 1024, height: 768, deviceScaleFactor: 2 });
    try {
      let size;
      await waitFor('the program\'s canvas', async () => {
        size = await page.page.$eval('#canvas', (c) => [c.width, c.height]);
        return await page.fps() > 0;
      }, kStartLimit);
      assert.deepEqual(size, [2048, 1536]);
      assert.equal(await page.page.$eval('#controls', (c) =>
        Array.prototype.some.call(c.children, (b) => !b.hidden)), false, 'controls shown with a mouse');
      await page.page.mouse.move(800, 250);
      // Rows 500 and 501 of the device show canvas row 250: the beam.
      let rows;
      await page.waitForScreen('the beam, sharp', (screen) => {
        assert.equal(screen.width, 2048);
        rows = [497, 498, 499, 500, 501, 502, 503, 504].map((y) => Math.round(screen.brightness(1200, y, 360, 1)));
        return rows.filter((b) => b > 150).length === 2 && rows.filter((b) => b > 30).length === 2;
      }, kStartLimit).catch((error) => {
        error.message += ` (rows 497 to 504: ${rows})`;
        throw error;
      });
      assert.ok(rows[3] > 150 && rows[4] > 150, `the beam is not on rows 500 and 501: ${rows}`);
      await assertClean(page);
    } finally {
      await page.close();
    }
  });

// ---- loading and failing ----

test('on a slow network the page shows how far the loading is, then the program', async () => {
  // 400 KB a second: the 1.9 MB take some five seconds.
  const slow = await serve(root, { rate: 400 * 1024 });
  const page = await ProgramPage.open(browser, slow.origin, 'proto_a');
  try {
    const seen = [];
    await waitFor('the progress past half way', async () => {
      const shown = await page.page.$eval('#loading', (box) => ({
        visible: !box.hidden && box.getClientRects().length > 0,
        text: box.textContent.trim(),
        value: box.querySelector('progress').value,
      }));
      if (shown.visible && shown.value > 0) seen.push(shown);
      return shown.value > 0.5;
    }, kStartLimit);
    assert.ok(seen.length >= 2, JSON.stringify(seen));
    assert.ok(seen[0].value < seen[seen.length - 1].value, JSON.stringify(seen));
    assert.match(seen[0].text, /^Loading proto_a: \d+ % of \d\.\d MB$/);
    await page.waitForScreen('the play screen', floorDrawn, kStartLimit);
    assert.equal(await page.page.$eval('#loading', (box) => box.hidden), true);
    await assertClean(page);
  } finally {
    await page.close();
    await slow.close();
  }
});

const kFaults = [
  { file: `/${site.data}`, fault: 'drop', sentence: new RegExp(`^The game could not be downloaded \\(${named(site.data)}: .*\\)\\. Check the connection and try again\\. Try again$`) },
  { file: `/${site.script}`, fault: 404, sentence: new RegExp(`^The game could not be downloaded \\(${named(site.script)}: HTTP 404\\)\\. Check the connection and try again\\. Try again$`) },
  { file: `/${site.wasm}`, fault: { body: 'not a program' }, sentence: new RegExp(`^The game could not start: ${named(site.wasm)} is damaged \\(.+\\)\\. Try again$`) },
];

for (const { file, fault, sentence } of kFaults) {
  test(`${file} ${typeof fault === 'object' ? 'damaged' : fault === 'drop' ? 'cut off' : `answered ${fault}`}: the page says what went wrong and what to try`,
    async () => {
      const faulty = await serve(root, { broken: { [file]: fault } });
      const page = await ProgramPage.open(browser, faulty.origin, 'proto_b');
      try {
        let shown;
        await waitFor('the sentence', async () => {
          shown = await page.page.$eval('#status', (line) => ({
            text: line.textContent,
            visible: line.getClientRects().length > 0 && getComputedStyle(line).display !== 'none',
            loading: !document.getElementById('loading').hidden,
          }));
          return shown.visible && shown.text !== '';
        }, kStartLimit);
        assert.match(shown.text, sentence);
        assert.equal(shown.loading, false, 'the progress is still shown');
        assert.deepEqual(page.pageErrors, []);
      } finally {
        await page.close();
        await faulty.close();
      }
    });
}

test('without WebGL the page plays all the same', async () => {
  const plain = await launchBrowser(['--disable-3d-apis']);
  try {
    const page = await ProgramPage.open(plain, server.origin, 'proto_a');
    try {
      assert.equal(await page.page.evaluate(() =>
        document.createElement('canvas').getContext('webgl') === null &&
        document.createElement('canvas').getContext('webgl2') === null), true, 'WebGL is there');
      await page.waitForScreen('the floor, and black below it',
        (screen) => floorDrawn(screen) && screen.brightness(0, 600, 1024, 160) < 5, kStartLimit);
      await page.page.mouse.click(200, 480);
      await page.waitForScreen('the crate where clicked', boxOnTheLeft);
      await assertClean(page);
    } finally {
      await page.close();
    }
  } finally {
    await plain.close();
  }
});

// ---- installable and offline ----

test('the manifest is read without errors, the service worker activates, and after one visit the page plays with its server gone',
  async () => {
    const own = await serve(root);
    const page = await ProgramPage.open(browser, own.origin, 'proto_b');
    try {
      await page.waitForScreen('the floor', floorDrawn, kStartLimit);
      const cdp = await page.page.createCDPSession();
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      assert.equal(manifest.url, `${own.origin}/proto_b.webmanifest`);
      const parsed = JSON.parse(manifest.data);
      assert.equal(parsed.name, 'Tarvo proto_b');
      assert.equal(parsed.display, 'fullscreen');
      assert.equal(parsed.orientation, 'landscape');
      for (const icon of parsed.icons) {
        const response = await fetch(new URL(icon.src, manifest.url));
        assert.equal(response.status, 200, icon.src);
        assert.equal(response.headers.get('content-type'), 'image/png');
      }
      assert.equal(await page.page.evaluate(async () =>
        (await navigator.serviceWorker.ready).active.state), 'activated');
      assert.equal(await page.page.evaluate(() => navigator.serviceWorker.controller !== null), true,
        'the service worker does not serve the page');
      await waitFor('the program\'s files kept', () => page.page.evaluate(async (files) =>
        (await Promise.all(['proto_b.html', ...files].map((name) => caches.match(name))))
          .every((kept) => kept !== undefined), [site.script, site.wasm, site.data]));
      await own.close();
      // The browser's offline switch would not cover the worker's own
      // fetches; with the server gone, nothing answers but the worker.
      await page.page.reload();
      await page.waitForScreen('the floor, offline', floorDrawn, kStartLimit);
      await page.page.mouse.click(200, 480);
      await page.waitForScreen('the crate where clicked, offline', boxOnTheLeft);
      assert.deepEqual(await page.programStderr(), []);
      assert.deepEqual(page.pageErrors, []);
    } finally {
      await page.close();
      await own.close();
    }
  });

// ---- touch a visitor can discover ----

// The ring the page shows around a resting finger: hidden, how far it has
// closed (0 to 1) and its centre on the page.
function ring(page) {
  return page.page.$eval('#hold', (hold) => {
    const box = hold.getBoundingClientRect();
    return {
      hidden: hold.hidden, fraction: Number(hold.dataset.fraction ?? -1),
      centre: [box.left + box.width / 2, box.top + box.height / 2],
    };
  });
}

test('touch: a resting finger shows a ring closing towards a ball; lifted before it closes, however late, it drops a box',
  async () => {
    const page = await openTablet('proto_b');
    try {
      await page.touch('touchStart', onPage(150, 300));
      let first, later;
      await waitFor('the ring', async () => !(first = await ring(page)).hidden && first.fraction < 1);
      assert.deepEqual(first.centre.map(Math.round), onPage(150, 300), 'the ring is not around the finger');
      await waitFor('the ring closing', async () => (later = await ring(page)).fraction > first.fraction);
      await page.waitForScreen('a ball below the finger', (screen) => ballBelow150(screen.offset(kLeft, 0)));
      await page.touch('touchEnd');
      await waitFor('the ring gone', async () => (await ring(page)).hidden);

      // Lifted once the ring is past 0.6 (300 of the 500 ms, where a lift
      // once did nothing): a box, and no ball.
      await page.touch('touchStart', onPage(800, 300));
      let shown;
      await waitFor('the ring past 0.6', async () => {
        shown = await ring(page);
        return !shown.hidden && shown.fraction >= 0.6 && shown.fraction < 1;
      });
      await page.touch('touchEnd');
      await page.waitForScreen('the crate where the finger rested',
        (screen) => findWood(screen.offset(kLeft, 0), [760, 250, 840, 490]).count > 300);
      assert.ok(countPixels((await page.screen()).offset(kLeft, 0), [740, 250, 860, 490], blue) < 50,
        `a ball where the finger was lifted at ${shown.fraction} of its hold`);
      await waitFor('the ring gone after the lift', async () => (await ring(page)).hidden);
      await assertClean(page);
    } finally {
      await page.close();
    }
  });

test('touch: a cancelled touch drops nothing and leaves the console quiet', async () => {
  const page = await openTablet('proto_b');
  try {
    // Cancelled at once and cancelled while resting (before its ball).
    await page.touch('touchStart', onPage(200, 480));
    await page.touch('touchCancel');
    await page.touch('touchStart', onPage(800, 300));
    await waitFor('the ring', async () => !(await ring(page)).hidden);
    await page.touch('touchCancel');
    // A ball elsewhere, after them: by then their crates would be there.
    await page.touch('touchStart', onPage(150, 300));
    await page.waitForScreen('a ball below the finger', (screen) => ballBelow150(screen.offset(kLeft, 0)));
    await page.touch('touchEnd');
    const screen = (await page.screen()).offset(kLeft, 0);
    assert.ok(nothingOnTheLeft(screen), 'a crate from the touch cancelled at once');
    assert.ok(nothingBelow(screen, 800, 300), 'a body from the touch cancelled while resting');
    await assertClean(page);
  } finally {
    await page.close();
  }
});

// The page's layout as a test compares it: the page's zoom, its size, the
// canvas's place and backing store, the controls and the help.
function layoutOf(page) {
  return page.page.evaluate(() => {
    const rect = (element) => {
      const box = element.getBoundingClientRect();
      return [box.left, box.top, box.width, box.height].map(Math.round);
    };
    const canvas = document.getElementById('canvas');
    const help = document.getElementById('help');
    return {
      scale: visualViewport.scale, page: [innerWidth, innerHeight], canvas: rect(canvas),
      backing: [canvas.width, canvas.height], escape: rect(document.getElementById('escape')),
      fullscreen: document.getElementById('fullscreen').hidden ? null : rect(document.getElementById('fullscreen')),
      help: help.hidden ? null : rect(help), turn: !document.getElementById('help-turn').hidden,
    };
  });
}

const kPortrait = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const kLandscape = { ...kPortrait, width: 844, height: 390, isLandscape: true };

// Polls until the layout holds still (the engine sizes the backing store
// on its next pass) and is that of a program drawing.
async function settledLayout(page) {
  let last = null, now;
  await waitFor('a settled layout', async () => {
    now = await layoutOf(page);
    const same = JSON.stringify(now) === JSON.stringify(last);
    last = now;
    return same && await page.fps() > 0;
  }, kStartLimit);
  return now;
}

test('a phone: in portrait the picture takes the full width, the page suggests turning it, and turning it mid-game gives the page a fresh load gives',
  async () => {
    const fresh = {};
    for (const [name, viewport] of [['portrait', kPortrait], ['landscape', kLandscape]]) {
      const page = await ProgramPage.open(browser, server.origin, 'proto_c', viewport);
      try {
        fresh[name] = await settledLayout(page);
      } finally {
        await page.close();
      }
    }
    const portrait = fresh.portrait;
    assert.equal(portrait.scale, 1);
    assert.deepEqual(portrait.page, [390, 844]);
    assert.deepEqual(portrait.canvas, [0, 60, 390, 293], 'the picture does not take the full width under the controls');
    assert.deepEqual(portrait.backing, [1170, 879], 'the backing store is not the canvas times devicePixelRatio');
    assert.deepEqual(portrait.escape.slice(2), [44, 44]);
    assert.ok(portrait.help !== null && portrait.help[1] >= 60 + 293, `the help is not below the picture: ${portrait.help}`);
    assert.equal(portrait.turn, true, 'no suggestion to turn the phone');
    const landscape = fresh.landscape;
    assert.deepEqual(landscape.canvas, [162, 0, 520, 390]);
    assert.deepEqual(landscape.backing, [1560, 1170]);
    assert.equal(landscape.turn, false);
    assert.ok(landscape.help !== null && landscape.help[0] >= 162 + 520, `the help is not beside the picture: ${landscape.help}`);
    assert.ok(landscape.escape[0] + landscape.escape[2] <= 162, 'the Esc button is over the picture');

    // Landscape to portrait and back, with a game going on.
    const page = await ProgramPage.open(browser, server.origin, 'proto_c', kLandscape);
    try {
      await settledLayout(page);
      await page.touch('touchStart', [162 + 260, 100]);
      await page.touch('touchEnd');
      for (const [name, viewport] of [['portrait', kPortrait], ['landscape', kLandscape]]) {
        await page.page.setViewport(viewport);
        let now;
        await waitFor(`the ${name} page of a fresh load`, async () =>
          JSON.stringify(now = await layoutOf(page)) === JSON.stringify(fresh[name])).catch((error) => {
          error.message += `: ${JSON.stringify(now)} against ${JSON.stringify(fresh[name])}`;
          throw error;
        });
      }
      await assertClean(page);
    } finally {
      await page.close();
    }
  });

test('a change of devicePixelRatio alone gives the canvas the new screen\'s pixels', async () => {
  const page = await ProgramPage.open(browser, server.origin, 'proto_b', { width: 1024, height: 768 });
  try {
    await waitFor('the program', async () => await page.fps() > 0, kStartLimit);
    assert.deepEqual(await page.page.$eval('#canvas', (c) => [c.width, c.height]), [1024, 768]);
    for (const [ratio, backing] of [[2, [2048, 1536]], [1.5, [1536, 1152]]]) {
      await page.page.setViewport({ width: 1024, height: 768, deviceScaleFactor: ratio });
      let size;
      await waitFor(`the canvas at devicePixelRatio ${ratio}`, async () =>
        JSON.stringify(size = await page.page.$eval('#canvas', (c) => [c.width, c.height])) === JSON.stringify(backing))
        .catch((error) => {
          error.message += `: ${size}`;
          throw error;
        });
    }
    await page.page.mouse.click(200, 480);
    await page.waitForScreen('the crate where clicked', (screen) =>
      screen.brightness(160 * 1.5, 452 * 1.5, 45, 45) > 40);
    await assertClean(page);
  } finally {
    await page.close();
  }
});

// ---- the graphics taken away ----

// Takes the page's WebGL context away, as a browser under memory pressure
// does; `restore` gives it back once the page has seen the loss.
async function loseGraphics(page) {
  await page.page.evaluate(() => {
    window.tarvoLoseContext = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
    window.tarvoLoseContext.loseContext();
  });
  await waitFor('the program paused', async () => await page.fps() === 0);
}

test('a lost WebGL context given back: the picture comes back and the game goes on where it was', async () => {
  const page = await ProgramPage.open(browser, server.origin, 'proto_b');
  try {
    await page.waitForScreen('the floor', floorDrawn, kStartLimit);
    await page.page.mouse.click(200, 480);
    await page.waitForScreen('the crate where clicked', boxOnTheLeft);
    await loseGraphics(page);
    assert.match(await page.page.$eval('#status', (line) => line.textContent), /^The picture is gone for a moment/);
    await page.page.evaluate(() => window.tarvoLoseContext.restoreContext());
    await page.waitForScreen('the floor and the crate again', (screen) => floorDrawn(screen) && boxOnTheLeft(screen));
    assert.equal(await page.page.$eval('#status', (line) => line.textContent), '');
    // Input still reaches the program, whose window was made again.
    await page.page.mouse.click(800, 300, { button: 'right' });
    await page.waitForScreen('a ball where clicked after', (screen) => countPixels(screen, [755, 250, 845, 490], blue) > 500);
    await waitFor('the engine drawing', async () => await page.fps() > 0);
    await assertClean(page);
  } finally {
    await page.close();
  }
});

test('a lost WebGL context the browser keeps: the page says so, with a control to start again', async () => {
  const page = await ProgramPage.open(browser, server.origin, 'proto_b');
  try {
    await page.waitForScreen('the floor', floorDrawn, kStartLimit);
    await loseGraphics(page);
    let shown;
    await waitFor('the sentence', async () => (shown = await page.page.$eval('#status', (line) => ({
      text: line.textContent, button: line.querySelector('button')?.textContent,
      ended: document.body.classList.contains('ended'),
    }))).ended, 10000);
    assert.equal(shown.text, 'The browser took the game\'s picture away and has not given it back. Start again');
    assert.equal(shown.button, 'Start again');
    await page.page.click('#status button');
    await page.waitForScreen('the program started again', floorDrawn, kStartLimit);
    assert.deepEqual(page.pageErrors, []);
  } finally {
    await page.close();
  }
});

test('without WebGL at devicePixelRatio 2 the picture fills the canvas and a tap lands where it shows', async () => {
  const plain = await launchBrowser(['--disable-3d-apis']);
  try {
    const page = await ProgramPage.open(plain, server.origin, 'proto_b', { ...kTablet, deviceScaleFactor: 2 });
    try {
      // The screenshot has two pixels a side for each of the page's.
      const picture = (screen) => screen.offset(2 * kLeft, 0);
      await page.waitForScreen('the floor at full size', (screen) =>
        picture(screen).brightness(200, 988, 1600, 20) > 40 && picture(screen).brightness(0, 1200, 2048, 300) < 5,
      kStartLimit);
      await tap(page, ...onPage(200, 480));
      await page.waitForScreen('the crate where tapped', (screen) => picture(screen).brightness(320, 904, 60, 60) > 40);
      await assertClean(page);
    } finally {
      await page.close();
    }
  } finally {
    await plain.close();
  }
});

// ---- slow links, stalls, updates ----

test('a download that stalls, mid-file or before its answer, is said to have failed, and trying again plays', async () => {
  const cases = [
    { what: 'the data stopping mid-file', broken: { [`/${site.data}`]: { stallAfter: 100000 } }, why: /nothing arrived for 15 seconds/ },
    { what: 'the script never answered', broken: { [`/${site.script}`]: 'hang' }, why: /no answer for 15 seconds/ },
  ];
  await Promise.all(cases.map(async ({ what, broken, why }) => {
    const faulty = await serve(root, { broken });
    const opened = Date.now();
    const page = await ProgramPage.open(browser, faulty.origin, 'proto_a');
    try {
      let shown;
      await waitFor(`the sentence for ${what}`, async () => (shown = await page.page.$eval('#status', (line) => ({
        text: line.textContent, button: line.querySelector('button')?.textContent,
        loading: !document.getElementById('loading').hidden,
      }))).button !== undefined, 30000);
      const after = Date.now() - opened;
      assert.ok(after >= 14000 && after <= 25000, `${what}: the sentence came after ${after} ms`);
      assert.match(shown.text, why, what);
      assert.match(shown.text, /^The game could not be downloaded \(tarvo\.[0-9a-f]{12}\.(data|js): .*\)\. Check the connection and try again\. Try again$/);
      assert.equal(shown.loading, false);
      for (const path of Object.keys(broken)) delete broken[path];
      await page.page.click('#status button');
      await page.waitForScreen(`the play screen after trying again (${what})`, floorDrawn, kStartLimit);
      assert.equal(await page.page.$eval('#status', (line) => line.textContent), '');
      assert.deepEqual(page.pageErrors, []);
      assert.deepEqual(await page.programStderr(), []);
    } finally {
      await page.close();
      await faulty.close();
    }
  }));
});

// Waits until a page's service worker serves it and has stored the three
// pages (its install) and, with `program`, the program's files too.
function offlineReady(page, { program = true } = {}) {
  // The program's files as the page fetched them: gzipped or, where the
  // browser cannot unpack them, raw.
  const files = program ? [site.script, site.wasm, site.data].map((name) => name.replace(/\.gz$/, '')) : [];
  return waitFor('the offline store filled', () => page.page.evaluate(async (pages, files) =>
    navigator.serviceWorker.controller !== null &&
    (await Promise.all(pages.map((name) => caches.match(name)))).every((kept) => kept !== undefined) &&
    (await Promise.all(files.map(async (name) => (await caches.match(name)) ?? caches.match(`${name}.gz`))))
      .every((kept) => kept !== undefined),
  ['proto_a.html', 'proto_b.html', 'proto_c.html'], files), kStartLimit);
}

test('bytes: a first visit of one page under 800 KB; all three pages hardly more than one', async (t) => {
  const own = await serve(root);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    const shown = new ProgramPage(page, 'proto_a');
    let first = 0;
    for (const program of programs) {
      await page.goto(`${own.origin}/${program}.html`);
      await shown.waitForScreen(`${program}'s play screen`, floorDrawn, kStartLimit);
      if (program === 'proto_a') {
        // Its worker installed, which stores the pages.
        await offlineReady(shown, { program: false });
        first = own.bytesSent();
      }
    }
    const all = own.bytesSent();
    t.diagnostic(`first visit ${(first / 1024).toFixed(0)} KB, the three pages ${(all / 1024).toFixed(0)} KB`);
    assert.ok(first <= 800 * 1024, `a first visit took ${first} bytes`);
    assert.ok(all <= 1.3 * first, `the three pages took ${all} bytes, one ${first}`);
  } finally {
    await context.close();
    await own.close();
  }
});

test('offline after a first visit on a slow link (50 kB a second, 2 s before each answer)', async (t) => {
  const slow = await serve(root, { link: 50 * 1000, latency: 2000 });
  const opened = Date.now();
  const page = await ProgramPage.open(browser, slow.origin, 'proto_c');
  try {
    await page.waitForScreen('the play screen', floorDrawn, 2 * kStartLimit);
    t.diagnostic(`first frame after ${Date.now() - opened} ms`);
    await offlineReady(page);
    await slow.close();
    await page.page.reload();
    await page.waitForScreen('the play screen offline', floorDrawn, kStartLimit);
    await page.page.mouse.click(200, 480);
    await page.waitForScreen('the crate where clicked, offline', boxOnTheLeft);
    assert.deepEqual(page.pageErrors, []);
    assert.deepEqual(await page.programStderr(), []);
  } finally {
    await page.close();
    await slow.close();
  }
});

// The site's own files, copied into a folder of their own (a deploy).
function copySite(from, to) {
  mkdirSync(to, { recursive: true });
  for (const name of readdirSync(from)) {
    if (/^(proto_[abc]\.(html|webmanifest)|index\.html|sw\.js|icon-.*\.png|tarvo\..*)$/.test(name)) {
      copyFileSync(join(from, name), join(to, name));
    }
  }
}

// python3 -m http.server serving `folder`: { origin, stop() }.
async function pythonServer(folder) {
  const server = spawn('python3', ['-m', 'http.server', '-b', '127.0.0.1', '-d', folder, '0'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let said = '';
  server.stdout.on('data', (chunk) => { said += chunk; });
  await waitFor('python3 -m http.server', () => /port (\d+)/.test(said));
  return {
    origin: `http://127.0.0.1:${said.match(/port (\d+)/)[1]}`,
    stop: () => server.kill(),
  };
}

test('a deploy behind python3 -m http.server: a returning visitor runs the new build by the second visit, never a mix',
  async (t) => {
    const work = mkdtempSync(join(tmpdir(), 'tarvo-deploy-'));
    const served = join(work, 'site');
    copySite(root, served);
    // Files a day old: the browser may keep them a couple of hours
    // without asking (a tenth of their age, as for any file served without
    // a Cache-Control).
    const dayAgo = new Date(Date.now() - 86400 * 1000);
    for (const name of readdirSync(served)) utimesSync(join(served, name), dayAgo, dayAgo);
    const python = await pythonServer(served);
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setViewport({ width: 1024, height: 768 });
      const shown = new ProgramPage(page, 'proto_b');
      const asked = [];
      page.on('request', (request) => asked.push(new URL(request.url()).pathname.slice(1)));
      const builds = [];
      // A visit: the page's build (its store) and the program files it
      // fetched, which must be the ones it names.
      const visit = async (program) => {
        asked.length = 0;
        await page.goto(`${python.origin}/${program}.html`);
        await shown.waitForScreen(`${program}'s play screen`, floorDrawn, kStartLimit);
        const named = await page.evaluate(() => ['script', 'wasm', 'data'].map((kind) => document.body.dataset[kind]));
        const fetched = asked.filter((name) => name.startsWith('tarvo.')).map((name) => name.replace(/\.gz$/, ''));
        assert.deepEqual(fetched.sort(), named.slice().sort(), `${program} ran files of another build`);
        builds.push(await page.evaluate(() => document.body.dataset.store));
      };
      await visit('proto_a');
      await offlineReady(shown);

      // The next build: another program script, all the pages naming it.
      const next = join(work, 'next');
      mkdirSync(next);
      const bin = join(root, 'wasm', 'bin');
      for (const name of readdirSync(bin)) {
        if (/^(tarvo\.(js|wasm|data)|proto_[abc]\.html|icon-.*\.png)$/.test(name)) copyFileSync(join(bin, name), join(next, name));
      }
      appendFileSync(join(next, 'tarvo.js'), '\n// the next build\n');
      execFileSync(resolve(fileURLToPath(new URL('.', import.meta.url)), '../../tools/web-site.sh'), [next, served],
        { stdio: 'ignore' });
      const nextStore = siteFiles(served).store;
      assert.notEqual(nextStore, builds[0]);

      await visit('proto_b');
      // The new worker, found on that visit, installs meanwhile and drops
      // the old store; a visitor comes back later than that.
      await waitFor('the new build\'s store alone', () => page.evaluate(async (store) =>
        JSON.stringify((await caches.keys()).filter((name) => name.startsWith('tarvo-'))) === JSON.stringify([store]),
      `tarvo-${nextStore}`), kStartLimit);
      await visit('proto_b');
      t.diagnostic(`builds run: ${builds.join(', ')}; the new one ${nextStore}`);
      assert.equal(builds[2], nextStore, 'the second visit after the deploy ran the old build');
      assert.deepEqual(shown.pageErrors, []);
    } finally {
      await context.close();
      python.stop();
      rmSync(work, { recursive: true, force: true });
    }
  });

// ---- random input ----

for (const program of programs) {
  test(`${program}: random taps, touches, clicks and keys for 15 seconds: no error, no heap left growing after a rebuild`,
    async (t) => {
      const report = await randomRun(browser, server.origin, program,
        { seconds: 15, minRebuilds: 3, log: (line) => t.diagnostic(line) });
      t.diagnostic(JSON.stringify(report));
      assert.ok(report.rebuilds >= 3, `only ${report.rebuilds} rebuilds of the level were checked`);
    });
}
