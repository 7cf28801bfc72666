"""Measures our player beside the others under a private X server, round-robin, then the Wayland section
(wayland_section.py), and writes the report.

Usage: compare_players.py --program build/quillomat --watcher PATH --frames assets/frames --out docs
                          [--rounds 3] [--raw build/bench] [--only NAME]
                          [--wayland-only | --x-only] [--wayland-rounds 1]
                          [--before PROGRAM --before-name NAME]
"""

import argparse
import dataclasses
import json
import os
import pathlib
import signal
import statistics
import tempfile
import time

import frame_matching
import pacing
import process_usage
import report
import wayland_section
from display_servers import private_x_server
from players import Player, players
from watched_program import WatchedProgram

START_SECONDS = 8.0  # watched from exec: start-up, then the default speed
WARM_UP_SECONDS = 2.0  # after the first frame, before pacing counts
SETTLE_SECONDS = 1.0  # after a watch or a pointer move, before the CPU window
CPU_WINDOW_SECONDS = 10.0
FAST_WATCH_SECONDS = 4.0
SCRUB_WATCH_SECONDS = 4.0
ALLOCATION_WATCH_SECONDS = 4.0
WARM_UP_START_SECONDS = 1.5
EXTRA_STARTS = 2  # starts watched only for the first frame, besides the measured run's own
EXTRA_START_SECONDS = 2.5
DEFAULT_TURN_MS = 50.0
REFRESH_MS = 1000.0 / 60.0  # the refresh the program assumes where the display names none, as under Xvfb


def first_frame_ms(player: Player, references, watcher: str, display: str, log: str) -> float | None:
    """One more start, watched only until the first frame is on screen."""
    time.sleep(SETTLE_SECONDS)
    program = WatchedProgram(watcher, display, player.offset, EXTRA_START_SECONDS, log, player.command)
    program.quit()
    shown, _ = frame_matching.frames_shown(references, program.seen.pictures)
    return (shown[0].time_ns - program.seen.exec_ns) / 1e6 if shown else None


def measure(player: Player, references, watcher: str, display: str, server_pid: int, log_dir: str) -> dict:
    log = os.path.join(log_dir, player.name.split()[0] + ".log")
    starts = [first_frame_ms(player, references, watcher, display, log) for _ in range(EXTRA_STARTS)]
    time.sleep(SETTLE_SECONDS)
    program = WatchedProgram(watcher, display, player.offset, START_SECONDS, log, player.command)
    result: dict = {"player": player.name}
    try:
        seen = program.seen
        shown, unmatched = frame_matching.frames_shown(references, seen.pictures)
        result["unmatched_changes"] = unmatched
        result["maps"] = sum(1 for _, w, h in seen.maps if w >= 400 and h >= 300)
        if not shown or not program.running():
            result["failed"] = f"no frame shown (exit status {seen.exit_status}, {seen.errors}); see {log}"
            return result
        starts.append((shown[0].time_ns - seen.exec_ns) / 1e6)
        result["first_frame_samples"] = starts
        result["first_frame_ms"] = statistics.median(s for s in starts if s is not None)
        result["first_frame"] = shown[0].frame
        result["default"] = pacing.pacing_of(shown, DEFAULT_TURN_MS, shown[0].time_ns + int(WARM_UP_SECONDS * 1e9))
        time.sleep(SETTLE_SECONDS)
        record_cpu(result, "", [program.pid, server_pid])
        result["rss_mb"] = process_usage.resident_bytes(program.pid) / 1e6
        if player.ours:
            measure_fastest_and_scrub(program, references, server_pid, result)
        return result
    finally:
        program.quit()
        result["exit_status"] = program.seen.exit_status


def record_cpu(result: dict, prefix: str, pids: list[int]) -> None:
    process, server = process_usage.cpu_over(pids, CPU_WINDOW_SECONDS)
    result[prefix + "cpu_process"], result[prefix + "cpu_x"] = process.percent, server.percent
    result[prefix + "cpu_ticks_process"], result[prefix + "cpu_ticks_x"] = (process.percent_from_ticks,
                                                                            server.percent_from_ticks)


def measure_fastest_and_scrub(program: WatchedProgram, references, server_pid: int, result: dict) -> None:
    # Fastest: the pointer resting on the picture's top-left pixel.
    program.move(2, 2)
    time.sleep(SETTLE_SECONDS)
    result["fastest"] = watched_pacing(program, references, FAST_WATCH_SECONDS, REFRESH_MS, program.grab)
    time.sleep(SETTLE_SECONDS)
    record_cpu(result, "fastest_", [program.pid, server_pid])
    # Scrub: one click, then the pointer moves down one row every two grabs, back to the top at the bottom.
    program.click(256, 4)
    result["scrub"] = watched_pacing(program, references, SCRUB_WATCH_SECONDS, REFRESH_MS,
                                     lambda seconds: program.scrub(seconds, 4, 380, 2))
    result["rss_mb_end"] = process_usage.resident_bytes(program.pid) / 1e6


