// Reading the recorded frames as steps of the player.
import {frameCount} from './reference_frames.mjs';

// Sequences as the space bar selects them besides the whole animation: the turn alone, the working cycle
// alone.
export const oneTurn = {
  first: 0,
  length: 24
};
export const workingCycle = {
  first: 27,
  length: 18
};

// The step from frame a to frame b in the whole animation, in -24 .. 23.
function stepBetween(a, b) {
  return ((((b - a) % frameCount) + frameCount + frameCount / 2) % frameCount) - frameCount / 2;
}

// Recorded pictures name the lowest frame of their class (frames equal over the visible picture). Resolves
// each to the frame of its class nearest the one before it, starting from `before`.
export function resolveFrames(pictures, classes, before) {
  const resolved = [];
  let previous = before;
  for (const picture of pictures) {
    const candidates = classes.flatMap((c, i) => (c === picture ? [i] : []));
    if (candidates.length === 0) throw new Error(`picture ${picture} is none of the frames`);
    previous = candidates.reduce(
        (best, frame) => previous === null ||
                Math.abs(stepBetween(previous, frame)) < Math.abs(stepBetween(previous, best)) ?
            frame :
            best);
    resolved.push(previous);
  }
  return resolved;
}

export function stepsOf(frames, before) {
  const steps = [];
  let previous = before;
  for (const frame of frames) {
    steps.push(stepBetween(previous, frame));
    previous = frame;
  }
  return steps;
}

// Whether `steps` is what a command shows when it takes effect while the player takes `ordinary` steps:
// `first` at the turn that takes it, then `then` on every turn (0: the picture stays). The input may arrive
// just after a turn began, so one ordinary step may come first (`leading` of them where the input itself
// takes longer to arrive). A command whose first step is 0 shows no step of its own.
export function commandSeen(steps, {ordinary, first, then, leading = 1}) {
  const fits = (rest) => {
    if (first !== 0) {
      if (rest.length === 0 || rest[0] !== first) return false;
      rest = rest.slice(1);
    }
    return then === 0 ? rest.length === 0 : rest.length > 0 && rest.every((s) => s === then);
  };
  for (let i = 0; i <= (ordinary === 0 ? 0 : leading); i++) {
    if (i > 0 && steps[i - 1] !== ordinary) return false;
    if (fits(steps.slice(i))) return true;
  }
  return false;
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
