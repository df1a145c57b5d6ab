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
import { fileURLToPath } from 'node:url';
import { resolve } from 'node:path';

import { ProgramPage, kStartLimit, launchBrowser, serve, siteFiles, waitFor } from './support.mjs';
import { blue, countPixels, findWood, floorDrawn, kExit, kNewGame, mainMenuShown } from './scenes.mjs';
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
    await tap(page, ...onPage(512, kNewGame));
    await page.waitForScreen('a new game', (screen) => floorDrawn(screen.offset(kLeft, 0)));
    await openMenu();
    assert.equal(await page.exitStatus(), null, 'ended before "Выход" was tapped');
    await tap(page, ...onPage(512, kExit));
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

// ---- random input ----

for (const program of ['proto_a', 'proto_b', 'proto_c']) {
  test(`${program}: random taps, touches, clicks and keys for 15 seconds: no error, no heap left growing after a rebuild`,
    async (t) => {
      const report = await randomRun(browser, server.origin, program,
        { seconds: 15, minRebuilds: 3, log: (line) => t.diagnostic(line) });
      t.diagnostic(JSON.stringify(report));
      assert.ok(report.rebuilds >= 3, `only ${report.rebuilds} rebuilds of the level were checked`);
    });
}
