"""CPU time, resident memory and mapped libraries of running processes, read from /proc."""

import dataclasses
import glob
import os
import re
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


def status_bytes(pid: int, field: str) -> int:
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    raise RuntimeError(f"no {field} for process {pid}")


def resident_bytes(pid: int) -> int:
    return status_bytes(pid, "VmRSS")


def peak_resident_bytes(pid: int) -> int:
    return status_bytes(pid, "VmHWM")


# OpenGL and what brings it: libEGL, libGL* (libGLX, libGLdispatch, libGLESv2), libglapi, Mesa's *_dri.so
# drivers and the libLLVM its software renderer compiles with.
OPENGL_LIBRARY = re.compile(r"^(libEGL|libGL|libglapi|libLLVM)|_dri\.so")


def mapped_opengl_libraries(pid: int) -> list[str]:
    """The file names of the OpenGL libraries the process has mapped."""
    names = set()
    with open(f"/proc/{pid}/maps") as f:
        for line in f:
            fields = line.split(maxsplit=5)
            if len(fields) == 6 and fields[5].startswith("/"):
                name = os.path.basename(fields[5].strip())
                if OPENGL_LIBRARY.search(name):
                    names.add(name)
    return sorted(names)


def with_descendants(pid: int) -> list[int]:
    """The process and every process below it (a compositor and the helpers it started)."""
    children: dict[int, list[int]] = {}
    for path in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(path) as f:
                stat = f.read()
        except (FileNotFoundError, ProcessLookupError):
            continue
        parent = int(stat[stat.rindex(")") + 2 :].split()[1])
        children.setdefault(parent, []).append(int(path.split("/")[2]))
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(children.get(current, []))
    return found


@dataclasses.dataclass
class CpuShare:
    percent: float  # of one core, from the threads' run time
    percent_from_ticks: float  # the same from utime + stime: coarser, but it also counts threads that ended


def cpu_over(pids: list[int | list[int]], seconds: float) -> list[CpuShare]:
    """The share of one core each process, or each group of processes together, used over the next
    `seconds`."""
    groups = [member if isinstance(member, list) else [member] for member in pids]
    start_ns = [sum(cpu_nanoseconds(pid) for pid in group) for group in groups]
    start_ticks = [sum(cpu_ticks(pid) for pid in group) for group in groups]
    start = time.monotonic()
    time.sleep(seconds)
    end_ns = [sum(cpu_nanoseconds(pid) for pid in group) for group in groups]
    end_ticks = [sum(cpu_ticks(pid) for pid in group) for group in groups]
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
