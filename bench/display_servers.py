"""The displays the players are measured on: a private Xvfb, and weston or sway nested in one of their own,
each with its output in a window on that X screen, where what it composites can be read back."""

import contextlib
import dataclasses
import os
import pathlib
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

# Weston's and sway's output: the X screen keeps a strip free below it, from where the watcher's pointer
# enters the output.
OUTPUT_WIDTH, OUTPUT_HEIGHT = 1024, 740
START_LIMIT_SECONDS = 15.0
WESTON_SOCKET = "quillomat-bench"
# sway refuses to run as root; a root benchmark runs it as this user, in a runtime folder it owns.
SWAY_USER = "nobody"


@dataclasses.dataclass(frozen=True)
class Stage:
    """Where a player is shown. `x_display` is the X server the watcher reads; a compositor's clients get
    `client_env` and no DISPLAY."""

    name: str
    x_display: str
    x_server_pid: int
    compositor_pid: int | None = None
    client_env: dict[str, str] = dataclasses.field(default_factory=dict)

    @property
    def nested(self) -> bool:
        return self.compositor_pid is not None


@contextlib.contextmanager
def private_x_server():
    """An Xvfb on a display it picks itself; yields (display, pid)."""
    read_end, write_end = os.pipe()
    # -noreset: as on a desktop, the server does not start afresh each time its last client leaves, which
    # would make the next player's start wait for a new keymap and a repainted screen.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24", "-nolisten",
                               "tcp", "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        sys.exit("Xvfb did not start")
    try:
        yield f":{number}", server.pid
    finally:
        server.terminate()
        server.wait(timeout=10)


@contextlib.contextmanager
def x_server():
    with private_x_server() as (display, pid):
        yield Stage("X server", display, pid)


def compositor_environment(display: str, runtime_dir: pathlib.Path) -> dict[str, str]:
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET")}
    return dict(env, DISPLAY=display, XDG_RUNTIME_DIR=str(runtime_dir))


def wait_for_socket(runtime_dir: pathlib.Path, compositor: subprocess.Popen, log: pathlib.Path,
                    name: str | None) -> str:
    """The name of the compositor's socket in `runtime_dir` once it is there (`name`, or the first
    wayland-N)."""
    deadline = time.monotonic() + START_LIMIT_SECONDS
    while time.monotonic() < deadline and compositor.poll() is None:
        found = [name] if name else sorted(p.name for p in runtime_dir.glob("wayland-*")
                                           if not p.name.endswith(".lock"))
        if found and (runtime_dir / found[0]).exists():
            return found[0]
        time.sleep(0.02)
    text = log.read_text(errors="replace")[-2000:] if log.exists() else ""
    raise RuntimeError(f"{compositor.args[0]} made no socket in {runtime_dir}; its log ends:\n{text}")


def stop(compositor: subprocess.Popen) -> None:
    compositor.terminate()
    try:
        compositor.wait(timeout=10)
    except subprocess.TimeoutExpired:
        compositor.kill()
        compositor.wait()


@contextlib.contextmanager
def weston_on_xvfb():
    """weston as the tests start it: the X11 backend, pixman, no animations, no idle lock, no Xwayland."""
    with private_x_server() as (display, x_pid), tempfile.TemporaryDirectory(prefix="quillomat-bench-") as folder:
        runtime_dir = pathlib.Path(folder)  # 0700, as a runtime folder must be
        config = runtime_dir / "weston.ini"
        # Windows appear and go at once. The panel's clock is left out: its repaint once a minute would fall
        # inside every window of CPU time measured.
        config.write_text("[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n"
                          "focus-animation=none\nclock-format=none\n")
        log = runtime_dir / "weston.log"
        weston = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", f"--config={config}", "--idle-time=0",
             f"--width={OUTPUT_WIDTH}", f"--height={OUTPUT_HEIGHT}", f"--socket={WESTON_SOCKET}", f"--log={log}"],
            env=compositor_environment(display, runtime_dir), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            socket = wait_for_socket(runtime_dir, weston, log, WESTON_SOCKET)
            yield Stage("weston", display, x_pid, weston.pid,
                        {"WAYLAND_DISPLAY": socket, "XDG_RUNTIME_DIR": str(runtime_dir)})
        finally:
            stop(weston)


@contextlib.contextmanager
def sway_on_xvfb():
    """sway on wlroots' X11 backend with the pixman renderer, no Xwayland, no bar. Every window floats, as
    a window of a fixed size does on a desktop where the compositor takes it for a dialog, so that it keeps
    its size and lies in the middle of the output with the title bar sway draws."""
    with private_x_server() as (display, x_pid), tempfile.TemporaryDirectory(prefix="quillomat-bench-") as folder:
        runtime_dir = pathlib.Path(folder)
        config = runtime_dir / "sway.conf"
        config.write_text(f"output * resolution {OUTPUT_WIDTH}x{OUTPUT_HEIGHT} position 0 0 background #202020 "
                          "solid_color\nxwayland disable\ndefault_floating_border normal\n"
                          "for_window [title=\".*\"] floating enable\n")
        log = runtime_dir / "sway.log"
        env = dict(compositor_environment(display, runtime_dir), WLR_BACKENDS="x11", WLR_RENDERER="pixman",
                   WLR_X11_OUTPUTS="1", HOME=str(runtime_dir))
        command = ["sway", "--config", str(config)]
        if os.geteuid() == 0:
            user = pwd.getpwnam(SWAY_USER)
            os.chown(runtime_dir, user.pw_uid, user.pw_gid)
            command = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups", *command]
        with open(log, "w") as log_file:
            sway = subprocess.Popen(command, env=env, stdout=log_file, stderr=subprocess.STDOUT)
        try:
            socket = wait_for_socket(runtime_dir, sway, log, None)
            yield Stage("sway", display, x_pid, sway.pid,
                        {"WAYLAND_DISPLAY": socket, "XDG_RUNTIME_DIR": str(runtime_dir)})
        finally:
            stop(sway)


def available(compositor: str) -> bool:
    return shutil.which(compositor) is not None
