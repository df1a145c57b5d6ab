// What the browser tests look for on a screenshot, in canvas pixels of the
// 1024 x 768 picture (see Screen.offset for a picture placed elsewhere).
import { kExit, kNewGame } from './expected.mjs';

// The floor (800 x 16 at y 492) is the first thing every program draws
// that a blank or half-made canvas lacks: seeing it means a frame is up.
export const floorDrawn = (screen) => screen.brightness(100, 494, 800, 10) > 40;

// How much bluer than red a rectangle is, on average: the buttons' glow is
// cyan, and nothing else on the menus is.
function blueness(screen, x, y, w, h) {
  let sum = 0;
  for (let row = y; row < y + h; row++) {
    for (let column = x; column < x + w; column++) {
      const p = screen.pixel(column, row);
      sum += (p & 0xff) - (p >> 16);
    }
  }
  return sum / (w * h);
}

// A button's glow under the pointer, just above its visible part.
export const lit = (centreY) => (screen) =>
  blueness(screen, 440, centreY - 25, 144, 4) > blueness(screen, 330, centreY - 25, 40, 4) + 20;

// The main menu: the logo over the buttons, and no playfield under them.
export const mainMenuShown = (screen) =>
  screen.brightness(350, 140, 320, 70) > 30 && !floorDrawn(screen) &&
  screen.brightness(440, kNewGame - 10, 144, 20) > 15 &&
  screen.brightness(440, kExit - 10, 144, 20) > 15;

// The floor's wood and the crate's planks: brown, red well above blue.
export const wooden = (rgb) => (rgb >> 16) > 80 && (rgb >> 16) > (rgb & 0xff) + 40;

// The balls' glass: blue, with little red.
export const blue = (rgb) => (rgb & 0xff) > 150 && (rgb >> 16) < 100;

export function countPixels(screen, [left, top, right, bottom], test) {
  let count = 0;
  for (let y = top; y <= bottom; y++) {
    for (let x = left; x <= right; x++) count += test(screen.pixel(x, y)) ? 1 : 0;
  }
  return count;
}

export function findWood(screen, [left, top, right, bottom]) {
  const found = { count: 0, left: Infinity, top: Infinity, right: -1, bottom: -1 };
  for (let y = top; y <= bottom; y++) {
    for (let x = left; x <= right; x++) {
      if (!wooden(screen.pixel(x, y))) continue;
      found.count++;
      found.left = Math.min(found.left, x);
      found.right = Math.max(found.right, x);
      found.top = Math.min(found.top, y);
      found.bottom = Math.max(found.bottom, y);
    }
  }
  return found;
}
