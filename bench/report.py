"""The table of medians, the ratios of ours to each peer, the budgets, and the plot of turn intervals."""

import datetime
import pathlib
import statistics

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

OURS = "quillomat"
DEFAULT_TURN_MS = 50.0
REFRESH_MS = 1000.0 / 60.0

# (row label, player, pacing key, CPU keys)
ROWS = [
    ("quillomat, default speed", OURS, "default", ("cpu_process", "cpu_x")),
    ("quillomat, fastest speed", OURS, "fastest", ("fastest_cpu_process", "fastest_cpu_x")),
    ("quillomat, scrub", OURS, "scrub", None),
]


def one_line(run: dict) -> str:
    if "failed" in run:
        return f"round {run['round']} {run['player']}: FAILED {run['failed']}"
    d = run.get("default")
    pace = f"{d.frames_per_second:.1f} fps, median {d.median_interval_ms:.1f} ms" if d else "no pacing"
    return (f"round {run['round']} {run['player']}: CPU {run['cpu_process']:.2f}+{run['cpu_x']:.2f} %, "
            f"RSS {run['rss_mb']:.1f} MB, first frame {run['first_frame_ms']:.0f} ms, maps {run['maps']}, {pace}")


def values(runs: list[dict], player: str, get) -> list[float]:
    out = []
    for run in runs:
        if run["player"] != player or "failed" in run:
            continue
        try:
            value = get(run)
        except (KeyError, TypeError):
            continue
        if value is not None:
            out.append(float(value))
    return out


def cell(numbers: list[float], digits: int) -> str:
    if not numbers:
        return "–"
    median = f"{statistics.median(numbers):.{digits}f}"
    if len(numbers) == 1:
        return median
    return f"{median} ({min(numbers):.{digits}f}–{max(numbers):.{digits}f})"


def median_or_none(numbers: list[float]) -> float | None:
    return statistics.median(numbers) if numbers else None


def table_rows(runs: list[dict], names: list[str]) -> list[tuple[str, str, str, tuple | None]]:
    rows = [row for row in ROWS if OURS in names]
    rows += [(name, name, "default", ("cpu_process", "cpu_x")) for name in names if name != OURS]
    return rows


def table(runs: list[dict], names: list[str]) -> str:
    header = ("| player | CPU process % | CPU X server % | CPU total % | RSS MB | exec to first frame ms "
              "| windows mapped | frames/s shown | median interval ms | p95 of \\|interval − nominal\\| ms "
              "| skipped | doubled |")
    lines = [header, "|" + "---|" * 12]
    for label, player, mode, cpu in table_rows(runs, names):
        def pace(field):
            return values(runs, player, lambda r: r[mode][field])

        if cpu:
            proc = values(runs, player, lambda r: r[cpu[0]])
            xs = values(runs, player, lambda r: r[cpu[1]])
            total = values(runs, player, lambda r: r[cpu[0]] + r[cpu[1]])
        else:
            proc = xs = total = []
        start = mode == "default"
        lines.append("| " + " | ".join([
            label, cell(proc, 2), cell(xs, 2), cell(total, 2),
            cell(values(runs, player, lambda r: r["rss_mb"]), 1) if start else "",
            cell(values(runs, player, lambda r: r["first_frame_ms"]), 0) if start else "",
            cell(values(runs, player, lambda r: r["maps"]), 0) if start else "",
            cell(pace("frames_per_second"), 1), cell(pace("median_interval_ms"), 1),
            cell(pace("p95_deviation_ms"), 1), cell(pace("skipped"), 0), cell(pace("doubled"), 0),
        ]) + " |")
    return "\n".join(lines)


