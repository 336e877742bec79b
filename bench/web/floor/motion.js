// A grid in motion, turned as the game turns it: the spins of scene.json ticked by the
// real time since the last tick, the one started last first (framework/core/AnimationClock.cpp,
// framework/core/FloatAnimation.cpp), each setting an angle that turns the character further
// about its own current axis (framework/scene/Control3D.cpp).
import { axisTurn, normalized, quaternionProduct } from "./math.js";

// Degrees into [0, 360), in single precision as the game keeps them.
function reduce(degrees) {
  let reduced = degrees % 360;
  if (reduced < 0) reduced += 360;
  const single = Math.fround(reduced);
  return single >= 360 ? 0 : single;
}

function setAngle(node, axis, degrees) {
  const reduced = reduce(degrees);
  const step = reduce(reduced - node.angles[axis]);
  node.angles[axis] = reduced;
  if (node.angles.every((a) => a === 0)) node.orientation = [1, 0, 0, 0];
  else if (step !== 0) node.orientation = normalized(quaternionProduct(node.orientation, axisTurn(axis, step)));
}

function apply(spin, node) {
  const t = spin.duration > 0 ? spin.time / spin.duration : 1;
  setAngle(node, spin.axis, Math.fround(spin.start + (spin.stop - spin.start) * t));
}

function advance(spin, node, seconds) {
  if (spin.delayLeft > 0) {
    spin.delayLeft -= seconds;
    if (spin.delayLeft > 0) return false;
    // The time past the delay is motion already.
    seconds = -spin.delayLeft;
    spin.delayLeft = 0;
    apply(spin, node);
    if (seconds <= 0) return true;
  }
  spin.time += seconds;
  // Every spin loops: back to the start, the overshoot dropped.
  if (spin.time >= spin.duration) spin.time = 0;
  apply(spin, node);
  return true;
}

export class Grid {
  // `stage`: one entry of scene.json's "stages".
  constructor(stage) {
    this.nodes = stage.nodes.map((n) => ({ ...n, angles: [...n.angles], orientation: [...n.orientation] }));
    this.spins = stage.animations.map((a) => ({ ...a, time: 0, delayLeft: a.delay }));
  }

  // Advances every spin by `seconds`; true when anything turned.
  tick(seconds) {
    let changed = false;
    for (let i = this.spins.length - 1; i >= 0; --i) {
      const spin = this.spins[i];
      if (advance(spin, this.nodes[spin.node], seconds)) changed = true;
    }
    return changed;
  }
}
