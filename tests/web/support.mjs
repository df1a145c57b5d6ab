// Support for the browser tests: a static server for build-web/ on
// 127.0.0.1, headless Chromium driven through puppeteer-core, screenshots
// read back as pixels, and waits that poll up to a deadline (never a fixed
// sleep: a slow machine only makes a test slower, never wrong).
import { createServer } from 'node:http';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { tmpdir } from 'node:os';
import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

// How long a page may take to show its first frame, and an input to show
// its effect (software WebGL on two busy cores).
export const kStartLimit = 60000;
export const kEffectLimit = 20000;

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves the files of `root` on 127.0.0.1 at a free port. Resolves to
// { origin, close() }. `broken` maps a path ('/proto_a.html') to what goes
// wrong with it: an HTTP status, 'drop' (the connection is closed without
// an answer), 'hang' (no answer at all), { stallAfter } (that many bytes of
// the file, then nothing more while the connection stays open) or { body }
// (served in place of the file); the map may be changed while the server
// runs. `rate` (bytes a second, for each answer on its own) or `link`
// (bytes a second shared by all answers, one after the other, as on one
// slow link) and `latency` (milliseconds before each answer) make a slow
// network of it: every answer, also to a service worker, which the
// browser's own throttling leaves alone. bytesSent() counts the bodies'
// bytes served so far, requests() the paths asked for.
export function serve(root, { broken = {}, rate = 0, link = 0, latency = 0 } = {}) {
  const base = resolve(root);
  const sockets = new Set();
  const asked = [];
  let sent = 0;
  // When the shared link is next free (ms since the epoch).
  let linkFree = 0;
  const server = createServer((request, response) => {
    if (latency > 0) setTimeout(() => answer(request, response), latency);
    else answer(request, response);
  });
  const answer = (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    asked.push(path);
    const fault = broken[path];
    if (fault === 'hang') return;
    if (fault === 'drop') {
      request.socket.destroy();
      return;
    }
    if (typeof fault === 'number') {
      response.writeHead(fault).end();
      return;
    }
    const file = normalize(join(base, path === '/' ? 'index.html' : path));
    if (!file.startsWith(base + sep)) {
      response.writeHead(403).end();
      return;
    }
    let body = fault?.body;
    try {
      body ??= readFileSync(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-store',
    });
    const end = fault?.stallAfter ?? body.length;
    if (rate === 0 && link === 0 && end === body.length) {
      sent += body.length;
      response.end(body);
      return;
    }
    // A piece at a time, each when the rate (or the shared link) allows.
    const piece = link > 0 ? 4096 : 16384;
    const began = Date.now();
    const send = (from) => {
      if (from >= end) {
        if (end === body.length) response.end();
        return;
      }
      const part = body.subarray(from, Math.min(from + piece, end));
      response.write(part);
      sent += part.length;
      const next = from + part.length;
      let due = Date.now();
      if (link > 0) {
        linkFree = Math.max(linkFree, Date.now()) + (part.length / link) * 1000;
        due = linkFree;
      } else if (rate > 0) {
        due = began + (next / rate) * 1000;
      }
      setTimeout(() => send(next), Math.max(0, due - Date.now()));
    };
    send(0);
  };
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      done({
        origin: `http://127.0.0.1:${server.address().port}`,
        bytesSent: () => sent,
        requests: () => asked.slice(),
        // Kept-alive connections end too: a closed server answers nothing.
        close: () => new Promise((closed) => {
          server.close(closed);
          for (const socket of sockets) socket.destroy();
        }),
      });
    });
  });
}

// The program's files a build's pages name (tools/web-site.sh): { script,
// wasm, data, store }, the first three as served, gzipped.
export function siteFiles(root) {
  const page = readFileSync(join(root, 'proto_a.html'), 'utf8');
  const named = (key) => page.match(new RegExp(`data-${key}="([^"]+)"`))[1];
  return {
    script: `${named('script')}.gz`, wasm: `${named('wasm')}.gz`, data: `${named('data')}.gz`,
    store: named('store'),
  };
}

// Debian's Chromium, headless, drawing WebGL with SwiftShader. `args`:
// more switches (e.g. --disable-3d-apis).
export function launchBrowser(args = []) {
  args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--mute-audio', ...args];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args,
  });
}

// ---- screenshots ----

// A screenshot (a PNG as Chromium makes it), read back as pixels.
export class Screen {
  constructor(png) {
    this.png = png;
    const { width, height, data } = PNG.sync.read(png);
    this.width = width;
    this.height = height;
    this.rgba = data;
    this.dx = 0;
    this.dy = 0;
  }

  // The same screenshot read with (0, 0) at (dx, dy): a picture that the
  // page shows away from its top left corner, read in its own pixels.
  offset(dx, dy) {
    return Object.assign(Object.create(Screen.prototype), this, { dx: this.dx + dx, dy: this.dy + dy });
  }

  // The pixel at (x, y) as 0xRRGGBB.
  pixel(x, y) {
    const o = ((y + this.dy) * this.width + x + this.dx) * 4;
    return (this.rgba[o] << 16) | (this.rgba[o + 1] << 8) | this.rgba[o + 2];
  }

