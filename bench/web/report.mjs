// The browser benchmark's table: each figure for the game and the floor, their ratio,
// and the target where there is one.

const rows = [];
let missed = 0;

const format = (value, digits = 1) =>
  value === null || value === undefined || Number.isNaN(value) ? "-" : value.toFixed(digits);

export function heading(text) {
  rows.push(`\n${text}`);
}

export function note(text) {
  rows.push(`  ${text}`);
}

// `target`: { text, met(game, floor) } or none.
export function row(figure, game, floor, { digits = 1, target } = {}) {
  const ratio = game !== null && floor ? game / floor : null;
  let verdict = "";
  if (target) {
    const met = target.met(game, floor);
    if (!met) ++missed;
    verdict = `${target.text.padEnd(22)} ${met ? "met" : "MISS"}`;
  }
  rows.push(`  ${figure.padEnd(46)} ${format(game, digits).padStart(9)} ${format(floor, digits).padStart(9)} ` +
            `${format(ratio, 2).padStart(7)}   ${verdict}`);
}

export function print() {
  console.log(`  ${"figure".padEnd(46)} ${"game".padStart(9)} ${"floor".padStart(9)} ${"ratio".padStart(7)}   target`);
  for (const line of rows) console.log(line);
  console.log(missed === 0 ? "\nevery target met" : `\n${missed} target(s) missed`);
  return missed;
}

// The motion targets: the clock's 33 frames a second (32.5 and up rounds to it), or 90 %
// of what the floor shows where the floor itself cannot keep that pace.
export const frameRateTarget = {
  text: ">= 33 or 0.9 x floor",
  met: (game, floor) => game >= 32.5 || (floor < 32.5 && game >= 0.9 * floor),
};
export const noFrames = { text: "game = 0", met: (game) => game === 0 };
export const downloadTarget = { text: "game <= 4 MB", met: (game) => game <= 4 };
