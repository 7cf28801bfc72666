"""CPU time and resident memory of running processes, read from /proc."""

import dataclasses
import glob
import os
import time

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid: int) -> int:
    """utime + stime of the whole process, in clock ticks: every thread it ever had, to 10 ms."""
    with open(f"/proc/{pid}/stat") as f:
        stat = f.read()
    # The command name in parentheses may hold blanks; the fields after it are plain numbers.
    fields = stat[stat.rindex(")") + 2 :].split()
    return int(fields[11]) + int(fields[12])  # fields 14 and 15 of the whole line


def cpu_nanoseconds(pid: int) -> int:
    """Time on a CPU of the process's living threads, to the nanosecond (the first field of schedstat)."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended between the listing and the read
    return total


def resident_bytes(pid: int) -> int:
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise RuntimeError(f"no VmRSS for process {pid}")


@dataclasses.dataclass
class CpuShare:
    percent: float  # of one core, from the threads' run time
    percent_from_ticks: float  # the same from utime + stime: coarser, but it also counts threads that ended


def cpu_over(pids: list[int], seconds: float) -> list[CpuShare]:
    """The share of one core each process used over the next `seconds`."""
    start_ns = [cpu_nanoseconds(pid) for pid in pids]
    start_ticks = [cpu_ticks(pid) for pid in pids]
    start = time.monotonic()
    time.sleep(seconds)
    end_ns = [cpu_nanoseconds(pid) for pid in pids]
    end_ticks = [cpu_ticks(pid) for pid in pids]
    elapsed = time.monotonic() - start
    shares = []
    for a, b, ta, tb in zip(start_ns, end_ns, start_ticks, end_ticks):
        precise = 100.0 * (b - a) / 1e9 / elapsed
        ticks = 100.0 * (tb - ta) / TICKS_PER_SECOND / elapsed
        # Threads that came and went inside the window show only in the ticks; take those then.
        if ticks - precise > 100.0 * 2 / TICKS_PER_SECOND / elapsed:
            precise = ticks
        shares.append(CpuShare(precise, ticks))
    return shares
