"""Turns the pictures grabbed from a player's window into the frames it showed, and when."""

import dataclasses
import pathlib

import numpy as np
from PIL import Image

# The region and blocks the window watcher fingerprints: frame columns 0 .. 479, rows 0 .. 351, which every
# player shows, in blocks of 16 x 16 pixels.
REGION_WIDTH, REGION_HEIGHT, BLOCK = 480, 352, 16
FRAME_COUNT = 48

# A grab is taken for a frame when its mean block difference to that frame is below this; neighbouring frames
# differ by 3.5 or more, the same frame decoded and converted by another player by well under 1.
MATCH_LIMIT = 1.5
# Frames within this much of the best match are equally good candidates (pictures that repeat in the
# animation).
TIE_MARGIN = 0.5


def fingerprint_of(rgb: np.ndarray) -> np.ndarray:
    region = rgb[:REGION_HEIGHT, :REGION_WIDTH].astype(np.uint32)
    rows, cols = REGION_HEIGHT // BLOCK, REGION_WIDTH // BLOCK
    sums = region.reshape(rows, BLOCK, cols, BLOCK, 3).sum(axis=(1, 3))
    return (sums // (BLOCK * BLOCK)).reshape(-1).astype(np.int16)


def reference_fingerprints(frame_dir: pathlib.Path) -> np.ndarray:
    prints = []
    for index in range(FRAME_COUNT):
        with Image.open(frame_dir / f"frame{index:02d}.jpg") as picture:
            prints.append(fingerprint_of(np.asarray(picture.convert("RGB"))))
    return np.stack(prints)


@dataclasses.dataclass
class Shown:
    """One change of the picture that matched a frame: when it was first seen, and which frame it is."""

    time_ns: int
    frame: int
    distance: float


def candidates(references: np.ndarray, hex_print: str) -> tuple[list[int], float]:
    grabbed = np.frombuffer(bytes.fromhex(hex_print), dtype=np.uint8).astype(np.int16)
    distances = np.abs(references - grabbed).mean(axis=1)
    best = float(distances.min())
    if best >= MATCH_LIMIT:
        return [], best
    return [int(i) for i in np.flatnonzero(distances <= best + TIE_MARGIN)], best


def frames_shown(references: np.ndarray, pictures: list[tuple[int, str]]) -> tuple[list[Shown], int]:
    """The frames in the order they appeared, and how many changes matched no frame (a blank window, or a
    grab that caught a picture half drawn). Where a picture fits several frames, the one that follows the
    previous frame (forwards, else backwards) is taken."""
    shown: list[Shown] = []
    unmatched = 0
    for time_ns, hex_print in pictures:
        found, distance = candidates(references, hex_print)
        if not found:
            unmatched += 1
            continue
        frame = found[0]
        if shown and len(found) > 1:
            previous = shown[-1].frame
            for wanted in ((previous + 1) % FRAME_COUNT, (previous - 1) % FRAME_COUNT):
                if wanted in found:
                    frame = wanted
                    break
        if shown and shown[-1].frame == frame:
            continue  # the same frame again after a half-drawn grab: not a new turn
        shown.append(Shown(time_ns, frame, distance))
    return shown, unmatched
