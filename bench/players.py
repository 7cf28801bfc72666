"""The players measured: ours, and the programs people use to watch a folder of frames, each set to show the
same 48 frames in a loop at 20 frames a second."""

import dataclasses
import pathlib


@dataclasses.dataclass(frozen=True)
class Player:
    name: str
    command: list[str]
    offset: tuple[int, int]  # where frame pixel (0, 0) lies in the window
    ours: bool = False


def quillomat(program: pathlib.Path, name: str = "quillomat", ours: bool = True) -> Player:
    # Ours draws inside a 2-pixel border and takes no arguments: its frames are built in.
    return Player(name, [str(program)], (2, 2), ours=ours)


def players(program: pathlib.Path, frame_dir: pathlib.Path) -> list[Player]:
    files = [str(frame_dir / f"frame{i:02d}.jpg") for i in range(48)]
    return [
        quillomat(program),
        # animate counts delays in hundredths of a second.
        Player("ImageMagick animate", ["animate", "-delay", "5", *files], (0, 0)),
        Player("ffplay", ["ffplay", "-hide_banner", "-loglevel", "error", "-nostats", "-an", "-framerate", "20",
                          "-loop", "0", "-i", str(frame_dir / "frame%02d.jpg")], (0, 0)),
        mpv("x11", frame_dir),
        Player("feh slideshow", ["feh", "--slideshow-delay", "0.05", *files], (0, 0)),
    ]


def mpv(output: str, frame_dir: pathlib.Path) -> Player:
    """mpv with one of its video outputs: x11 on an X server, wlshm (shared-memory buffers) on Wayland."""
    return Player(f"mpv --vo={output}", ["mpv", "--no-config", f"--vo={output}", "--no-audio", "--no-terminal",
                                         "--osd-level=0", "--loop-file=inf", "--mf-fps=20",
                                         f"mf://{frame_dir}/frame*.jpg"], (0, 0))
