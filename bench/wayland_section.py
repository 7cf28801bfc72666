"""The Wayland section: our program on an X server and as a native Wayland client of weston and of sway, each
nested in a private Xvfb, beside the program as it was before its own Wayland window (where a build of it is
given) and beside mpv's shared-memory output on the same weston, all playing the same 48 frames at 20 frames
a second. For each: the processor time of the program, of the compositor and of the X server under it over a
minute of play, resident memory, the time from exec to the first picture on the screen, and the OpenGL
libraries the program maps.
"""

import contextlib
import dataclasses
import json
import os
import pathlib
import statistics
import subprocess
import time

import display_servers
import frame_matching
import pacing
import process_usage
import report
from players import Player, mpv, quillomat
from watched_program import WatchedProgram

START_SECONDS = 5.0  # watched from exec: start-up, then the default speed
WARM_UP_SECONDS = 1.0  # after the first picture, before frames/s counts
SETTLE_SECONDS = 2.0  # after the start's watch, before the CPU window
CPU_WINDOW_SECONDS = 60.0
AFTER_SECONDS = 2.0  # watched after the CPU window: still playing
EXTRA_STARTS = 2  # starts watched only for the first picture, besides the measured run's own
EXTRA_START_SECONDS = 2.5
REST_SECONDS = 1.0  # between one start's end and the next
WARM_UP_START_SECONDS = 2.0
DEFAULT_TURN_MS = 50.0


@dataclasses.dataclass(frozen=True)
class Entry:
    """One player on one display."""

    player: Player
    stage: str  # a display_servers.Stage's name
    role: str  # "ours", "before" (the program before its own Wayland window) or "peer"
    locator: str | None = None  # how the watcher finds the window in a compositor's output

    @property
    def name(self) -> str:
        return f"{self.player.name} on {self.stage}"


def lineup(program: pathlib.Path, before: pathlib.Path | None, before_name: str, frame_dir: pathlib.Path,
           compositors: list[str]) -> list[Entry]:
    ours = quillomat(program)
    entries = [Entry(ours, "X server", "ours")]
    for compositor in compositors:
        entries.append(Entry(ours, compositor, "ours", "border"))
        if before:
            entries.append(Entry(quillomat(before, f"quillomat {before_name}", ours=False), compositor, "before",
                                 "border"))
        if compositor == "weston":
            # No decorations: its window is the picture alone.
            entries.append(Entry(mpv("wlshm", frame_dir), compositor, "peer", "bare"))
    return entries


def start(entry: Entry, stage: display_servers.Stage, watcher: str, seconds: float, log: str) -> WatchedProgram:
    return WatchedProgram(watcher, stage.x_display, entry.player.offset, seconds, log, entry.player.command,
                          stage.client_env, entry.locator if stage.nested else None)


def first_picture_ms(entry: Entry, stage, references, watcher: str, log: str) -> float | None:
    """One more start, watched only until the first frame is on screen."""
    time.sleep(REST_SECONDS)
    program = start(entry, stage, watcher, EXTRA_START_SECONDS, log)
    program.quit()
    shown, _ = frame_matching.frames_shown(references, program.seen.pictures)
    return (shown[0].time_ns - program.seen.exec_ns) / 1e6 if shown else None


