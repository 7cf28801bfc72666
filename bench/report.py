"""The table of medians, the ratios of ours to each peer, the budgets, and the plot of turn intervals; and the
Wayland section's table and goals, a part of the same page of its own."""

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


def values(runs: list[dict], player: str, get, key: str = "player") -> list[float]:
    out = []
    for run in runs:
        if run[key] != player or "failed" in run:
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
    write_part(out_dir / "performance.md", x_part=text)
    return "\n\n".join([main_table, ratio_table, budget_table])


WAYLAND_HEADING = "## Wayland"


def write_part(path: pathlib.Path, x_part: str | None = None, wayland_part: str | None = None) -> None:
    """Writes one part of the page and keeps the other as it is there: each section can be run alone."""
    old = path.read_text() if path.exists() else "# Performance\n"
    old_x, found, old_wayland = old.partition("\n" + WAYLAND_HEADING + "\n")
    x_text = (x_part if x_part is not None else old_x).rstrip("\n") + "\n"
    wayland_text = wayland_part if wayland_part is not None else (WAYLAND_HEADING + "\n" + old_wayland if found else "")
    path.write_text(x_text + ("\n" + wayland_text.rstrip("\n") + "\n" if wayland_text else ""))


REPAINT_MS = 1000.0 / 60.0  # weston's and sway's X11 outputs repaint at 60 Hz
# The compositors measured: (stage, who draws the title bar there, the resident memory allowed over the X path)
WAYLAND_ALLOWANCES = [
    ("weston", "libdecor's plugin draws the title bar", 12.0),
    ("sway", "the compositor draws the title bar", 5.0),
]
CPU_FACTOR = 1.2


def wayland_line(run: dict) -> str:
    if "failed" in run:
        return f"round {run['round']} {run['entry']}: FAILED {run['failed']}"
    compositor = f"+{run['cpu_compositor']:.2f}" if "cpu_compositor" in run else ""
    return (f"round {run['round']} {run['entry']}: CPU {run['cpu_process']:.2f}{compositor}+{run['cpu_x']:.2f} %, "
            f"RSS {run['rss_mb']:.1f} MB (peak {run['hwm_mb']:.1f}), first frame {run['first_frame_ms']:.0f} ms, "
            f"OpenGL libraries {len(run['opengl_libraries'])}")


def short_library_names(names: list[str]) -> str:
    return ", ".join(name.split(".so")[0] for name in names) if names else "none"


def wayland_table(runs: list[dict], order: list[dict]) -> str:
    lines = ["| program, display | CPU program % | CPU compositor % | CPU X server % | VmRSS MB | VmHWM MB "
             "| exec to first picture ms | frame first shown | frames/s shown, start / after the minute "
             "| OpenGL libraries mapped |",
             "|" + "---|" * 10]
    for item in order:
        name = item["entry"]

        def of(get, digits):
            return cell(values(runs, name, get, key="entry"), digits)

        libraries = [r["opengl_libraries"] for r in runs if r["entry"] == name and "opengl_libraries" in r]
        lines.append("| " + " | ".join([
            name, of(lambda r: r["cpu_process"], 2),
            of(lambda r: r["cpu_compositor"], 2) if item["stage"] != "X server" else "",
            of(lambda r: r["cpu_x"], 2), of(lambda r: r["rss_mb"], 1), of(lambda r: r["hwm_mb"], 1),
            of(lambda r: r["first_frame_ms"], 0), of(lambda r: r["first_frame"], 0),
            of(lambda r: r["default"]["frames_per_second"], 1) + " / "
            + of(lambda r: r["after"]["frames_per_second"], 1),
            short_library_names(libraries[-1]) if libraries else "–",
        ]) + " |")
    return "\n".join(lines)


