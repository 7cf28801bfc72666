// The 48 frames as the program decodes them, and the client area it draws from them.
//
// The program decodes with TurboJPEG's defaults: the accurate integer DCT and fancy upsampling. djpeg from
// the same library with `-dct int` does the same, so the pictures compared here are exact, not close.
import {spawnSync} from 'node:child_process';
import path from 'node:path';

export const frameCount = 48;
const clientWidth = 512;
const clientHeight = 384;
// The frame sits at (2, 2) inside the sunken border; the client shows its columns 0..507 and rows 0..381.
const border = 2;
const visibleWidth = clientWidth - 2 * border;
const visibleHeight = clientHeight - border;

// Reads a binary PPM (P6, maxval 255) into { width, height, rgb }.
function parsePpm(bytes) {
  const fields = [];
  let at = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(bytes[at])))
      at++;
    if (bytes[at] === 0x23) {  // a comment runs to the end of its line
      while (bytes[at] !== 0x0a)
        at++;
      continue;
    }
    const start = at;
    while (!/\s/.test(String.fromCharCode(bytes[at])))
      at++;
    fields.push(bytes.subarray(start, at).toString('latin1'));
  }
  at++;  // the one blank after maxval
  const [magic, width, height, maxval] = [fields[0], Number(fields[1]), Number(fields[2]), Number(fields[3])];
  if (magic !== 'P6' || maxval !== 255) throw new Error(`djpeg wrote ${magic} with maxval ${maxval}`);
  return {width, height, rgb: bytes.subarray(at, at + width * height * 3)};
}

export function decodeFrame(file) {
  const result = spawnSync('djpeg', ['-dct', 'int', '-ppm', file], {maxBuffer: 1 << 24});
  if (result.error)
    throw new Error(`djpeg could not run (${result.error.message}): install libjpeg-turbo-progs`);
  if (result.status !== 0) throw new Error(`djpeg failed on ${file}: ${result.stderr.toString().trim()}`);
  return parsePpm(result.stdout);
}

export function frameFile(frameDir, index) {
  return path.join(frameDir, `frame${String(index).padStart(2, '0')}.jpg`);
}

// The visible part of each frame, as RGB rows of visibleWidth x visibleHeight.
export function loadVisibleFrames(frameDir) {
  const frames = [];
  for (let i = 0; i < frameCount; i++) {
    const {width, height, rgb} = decodeFrame(frameFile(frameDir, i));
    if (width < visibleWidth || height < visibleHeight)
      throw new Error(
          `frame ${i} is ${width} x ${height}, smaller than the visible ${visibleWidth} x ${visibleHeight}`);
    const visible = Buffer.alloc(visibleWidth * visibleHeight * 3);
    for (let y = 0; y < visibleHeight; y++)
      rgb.copy(visible, y * visibleWidth * 3, y * width * 3, (y * width + visibleWidth) * 3);
    frames.push(visible);
  }
  return frames;
}

// The sunken edge in the classic desktop palette, painted in the program's order over the 512 x 768 area;
// the client clips what lies below row 383.
const shadow = [128, 128, 128];
const darkShadow = [64, 64, 64];
const light = [212, 208, 200];
const highlight = [255, 255, 255];
const areaWidth = 512;
const areaHeight = 768;
const sunkenEdge = [
  [0, 0, areaWidth - 1, 1, shadow],
  [0, 0, 1, areaHeight - 1, shadow],
  [0, areaHeight - 1, areaWidth, 1, highlight],
  [areaWidth - 1, 0, 1, areaHeight, highlight],
  [1, 1, areaWidth - 3, 1, darkShadow],
  [1, 1, 1, areaHeight - 3, darkShadow],
  [1, areaHeight - 2, areaWidth - 2, 1, light],
  [areaWidth - 2, 1, 1, areaHeight - 2, light],
];

// The whole client area with `frame` shown, as RGBA the way a canvas reads back (opaque).
export function expectedClient(visibleFrame) {
  const rgba = Buffer.alloc(clientWidth * clientHeight * 4);
  const put = (x, y, [r, g, b]) => {
    if (x >= clientWidth || y >= clientHeight) return;
    rgba.set([r, g, b, 255], (y * clientWidth + x) * 4);
  };
  for (const [x0, y0, w, h, colour] of sunkenEdge)
    for (let y = y0; y < y0 + h; y++)
      for (let x = x0; x < x0 + w; x++)
        put(x, y, colour);
  for (let y = 0; y < visibleHeight; y++)
    for (let x = 0; x < visibleWidth; x++) {
      const at = (y * visibleWidth + x) * 3;
      put(x + border, y + border, [visibleFrame[at], visibleFrame[at + 1], visibleFrame[at + 2]]);
    }
  return rgba;
}

