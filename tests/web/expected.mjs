// What each program is expected to be, stated once for the browser tests.
// The tests hold the pages to this table; nothing here is read from the
// programs. (The C++ tests keep theirs in tests/support/uExpected.h.)

export const programs = ['proto_a', 'proto_b', 'proto_c'];

// Per program: its window's caption, which the page takes as its title;
// the boxes and balls of a fresh level (the counter box's number) and the
// rope segments it holds beside them.
export const expected = {
  proto_a: { caption: 'Plinkwell - prototype 1', levelBodies: 8, ropeSegments: 16 + 16 + 11 },
  proto_b: { caption: 'Tarvo', levelBodies: 3, ropeSegments: 0 },
  proto_c: { caption: 'Tarvo', levelBodies: 6, ropeSegments: 16 + 16 },
};

// Where a click hits each button: its centre on the canvas. Every button
// is centred across it.
export const kButtonX = 512;
// proto_c's main menu, in the order of its page.
export const kNewGame = 320, kContinue = 380, kAuthor = 440, kExit = 500;