def wayland_goals(runs: list[dict], order: list[dict]) -> str:
    def med(role, stage, get):
        names = [i["entry"] for i in order if i["role"] == role and i["stage"] == stage]
        return median_or_none(values(runs, names[0], get, key="entry")) if names else None

    def row(what, measured, limit, unit, limit_text):
        if measured is None or limit is None:
            return f"| {what} | – | {limit_text} | – |"
        met = "met" if measured <= limit else "NOT met"
        return f"| {what} | {measured:.2f} {unit} | {limit_text} | {met} |"

    x_rss = med("ours", "X server", lambda r: r["rss_mb"])
    x_cpu = med("ours", "X server", lambda r: r["cpu_process"])
    x_first = med("ours", "X server", lambda r: r["first_frame_ms"])
    lines = ["| goal | measured | limit | met |", "|---|---|---|---|"]
    for stage, title_bar, allowance in WAYLAND_ALLOWANCES:
        if not any(i["stage"] == stage for i in order):
            continue
        rss = med("ours", stage, lambda r: r["rss_mb"])
        lines.append(row(f"VmRSS on {stage} ({title_bar}): at most the X path's + {allowance:.0f} MB", rss,
                         x_rss + allowance if x_rss is not None else None, "MB",
                         f"{x_rss:.2f} + {allowance:.0f} = {x_rss + allowance:.2f} MB" if x_rss is not None else "–"))
        cpu = med("ours", stage, lambda r: r["cpu_process"])
        lines.append(row(f"program CPU on {stage}: at most {CPU_FACTOR} × on X", cpu,
                         CPU_FACTOR * x_cpu if x_cpu is not None else None, "%",
                         f"{CPU_FACTOR} × {x_cpu:.2f} = {CPU_FACTOR * x_cpu:.2f} %" if x_cpu is not None else "–"))
        compositor = med("ours", stage, lambda r: r["cpu_compositor"])
        before = med("before", stage, lambda r: r["cpu_compositor"])
        lines.append(row(f"{stage}'s CPU: no higher than with the program before its own Wayland window",
                         compositor, before, "%", f"{before:.2f} %" if before is not None else "not measured"))
        first = med("ours", stage, lambda r: r["first_frame_ms"])
        lines.append(row(f"exec to first picture on {stage}: at most the X path's + one repaint", first,
                         x_first + REPAINT_MS if x_first is not None else None, "ms",
                         f"{x_first:.0f} + {REPAINT_MS:.1f} = {x_first + REPAINT_MS:.0f} ms"
                         if x_first is not None else "–"))
        libraries = [r["opengl_libraries"] for r in runs
                     if r["role"] == "ours" and r["stage"] == stage and "opengl_libraries" in r]
        mapped = sorted({name for names in libraries for name in names})
        measured = short_library_names(mapped) if libraries else "–"
        met = "–" if not libraries else "met" if not mapped else "NOT met"
        lines.append(f"| OpenGL libraries mapped on {stage} (all runs) | {measured} | none | {met} |")
    return "\n".join(lines)


def write_wayland(runs: list[dict], order: list[dict], conditions: dict, out_dir: pathlib.Path) -> str:
    out_dir.mkdir(parents=True, exist_ok=True)
    main_table = wayland_table(runs, order)
    goal_table = wayland_goals(runs, order)
    versions = ", ".join(f"{name} {version}" for name, version in conditions["versions"].items())
    load = "load average {:.2f} before, {:.2f} after".format(conditions["load_before"][0],
                                                               conditions["load_after"][0])
    before = (f"`quillomat {conditions['before']}` is the program built from commit {conditions['before']}, "
              "before it had a Wayland window of its own (SDL's Wayland driver, drawing through OpenGL)"
              if conditions.get("before") else "The program before its own Wayland window was not measured")
    text = f"""{WAYLAND_HEADING}

Measured by `bench/run-benchmark.sh` (`--wayland-only` for this section alone) on
{datetime.date.today().isoformat()}: {conditions['cores']} cores, no GPU, {conditions['rounds']} round(s) taking
the rows in turn, {load}, {conditions['minutes']:.1f} minutes; {versions}.

The program runs on a private Xvfb of its own, as above, and as a native Wayland client (`WAYLAND_DISPLAY`
and `XDG_RUNTIME_DIR` set, no `DISPLAY`) of two compositors, each nested in an Xvfb of its own with an output
of {conditions['output']}: weston on its X11 backend with pixman, no animations, no idle lock (as the tests
start it) and no panel clock, where libdecor's plugin draws the title bar; and sway on wlroots' X11 backend
with pixman (`WLR_BACKENDS=x11 WLR_RENDERER=pixman`), every window floating, where the compositor draws it.
{before}. mpv plays the same 48 frames at 20 frames a second, looped, through its shared-memory output
(`--vo=wlshm`) on the same weston. Each row is started once, unrecorded, before the rounds; cells are the
median of the rounds.

- CPU: the run time of the program's threads, of the compositor's with the helpers it started
  (weston-desktop-shell, swaybg), and of the Xvfb under it, over {conditions['cpu_seconds']:.0f} s of play at
  the default speed, after {conditions['start_seconds']:.0f} s of play and {conditions['settle_seconds']:.0f} s
  of rest, as a percentage of one core, from `/proc/PID/task/*/schedstat` (nanoseconds on a CPU).
- VmRSS at the end of that window, and VmHWM, the peak resident memory since exec.
- Exec to first picture: from starting the program to the first grab of the screen that shows one of the
  frames in its window. On a compositor the pointer rests in the output's top-right corner, and the whole
  output is read back from the Xvfb under it every millisecond until the window is found there: ours by its
  picture area's sunken border, mpv's as all that changed on the output since it started. The median of
  three starts, each a second after the last ended and its window had gone from the output.
- Frame first shown: the frame of that measured run's first picture (the program starts at frame 0).
- Frames/s shown: over the start's watch after its first second, and over {conditions['after_seconds']:.0f} s
  after the CPU window, to show it still plays.
- OpenGL libraries: those of libEGL, libGL*, libglapi, Mesa's `*_dri.so` and libLLVM in `/proc/PID/maps` at
  the end of the CPU window.

{main_table}

### Goals for the program's own Wayland window

Against the program on X measured in the same run; one repaint is {REPAINT_MS:.1f} ms.

{goal_table}
"""
    write_part(out_dir / "performance.md", wayland_part=text)
    return "\n\n".join([main_table, goal_table])