def ratios(runs: list[dict], names: list[str]) -> str:
    def med(player, get):
        return median_or_none(values(runs, player, get))

    def ratio(a, b):
        return f"{a / b:.2f}" if a is not None and b else "–"

    total = lambda r: r["cpu_process"] + r["cpu_x"]  # noqa: E731
    rss = lambda r: r["rss_mb"]  # noqa: E731
    first = lambda r: r["first_frame_ms"]  # noqa: E731
    lines = ["| ours ÷ peer (medians, default speed) | CPU total | RSS | exec to first frame |", "|---|---|---|---|"]
    for name in names:
        if name == OURS:
            continue
        lines.append(f"| {name} | {ratio(med(OURS, total), med(name, total))} | "
                     f"{ratio(med(OURS, rss), med(name, rss))} | {ratio(med(OURS, first), med(name, first))} |")
    return "\n".join(lines)


def budgets(runs: list[dict], names: list[str]) -> str:
    def med(get):
        return median_or_none(values(runs, OURS, get))

    def worst(get):
        numbers = values(runs, OURS, get)
        return max(numbers) if numbers else None

    def total(get):
        numbers = values(runs, OURS, get)
        return sum(numbers) if numbers else None

    peers_cpu = [median_or_none(values(runs, n, lambda r: r["cpu_process"] + r["cpu_x"])) for n in names
                 if n != OURS]
    peers_cpu = [c for c in peers_cpu if c is not None]
    checks = [
        ("CPU at default speed, process + X", med(lambda r: r["cpu_process"] + r["cpu_x"]), "%", 0.6),
        ("CPU at fastest speed, process + X", med(lambda r: r["fastest_cpu_process"] + r["fastest_cpu_x"]), "%", 2.0),
        ("RSS while playing (largest run)", worst(lambda r: max(r["rss_mb"], r.get("rss_mb_end", 0))), "MB", 50.0),
        ("exec to first frame", med(lambda r: r["first_frame_ms"]), "ms", 70.0),
        ("windows mapped (largest run)", worst(lambda r: r["maps"]), "", 1),
        ("median turn off 50 ms by", med(lambda r: abs(r["default"]["median_interval_ms"] - DEFAULT_TURN_MS)), "ms",
         0.02 * DEFAULT_TURN_MS),
        ("p95 of \\|turn − 50 ms\\|", med(lambda r: r["default"]["p95_deviation_ms"]), "ms", 0.10 * DEFAULT_TURN_MS),
        ("frames skipped or doubled at default speed (all runs)",
         total(lambda r: r["default"]["skipped"] + r["default"]["doubled"]), "", 0),
        ("mean turn at fastest speed off one refresh by",
         med(lambda r: abs(1000.0 / r["fastest"]["frames_per_second"] - REFRESH_MS)), "ms", 0.02 * REFRESH_MS),
        ("heap allocations per frame shown at default speed",
         med(lambda r: r["allocations"] / r["frames_shown"]), "", 0),
        ("mean turn in scrub off one refresh by",
         med(lambda r: abs(1000.0 / r["scrub"]["frames_per_second"] - REFRESH_MS)), "ms", 0.02 * REFRESH_MS),
        ("frames skipped or doubled at fastest speed and in scrub (all runs)",
         total(lambda r: r["fastest"]["skipped"] + r["fastest"]["doubled"] + r["scrub"]["skipped"]
               + r["scrub"]["doubled"]), "", 0),
    ]
    lines = ["| budget | measured | limit | met |", "|---|---|---|---|"]
    for what, measured, unit, limit in checks:
        shown = "–" if measured is None else f"{measured:.2f} {unit}".strip()
        met = "–" if measured is None else ("yes" if measured <= limit else "NO")
        lines.append(f"| {what} | {shown} | {limit:.3g} {unit} | {met} |".replace("  |", " |"))
    ours_cpu = med(lambda r: r["cpu_process"] + r["cpu_x"])
    if peers_cpu and ours_cpu is not None:
        below = all(ours_cpu < c for c in peers_cpu)
        lines.append(f"| CPU at default speed below every peer | {ours_cpu:.2f} % against {min(peers_cpu):.2f} % "
                     f"at best | below all | {'yes' if below else 'NO'} |")
    return "\n".join(lines)