  // Mean brightness (0 to 255) of a rectangle.
  brightness(x, y, w, h) {
    let sum = 0;
    for (let row = y; row < y + h; row++) {
      for (let column = x; column < x + w; column++) {
        const p = this.pixel(column, row);
        sum += (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / 3;
      }
    }
    return sum / (w * h);
  }
}

// ---- waiting ----

// Polls `check` (which may be async) until it returns true; throws after
// `limit` milliseconds, naming `what`.
export async function waitFor(what, check, limit = kEffectLimit) {
  const deadline = Date.now() + limit;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) throw new Error(`gave up waiting for ${what} after ${limit} ms`);
    await new Promise((next) => setTimeout(next, 50));
  }
}

// Where a failed screen wait leaves its last screenshot.
const kShotDir = process.env.TARVO_WEB_SHOTS ?? join(tmpdir(), 'tarvo-web-shots');

// One program's page in a browser context of its own (its own storage and
// service worker), with what it wrote on the console, the page errors,
// every request it made to another origin than the server, and every
// request that failed. `viewport` may ask for a touch screen (hasTouch,
// isMobile) and a deviceScaleFactor.
export class ProgramPage {
  static async open(browser, origin, program, viewport = { width: 1024, height: 768 }) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(viewport);
    const self = new ProgramPage(page, program);
    self.context = context;
    self.origin = origin;
    page.on('console', (message) => {
      (message.type() === 'log' ? self.stdout : self.stderr).push(message.text());
      if (message.type() === 'error') self.consoleErrors.push(message.text());
    });
    page.on('pageerror', (error) => {
      self.stderr.push(`page error: ${error.message}`);
      self.pageErrors.push(error.message);
    });
    page.on('response', (response) => {
      if (response.status() >= 400) self.failed.push(`${response.status()} ${response.url()}`);
    });
    page.on('request', (request) => {
      const url = request.url();
      if (!url.startsWith(origin + '/') && !/^(data|blob):/.test(url)) self.foreign.push(url);
    });
    await page.goto(`${origin}/${program}.html`);
    return self;
  }

  constructor(page, program) {
    this.page = page;
    this.program = program;
    this.stdout = [];
    this.stderr = [];
    this.foreign = [];
    this.failed = [];
    this.consoleErrors = [];
    this.pageErrors = [];
    this.shots = 0;
  }

  async screen() {
    return new Screen(Buffer.from(await this.page.screenshot({ type: 'png' })));
  }

  // Polls screenshots until `check(screen)` holds; on failure saves the
  // last one and names it in the error.
  async waitForScreen(what, check, limit = kEffectLimit) {
    let last = null;
    try {
      await waitFor(what, async () => check((last = await this.screen())), limit);
    } catch (error) {
      if (last !== null) {
        mkdirSync(kShotDir, { recursive: true });
        const file = join(kShotDir, `${this.program}-${++this.shots}.png`);
        writeFileSync(file, last.png);
        error.message += `; the last screenshot is ${file}`;
      }
      error.message += `; console errors: ${JSON.stringify(this.stderr.slice(-5))}`;
      throw error;
    }
  }

  // The program's standard output so far, one string, lines ending in \n.
  output() {
    return this.stdout.map((line) => line + '\n').join('');
  }

  // The engine's own frame count of the last whole second, zgl_Get(700):
  // the figure the head-up display shows. 0 until the program runs.
  fps() {
    return this.page.evaluate(() => (Module.calledRun ? Module._zgl_Get(700) : 0));
  }

  // A touch through the DevTools protocol (open the page with hasTouch):
  // `type` is touchStart, touchMove or touchEnd, and `points` the fingers
  // then on the screen, as [x, y] or [x, y, id] (the id defaults to the
  // finger's place in the list).
  async touch(type, ...points) {
    this.cdp ??= await this.page.createCDPSession();
    await this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map(([x, y, id], n) => ({ x, y, id: id ?? n })),
    });
  }

  // Resolves after the page's next `n` animation frames (the engine makes
  // one pass in each).
  frames(n) {
    return this.page.evaluate((n) => new Promise((done) => {
      const step = () => (--n <= 0 ? done() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), n);
  }

  // What the program wrote on its standard error (the page keeps it).
  programStderr() {
    return this.page.evaluate(() => window.tarvoStderr ?? ['(the page keeps no standard error)']);
  }

  // The engine's frame rate against the page's own animation frames over
  // the same `seconds` (once the program draws): { engine, page }, in
  // frames a second. The engine's figure is zgl_Get(700) read once a
  // second, averaged.
  frameRates(seconds = 3) {
    return this.page.evaluate((seconds) => new Promise((done) => {
      let frames = 0, counting = true;
      const readings = [];
      const start = performance.now();
      const count = () => {
        if (!counting) return;
        frames++;
        requestAnimationFrame(count);
      };
      requestAnimationFrame(count);
      const read = setInterval(() => {
        readings.push(Module._zgl_Get(700));
        if (readings.length < seconds) return;
        clearInterval(read);
        counting = false;
        const elapsed = (performance.now() - start) / 1000;
        done({ engine: readings.reduce((a, b) => a + b) / readings.length, page: frames / elapsed });
      }, 1000);
    }), seconds);
  }

  // The program's exit status once it has ended, else null.
  exitStatus() {
    return this.page.evaluate(() => window.tarvoExitStatus ?? null);
  }

  close() {
    return this.context.close();
  }
}

// Saves a screenshot for the documentation when TARVO_SCREENSHOTS names a
// folder.
export function keepForDocs(screen, name) {
  const folder = process.env.TARVO_SCREENSHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, name), screen.png);
}