// Compares a client area read back from the canvas with the expected one: null when equal, else where
// they first differ and how many pixels do.
export function clientDifference(actualRgba, expectedRgba) {
  if (actualRgba.length !== expectedRgba.length)
    return `read ${actualRgba.length} bytes, expected ${expectedRgba.length}`;
  let first = null;
  let count = 0;
  for (let i = 0; i < expectedRgba.length; i += 4) {
    if (actualRgba[i] === expectedRgba[i] && actualRgba[i + 1] === expectedRgba[i + 1] &&
        actualRgba[i + 2] === expectedRgba[i + 2] && actualRgba[i + 3] === expectedRgba[i + 3])
      continue;
    count++;
    if (first === null) {
      const p = i / 4;
      first = `(${p % clientWidth}, ${Math.floor(p / clientWidth)}) is ` +
          `${[...actualRgba.subarray(i, i + 4)]}, expected ${[...expectedRgba.subarray(i, i + 4)]}`;
    }
  }
  return count === 0 ? null : `${count} pixels differ, the first at ${first}`;
}

// Fixed sample rows and columns of the visible frame, in client pixels. A frame is told by these samples; the
// grid is widened until it tells apart every two frames that differ anywhere in the visible picture, so a
// sample match is as good as a whole-picture match. Frames equal over the visible picture share a class.
export function sampleGrid(frames) {
  const columns = [];
  for (let x = 3; x < visibleWidth; x += 13)
    columns.push(x + border);
  const rows = new Set();
  for (let y = 5; y < visibleHeight; y += 31)
    rows.add(y + border);
  const sample = (frame, rowList) => {
    const out = [];
    for (const y of rowList)
      for (const x of columns) {
        const at = ((y - border) * visibleWidth + (x - border)) * 3;
        out.push(frame[at], frame[at + 1], frame[at + 2]);
      }
    return out.join(',');
  };
  const rowsOrdered = () => [...rows].sort((a, b) => a - b);
  for (let i = 0; i < frames.length; i++)
    for (let j = i + 1; j < frames.length; j++) {
      if (frames[i].equals(frames[j])) continue;
      if (sample(frames[i], rowsOrdered()) !== sample(frames[j], rowsOrdered())) continue;
      // Add the first row where they differ at a sampled column, else the first row they differ in at all.
      let added = false;
      for (let y = 0; y < visibleHeight && !added; y++) {
        const a = sample(frames[i], [y + border]);
        if (a !== sample(frames[j], [y + border])) {
          rows.add(y + border);
          added = true;
        }
      }
      if (!added) {
        for (let p = 0; p < visibleWidth * visibleHeight; p++)
          if (frames[i][p * 3] !== frames[j][p * 3] || frames[i][p * 3 + 1] !== frames[j][p * 3 + 1] ||
              frames[i][p * 3 + 2] !== frames[j][p * 3 + 2]) {
            columns.push((p % visibleWidth) + border);
            rows.add(Math.floor(p / visibleWidth) + border);
            break;
          }
      }
    }
  const rowList = rowsOrdered();
  const samples = frames.map((frame) => sample(frame, rowList));
  // Frames whose visible pictures are equal: classes[i] is the lowest such index.
  const classes = frames.map((frame, i) => frames.findIndex((other) => other.equals(frame)));
  return {rows: rowList, columns, samples, classes};
}

// How far a picture read back (RGBA, as a canvas reads it) is from a whole decoded frame (RGB of the same
// size): the mean of the absolute differences over every colour channel of every pixel, and how many of
// its pixels are not opaque. A browser's own JPEG decoder may round a little differently from djpeg.
export function pictureDifference(rgba, {width, height, rgb}) {
  if (rgba.length !== width * height * 4) return {mean: Infinity, notOpaque: null};
  let sum = 0;
  let notOpaque = 0;
  for (let p = 0; p < width * height; p++) {
    for (let c = 0; c < 3; c++)
      sum += Math.abs(rgba[p * 4 + c] - rgb[p * 3 + c]);
    if (rgba[p * 4 + 3] !== 255) notOpaque++;
  }
  return {mean: sum / (width * height * 3), notOpaque};
}
