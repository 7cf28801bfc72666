"""A player started and watched by window_watch: what it showed and when, and the pointer moves asked of it.
On a compositor nested in the X server (`nested`: how the watcher finds the window in the compositor's output,
"border" or "bare"), the player is the compositor's client, started without DISPLAY."""

import dataclasses
import os
import subprocess


@dataclasses.dataclass
class Observations:
    exec_ns: int = 0
    pid: int = 0
    maps: list[tuple[int, int, int]] = dataclasses.field(default_factory=list)  # time, width, height
    pictures: list[tuple[int, str]] = dataclasses.field(default_factory=list)  # time, fingerprint
    exit_status: int | None = None
    errors: list[str] = dataclasses.field(default_factory=list)


class WatchedProgram:
    def __init__(self, watcher: str, display: str, offset: tuple[int, int], start_seconds: float,
                 log_file: str, command: list[str], extra_env: dict[str, str] | None = None,
                 nested: str | None = None):
        env = dict(os.environ, DISPLAY=display, **(extra_env or {}))
        self.seen = Observations()
        self._process = subprocess.Popen(
            [watcher, *(["--nested", nested] if nested else []), str(offset[0]), str(offset[1]), str(start_seconds),
             log_file, "--", *command],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        self._read_until("done")

    @property
    def pid(self) -> int:
        return self.seen.pid

    def running(self) -> bool:
        return self.seen.exit_status is None and os.path.exists(f"/proc/{self.seen.pid}")

    def grab(self, seconds: float) -> None:
        self._ask(f"grab {seconds}", "done")

    def move(self, x: int, y: int) -> None:
        self._ask(f"move {x} {y}", "moved")

    def click(self, x: int, y: int) -> None:
        self._ask(f"click {x} {y}", "clicked")

    def scrub(self, seconds: float, first_row: int, last_row: int, grabs_per_row: int) -> None:
        self._ask(f"scrub {seconds} {first_row} {last_row} {grabs_per_row}", "done")

    def quit(self) -> None:
        if self._process.poll() is None:
            self._process.stdin.write("quit\n")
            self._process.stdin.close()
            self._read_until(None)
        self._process.wait(timeout=10)

    def _ask(self, command: str, answer: str) -> None:
        self._process.stdin.write(command + "\n")
        self._process.stdin.flush()
        self._read_until(answer)

    def _read_until(self, answer: str | None) -> None:
        for line in self._process.stdout:
            kind, _, rest = line.rstrip("\n").partition(" ")
            fields = rest.split()
            if kind == "pid":
                self.seen.pid, self.seen.exec_ns = int(fields[0]), int(fields[1])
            elif kind == "map":
                self.seen.maps.append((int(fields[0]), int(fields[4]), int(fields[5])))
            elif kind == "picture":
                self.seen.pictures.append((int(fields[0]), fields[1]))
            elif kind == "exit":
                self.seen.exit_status = int(fields[1])
            elif kind == "error":
                self.seen.errors.append(rest)
            if kind == answer:
                return
        if answer is not None:
            raise RuntimeError(f"window_watch ended before '{answer}'")
