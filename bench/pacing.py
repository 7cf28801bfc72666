"""Figures for how steadily a player moved from frame to frame."""

import dataclasses

import numpy as np

from frame_matching import FRAME_COUNT, Shown


@dataclasses.dataclass
class Pacing:
    changes: int
    frames_per_second: float
    median_interval_ms: float
    p95_deviation_ms: float  # 95th percentile of |interval - nominal|
    skipped: int  # moves of more than one frame
    doubled: int  # intervals of 1.5 nominal turns or more: a frame shown for two turns
    backwards: int  # moves of one frame back
    intervals_ms: list[float]
    interval_times_s: list[float]  # when each interval ended, from the start of the window


def pacing_of(shown: list[Shown], nominal_ms: float, start_ns: int) -> Pacing | None:
    """Pacing over the frames shown from `start_ns` on; None when fewer than three changes were seen."""
    window = [s for s in shown if s.time_ns >= start_ns]
    if len(window) < 3:
        return None
    times = np.array([s.time_ns for s in window], dtype=np.int64)
    intervals = np.diff(times) / 1e6
    steps = [(b.frame - a.frame) % FRAME_COUNT for a, b in zip(window, window[1:])]
    span_s = (times[-1] - times[0]) / 1e9
    return Pacing(
        changes=len(window),
        frames_per_second=(len(window) - 1) / span_s,
        median_interval_ms=float(np.median(intervals)),
        p95_deviation_ms=float(np.percentile(np.abs(intervals - nominal_ms), 95)),
        skipped=sum(1 for step in steps if 1 < step < FRAME_COUNT - 1),
        doubled=int(np.sum(intervals >= 1.5 * nominal_ms)),
        backwards=sum(1 for step in steps if step == FRAME_COUNT - 1),
        intervals_ms=[float(i) for i in intervals],
        interval_times_s=[float(t) for t in (times[1:] - start_ns) / 1e9],
    )
