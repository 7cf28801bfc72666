"""CPU time and resident memory of running processes, read from /proc."""

import os
import time

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid: int) -> int:
    """utime + stime of the whole process, all its threads, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        stat = f.read()
    # The command name in parentheses may hold blanks; the fields after it are plain numbers.
    fields = stat[stat.rindex(")") + 2 :].split()
    return int(fields[11]) + int(fields[12])  # fields 14 and 15 of the whole line


def resident_bytes(pid: int) -> int:
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise RuntimeError(f"no VmRSS for process {pid}")


def cpu_percent_over(pids: list[int], seconds: float) -> list[float]:
    """Percent of one core that each process used over the next `seconds`."""
    start_ticks = [cpu_ticks(pid) for pid in pids]
    start = time.monotonic()
    time.sleep(seconds)
    end_ticks = [cpu_ticks(pid) for pid in pids]
    elapsed = time.monotonic() - start
    return [100.0 * (b - a) / TICKS_PER_SECOND / elapsed for a, b in zip(start_ticks, end_ticks)]