def plot(runs: list[dict], names: list[str], path: pathlib.Path) -> None:
    panels = [(label, player, mode) for label, player, mode, _ in table_rows(runs, names)]
    figure, axes = plt.subplots(len(panels), 1, figsize=(9, 2.1 * len(panels)), sharex=True, squeeze=False)
    for axis, (label, player, mode) in zip(axes[:, 0], panels):
        nominal = DEFAULT_TURN_MS if mode == "default" else REFRESH_MS
        for run in runs:
            pace = run.get(mode) if run["player"] == player else None
            if pace:
                axis.plot(pace["interval_times_s"], pace["intervals_ms"], ".", markersize=3,
                          label=f"round {run['round']}")
        axis.axhline(nominal, color="grey", linewidth=0.8, linestyle="--")
        axis.set_title(label, fontsize=9, loc="left")
        axis.set_ylabel("ms")
        top = max([nominal * 2.2] + [max(run[mode]["intervals_ms"]) * 1.05 for run in runs
                                     if run["player"] == player and run.get(mode)])
        axis.set_ylim(0, min(top, nominal * 6))
        axis.legend(fontsize=7, loc="upper right")
    axes[-1, 0].set_xlabel("seconds into the watched window")
    figure.suptitle("Interval between two pictures on screen (dashed: the intended interval)", fontsize=10)
    figure.tight_layout()
    figure.savefig(path, dpi=90)
    plt.close(figure)


def write(runs: list[dict], names: list[str], conditions: dict, out_dir: pathlib.Path) -> str:
    out_dir.mkdir(parents=True, exist_ok=True)
    plot(runs, names, out_dir / "performance-intervals.png")
    main_table = table(runs, names)
    ratio_table = ratios(runs, names)
    budget_table = budgets(runs, names) if OURS in names else "Not checked: quillomat was not measured in this run."
    load = "load average {:.2f} before, {:.2f} after".format(conditions["load_before"][0],
                                                               conditions["load_after"][0])
    text = f"""# Performance

Measured by `bench/run-benchmark.sh` on {datetime.date.today().isoformat()}: {conditions['cores']} cores, no GPU,
a private Xvfb (1600 x 1200, 24-bit, `-noreset`), {conditions['rounds']} rounds taking the players in turn, {load},
{conditions['minutes']:.1f} minutes. Every player shows the same 48 frames of 512 x 384 in a loop at 20 frames a
second. Each player is started once, unrecorded, before the rounds. Cells are the median of the rounds with
the lowest and highest in brackets.

- CPU: the run time of the player's threads and of the X server's over 10 s, after 8 s of play and 1 s of
  rest, as a percentage of one core, from `/proc/PID/task/*/schedstat` (nanoseconds). utime + stime from
  `/proc/PID/stat` are kept beside them in the raw figures; they count in 10 ms ticks, too coarse for a
  budget of 0.6 %, and are taken instead where they exceed the first by more than two ticks (threads that
  ended inside the window).
- RSS: `VmRSS` at the end of that window.
- Exec to first frame: from starting the program to the first grab of its window that shows one of the frames;
  each round takes the median of three starts, each a second after the last player ended.
- Frames shown: the window is grabbed every millisecond through shared memory; each change is matched to the
  frame it shows. Intervals are between two changes; the first 2 s after the first frame are left out.
  Skipped: a move of more than one frame; doubled: an interval of 1.5 intended intervals or more. Grabs
  come every millisecond, so a single interval is known to a millisecond; the mean turn (the watched span
  over the turns in it) is exact, and it is what the one-frame-per-refresh checks use.
- Allocations: a separate run of ours with a preloaded malloc counter (`bench/malloc_count.c`), read before
  and after 4 s of play and divided by the frames shown in between.
- Fastest speed: the pointer resting on the picture's top-left pixel; scrub: one click, then the pointer moving
  down one row every 2 ms. Their intended interval is one refresh, 16.7 ms.

{main_table}

{ratio_table}

## Budgets

{budget_table}

![Intervals between pictures on screen](performance-intervals.png)
"""
    (out_dir / "performance.md").write_text(text)
    return "\n\n".join([main_table, ratio_table, budget_table])