def measure(entry: Entry, stage: display_servers.Stage, references, watcher: str, log_dir: pathlib.Path) -> dict:
    log = str(log_dir / f"{entry.player.name.split()[0]}-{entry.role}-{stage.name.split()[0]}.log")
    starts = [first_picture_ms(entry, stage, references, watcher, log) for _ in range(EXTRA_STARTS)]
    time.sleep(REST_SECONDS)
    program = start(entry, stage, watcher, START_SECONDS, log)
    result: dict = {"entry": entry.name, "player": entry.player.name, "stage": stage.name, "role": entry.role}
    try:
        seen = program.seen
        shown, unmatched = frame_matching.frames_shown(references, seen.pictures)
        result["unmatched_changes"] = unmatched
        if not shown or not program.running():
            result["failed"] = f"no frame shown (exit status {seen.exit_status}, {seen.errors}); see {log}"
            return result
        starts.append((shown[0].time_ns - seen.exec_ns) / 1e6)
        result["first_frame_samples"] = starts
        result["first_frame_ms"] = statistics.median(s for s in starts if s is not None)
        result["first_frame"] = shown[0].frame
        result["default"] = pacing.pacing_of(shown, DEFAULT_TURN_MS, shown[0].time_ns + int(WARM_UP_SECONDS * 1e9))
        time.sleep(SETTLE_SECONDS)
        groups: list[int | list[int]] = [program.pid, stage.x_server_pid]
        if stage.nested:
            groups.append(process_usage.with_descendants(stage.compositor_pid))
        shares = process_usage.cpu_over(groups, CPU_WINDOW_SECONDS)
        result["cpu_process"], result["cpu_x"] = shares[0].percent, shares[1].percent
        result["cpu_ticks_process"], result["cpu_ticks_x"] = shares[0].percent_from_ticks, shares[1].percent_from_ticks
        if stage.nested:
            result["cpu_compositor"], result["cpu_ticks_compositor"] = shares[2].percent, shares[2].percent_from_ticks
        result["rss_mb"] = process_usage.resident_bytes(program.pid) / 1e6
        result["hwm_mb"] = process_usage.peak_resident_bytes(program.pid) / 1e6
        result["opengl_libraries"] = process_usage.mapped_opengl_libraries(program.pid)
        first = len(seen.pictures)
        start_ns = time.monotonic_ns()
        program.grab(AFTER_SECONDS)
        after, _ = frame_matching.frames_shown(references, seen.pictures[first:])
        result["after"] = pacing.pacing_of(after, DEFAULT_TURN_MS, start_ns)
        return result
    finally:
        program.quit()
        result["exit_status"] = program.seen.exit_status


def package_version(name: str) -> str:
    done = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", name], capture_output=True, text=True)
    return done.stdout.strip() if done.returncode == 0 else "?"


def run(program: pathlib.Path, before: pathlib.Path | None, before_name: str, frame_dir: pathlib.Path,
        watcher: str, out_dir: pathlib.Path, raw_dir: pathlib.Path, rounds: int) -> str:
    """Measures the section, writes its raw figures and its part of the report, and returns its tables."""
    references = frame_matching.reference_fingerprints(frame_dir)
    compositors = [name for name in ("weston", "sway") if display_servers.available(name)]
    if "weston" not in compositors:
        raise SystemExit("the Wayland section needs weston")
    entries = lineup(program.resolve(), before.resolve() if before else None, before_name, frame_dir.resolve(),
                     compositors)
    log_dir = raw_dir / "wayland-logs"
    log_dir.mkdir(parents=True, exist_ok=True)
    load_before = os.getloadavg()
    started = time.time()
    runs: list[dict] = []
    with contextlib.ExitStack() as stack:
        stages = {"X server": stack.enter_context(display_servers.x_server())}
        starters = {"weston": display_servers.weston_on_xvfb, "sway": display_servers.sway_on_xvfb}
        for name in compositors:
            stages[name] = stack.enter_context(starters[name]())
        # One unrecorded start of each first, so that no round pays for a cold page cache or a display's
        # first client.
        for entry in entries:
            start(entry, stages[entry.stage], watcher, WARM_UP_START_SECONDS, str(log_dir / "warm-up.log")).quit()
        for round_number in range(1, rounds + 1):
            for entry in entries:
                result = measure(entry, stages[entry.stage], references, watcher, log_dir)
                result["round"] = round_number
                runs.append(result)
                print(report.wayland_line(result), flush=True)
    conditions = {
        "load_before": load_before,
        "load_after": os.getloadavg(),
        "minutes": (time.time() - started) / 60,
        "cores": os.cpu_count(),
        "rounds": rounds,
        "kernel": os.uname().release,
        "versions": {name: package_version(name) for name in ("weston", "sway", "mpv", "libdecor-0-plugin-1-cairo")},
        "before": before_name if before else None,
        "output": f"{display_servers.OUTPUT_WIDTH} x {display_servers.OUTPUT_HEIGHT}",
        "cpu_seconds": CPU_WINDOW_SECONDS,
        "start_seconds": START_SECONDS,
        "settle_seconds": SETTLE_SECONDS,
        "after_seconds": AFTER_SECONDS,
    }
    plain = [json.loads(json.dumps(r, default=dataclasses.asdict)) for r in runs]
    (raw_dir / "wayland-runs.json").write_text(json.dumps({"conditions": conditions, "runs": plain}, indent=1))
    order = [{"entry": e.name, "stage": e.stage, "role": e.role} for e in entries]
    return report.write_wayland(plain, order, conditions, out_dir)
