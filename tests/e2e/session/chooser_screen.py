#!/usr/bin/env python3
"""Whether the screen shows the chooser, for the session's end-to-end tests.

  chooser_screen.py shown EXPECTED.png SECONDS SINCE_MS
      takes screenshots (xwd of the X server that cage draws into) until one
      shows EXPECTED (playkit-toybox --png) in the largest centred 4:3 area,
      for SECONDS at most (EXPECTED may be several, separated by commas:
      any of them); prints how many milliseconds after SINCE_MS (the
      epoch, in ms) that screenshot was taken, or what it saw instead (exit 1)
  chooser_screen.py gone EXPECTED.png SECONDS
      the same, until a screenshot no longer shows it (a toy is in front)

CHOOSER_AREA (WxH+X+Y), when set, is the part of the screen the chooser is
looked for in: its first monitor's.

The picture is compared on a grid of every 4th pixel centre, enough to tell
the framed toy apart, so that a screenshot takes a fraction of a second.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import screen  # noqa: E402  (tests/e2e/screen.py)

STEP = 4


def problems(shot_path, expected):
    shot = screen.Xwd(shot_path)
    if os.environ.get("CHOOSER_AREA"):
        shot.crop(os.environ["CHOOSER_AREA"])
    ew, eh, rows = expected
    ax, ay, aw, ah = screen.picture_area(shot.width, shot.height)
    wrong = 0
    seen = None
    checked = 0
    for y in range(STEP // 2, eh, STEP):
        sy = ay + int((y + 0.5) * ah / eh)
        for x in range(STEP // 2, ew, STEP):
            sx = ax + int((x + 0.5) * aw / ew)
            checked += 1
            got = shot.pixel(sx, sy)
            if not screen.close(got, rows[y][x]):
                wrong += 1
                seen = seen or (x, y, got, rows[y][x])
    if wrong == 0:
        return None
    x, y, got, want = seen
    return f"{wrong} of {checked} sampled pixels differ, e.g. picture pixel {x},{y}: {got} where the chooser has {want}"


def main():
    what, expected_path, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    since = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    expected = [screen.read_png(path) for path in expected_path.split(",")]
    shot_path = os.path.join(os.environ.get("WORK", "/tmp"), "chooser_shot.xwd")
    deadline = time.monotonic() + seconds
    last = "no screenshot"
    while True:
        taken_ms = int(time.time() * 1000)
        with open(shot_path, "wb") as out:
            done = subprocess.run(["xwd", "-root", "-silent"], stdout=out, stderr=subprocess.PIPE)
        if done.returncode == 0:
            seen = [problems(shot_path, picture) for picture in expected]
            last = None if None in seen else seen[0]
            if what == "shown" and last is None:
                print(taken_ms - since)
                return 0
            if what == "gone" and last is not None:
                return 0
        else:
            last = "xwd: " + done.stderr.decode(errors="replace").strip()
        if time.monotonic() >= deadline:
            print(last if what == "shown" else "the chooser stayed on the screen")
            return 1
        time.sleep(0.05)


sys.exit(main())
