// Figures of the pages (a benchmark, not a test: it prints and checks
// nothing): for each program, the time from navigation to the first frame
// on the local server and on throttled ones (fast 4G, fast 3G, slow 3G),
// on a first visit and on a reload, the bytes served for a first visit
// (its service worker's install included), the bytes of visiting the
// three pages one after the other, and the frame rate with hundreds of
// boxes against the page's own animation-frame rate over the same seconds
// (--boxes 0 leaves that out).
//
//   cd tests/web && npm ci && node measure.mjs [--boxes N] [--runs N] [proto_a ...]
//
// Serves ../../build-web (or TARVO_WEB_DIR, e.g. an earlier build's pages
// to compare with) like the tests do.
import { fileURLToPath } from 'node:url';
import { resolve } from 'node:path';

import { kStartLimit, launchBrowser, serve, waitFor } from './support.mjs';
import { programs as allPrograms } from './expected.mjs';

const root = process.env.TARVO_WEB_DIR ??
  resolve(fileURLToPath(new URL('.', import.meta.url)), '../../build-web');

const args = process.argv.slice(2);
function option(name, fallback) {
  const at = args.indexOf(name);
  if (at < 0) return fallback;
  const value = Number(args[at + 1]);
  args.splice(at, 2);
  return value;
}
const boxes = option('--boxes', 300);
const runs = option('--runs', 3);
const programs = args.length > 0 ? args : allPrograms;

// A visitor's mobile networks, made by the test server itself (the
// browser's throttling would leave a service worker's own fetches alone),
// each one link that all answers share: "fast 4G" as Chromium's DevTools
// call it (9 Mbit/s down, 60 ms more for each request), "fast 3G" (1.44
// Mbit/s, 560 ms) and a slow 3G (50 kB/s, 2 s).
const kLinks = {
  'fast 4G': { link: 9e6 / 8, latency: 60 },
  'fast 3G': { link: 1.44e6 / 8, latency: 560 },
  'slow 3G': { link: 50e3, latency: 2000 },
};

// Marks the end of the first animation frame that runs once the program
// has started (Module.calledRun): the engine's first pass draws a frame.
function markFirstFrame() {
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    callback(time);
    if (window.tarvoFirstFrame === undefined && window.Module?.calledRun) {
      window.tarvoFirstFrame = performance.now();
    }
  });
}

// The first visit in a fresh browser context, then a reload: the time from
// navigation to the first frame of each, and the bytes served for the
// first.
async function firstFrame(browser, server, program) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.setViewport({ width: 1024, height: 768 });
    await page.evaluateOnNewDocument(markFirstFrame);
    const frame = async () => {
      await waitFor('the first frame', () => page.evaluate(() => window.tarvoFirstFrame !== undefined),
        kStartLimit * 2);
      return page.evaluate(() => window.tarvoFirstFrame);
    };
    const before = server.bytesSent();
    await page.goto(`${server.origin}/${program}.html`);
    const first = await frame();
    // The service worker's install belongs to the first visit.
    await waitFor('the service worker', () => page.evaluate(() => navigator.serviceWorker.controller !== null),
      kStartLimit * 2);
    const bytes = server.bytesSent() - before;
    await page.reload();
    return { first, again: await frame(), bytes };
  } finally {
    await context.close();
  }
}

// Drops `count` boxes at random places over the floor, one per game tick,
// then reads the engine's figure and counts the page's animation frames
// for five seconds.
async function frameRate(browser, origin, program, count) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(`${origin}/${program}.html`);
    await waitFor('the program', () => page.evaluate(() => Module.calledRun === true), kStartLimit);
    const nextFrames = (n) => page.evaluate((n) => new Promise((done) => {
      const step = () => (--n <= 0 ? done() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), n);
    await nextFrames(30);
    for (let i = 0; i < count; i++) {
      await page.mouse.click(130 + Math.floor(Math.random() * 740), 60 + Math.floor(Math.random() * 200));
      await nextFrames(3);
    }
    return await page.evaluate(() => new Promise((done) => {
      const engine = [];
      let frames = 0;
      const start = performance.now();
      const count = () => { frames++; if (performance.now() - start < 5000) requestAnimationFrame(count); };
      requestAnimationFrame(count);
      const read = setInterval(() => {
        engine.push(Module._zgl_Get(700));
        if (engine.length === 5) {
          clearInterval(read);
          done({ engine, pageRate: frames / ((performance.now() - start) / 1000) });
        }
      }, 1000);
    }));
  } finally {
    await context.close();
  }
}

// The bytes served for visiting the three pages one after the other, in
// one browser context, each until its first frame.
async function threePages(browser, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.setViewport({ width: 1024, height: 768 });
    await page.evaluateOnNewDocument(markFirstFrame);
    const before = server.bytesSent();
    for (const program of allPrograms) {
      await page.goto(`${server.origin}/${program}.html`);
      await waitFor('the first frame', () => page.evaluate(() => window.tarvoFirstFrame !== undefined), kStartLimit);
      await waitFor('the service worker', () => page.evaluate(() => navigator.serviceWorker.controller !== null),
        kStartLimit);
    }
    return server.bytesSent() - before;
  } finally {
    await context.close();
  }
}

const server = await serve(root);
const links = {};
for (const [name, link] of Object.entries(kLinks)) links[name] = await serve(root, link);
const browser = await launchBrowser();
try {
  console.log(`three pages: ${((await threePages(browser, server)) / 1024).toFixed(0)} KB served`);
  for (const program of programs) {
    for (let run = 1; run <= runs; run++) {
      const local = await firstFrame(browser, server, program);
      const ms = (visit) => `${visit.first.toFixed(0)} ms (again ${visit.again.toFixed(0)} ms)`;
      let line = `${program} run ${run}: ${(local.bytes / 1024).toFixed(0)} KB served; first frame ${ms(local)} locally`;
      for (const [name, slow] of Object.entries(links)) line += `, ${ms(await firstFrame(browser, slow, program))} on ${name}`;
      if (boxes > 0) {
        const rate = await frameRate(browser, server.origin, program, boxes);
        line += `; ${boxes} boxes: engine ${rate.engine.join(' ')} frames a second, ` +
          `page ${rate.pageRate.toFixed(1)} animation frames a second`;
      }
      console.log(line);
    }
  }
} finally {
  await browser.close();
  await server.close();
  for (const slow of Object.values(links)) await slow.close();
}