def count_allocations(pid: int, count_file: pathlib.Path) -> int:
    """Asks the preloaded counter for the allocations so far."""
    count_file.unlink(missing_ok=True)
    os.kill(pid, signal.SIGUSR1)
    for _ in range(200):
        text = count_file.read_text() if count_file.exists() else ""
        if text.endswith("\n"):
            return int(text)
        time.sleep(0.005)
    raise RuntimeError("the allocation counter did not answer")


def measure_allocations(player: Player, references, watcher: str, display: str, counter: str,
                        log_dir: str) -> dict:
    """Heap allocations per frame shown at the default speed, counted by a preloaded malloc counter."""
    count_file = pathlib.Path(log_dir) / "allocations"
    program = WatchedProgram(watcher, display, player.offset, 2.0, os.path.join(log_dir, "allocations.log"),
                             player.command, {"LD_PRELOAD": counter, "MALLOC_COUNT_FILE": str(count_file)})
    try:
        first = len(program.seen.pictures)
        before = count_allocations(program.pid, count_file)
        program.grab(ALLOCATION_WATCH_SECONDS)
        after = count_allocations(program.pid, count_file)
        shown, _ = frame_matching.frames_shown(references, program.seen.pictures[first:])
        return {"allocations": after - before, "frames_shown": len(shown)}
    finally:
        program.quit()


def watched_pacing(program: WatchedProgram, references, seconds: float, nominal_ms: float, watch):
    first = len(program.seen.pictures)
    start_ns = time.monotonic_ns()
    watch(seconds)
    shown, _ = frame_matching.frames_shown(references, program.seen.pictures[first:])
    return pacing.pacing_of(shown, nominal_ms, start_ns + int(0.2e9))


def measure_x_section(args) -> str:
    """The players on a private X server, round-robin; writes their part of the report."""
    references = frame_matching.reference_fingerprints(args.frames)
    lineup = [p for p in players(args.program.resolve(), args.frames.resolve())
              if not args.only or p.name.startswith(args.only)]
    load_before = os.getloadavg()
    started = time.time()
    runs: list[dict] = []
    with private_x_server() as (display, server_pid), tempfile.TemporaryDirectory() as log_dir:
        # One unrecorded start of each player first, so that no round pays for a cold page cache or the X
        # server's first client.
        for player in lineup:
            WatchedProgram(args.watcher, display, player.offset, WARM_UP_START_SECONDS,
                           os.path.join(log_dir, "warm-up.log"), player.command).quit()
        for round_number in range(1, args.rounds + 1):
            for player in lineup:
                result = measure(player, references, args.watcher, display, server_pid, log_dir)
                if player.ours and "failed" not in result:
                    result.update(measure_allocations(player, references, args.watcher, display,
                                                      str(args.malloc_counter.resolve()), log_dir))
                result["round"] = round_number
                runs.append(result)
                print(report.one_line(result), flush=True)
    conditions = {
        "load_before": load_before,
        "load_after": os.getloadavg(),
        "minutes": (time.time() - started) / 60,
        "cores": os.cpu_count(),
        "rounds": args.rounds,
        "kernel": os.uname().release,
    }
    plain = [json.loads(json.dumps(r, default=dataclasses.asdict)) for r in runs]
    (args.raw / "runs.json").write_text(json.dumps({"conditions": conditions, "runs": plain}, indent=1))
    return report.write(plain, [p.name for p in lineup], conditions, args.out)


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True, type=pathlib.Path)
    parser.add_argument("--watcher", required=True)
    parser.add_argument("--malloc-counter", required=True, type=pathlib.Path,
                        help="the preloadable allocation counter")
    parser.add_argument("--frames", required=True, type=pathlib.Path)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("--raw", type=pathlib.Path, default=pathlib.Path("build/bench"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--only", help="measure only the players on X whose name starts with this")
    sections = parser.add_mutually_exclusive_group()
    sections.add_argument("--wayland-only", action="store_true", help="measure only the Wayland section")
    sections.add_argument("--x-only", action="store_true", help="leave out the Wayland section")
    parser.add_argument("--wayland-rounds", type=int, default=1)
    parser.add_argument("--before", type=pathlib.Path,
                        help="the program as built before its own Wayland window, measured beside it there")
    parser.add_argument("--before-name", default="before", help="what the report calls that build")
    args = parser.parse_args()
    args.raw.mkdir(parents=True, exist_ok=True)

    started = time.time()
    tables = []
    if not args.wayland_only:
        tables.append(measure_x_section(args))
    if not args.x_only:
        tables.append(wayland_section.run(args.program, args.before, args.before_name, args.frames, args.watcher,
                                          args.out, args.raw, args.wayland_rounds))
    print("\n\n".join(tables))
    print(f"\nall measured in {(time.time() - started) / 60:.1f} minutes")


if __name__ == "__main__":
    main()
