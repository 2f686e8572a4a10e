#!/usr/bin/python3
"""web_browser.py -- the browser build's figures in headless Chromium (not a test: it prints).

  draw    main-thread time of each animation frame that drew a new frame at SIZE (1280x800),
          over SECONDS of real-time play from the start, in headless Chromium and (where it
          is installed) headless Firefox: median and 99th percentile;
  sync    where the picture stands against the music heard, in "Vector Part II" (row 15)
          played in real time for SYNC seconds while LOAD processes spin on other cores:
          the mean, lowest and highest lead in frames (tests/web/heard.py);
  realtime  the whole sequence in real time (ten minutes): from the first sound heard to the
          end scroller's first picture (its 640x350 mode), against the native capture's;
  run     the whole sequence up to the end scroller's start (frame 41,930, 599 s) in the
          virtual clock (silent, as fast as it goes): wall time, as a multiple of real time.

    bench/web_browser.py [BUILD_WEB] [--seconds N] [--size WxH] [--frames N] [--sync S] [--load N]
                         [--only draw,sync,realtime,run] [--capture NATIVE_CAPTURE]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))

from cdp import Browser, Server  # noqa: E402
from heard import native_pictures, sync_offsets  # noqa: E402


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))]


def sync_under_load(url, capture, seconds, load):
    """The picture's lead over the music in row 15, with load busy processes beside it."""
    with tempfile.TemporaryDirectory() as tmp:
        native = native_pictures(capture, 15, int(70 * (seconds + 10)), os.path.join(tmp, "t.tsv"), (0,))
    spinners = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(load)]
    try:
        with Browser(1280, 800) as b:
            b.open(url + "?start=4")
            b.wait("zv.state === 'ready'", 60)
            b.eval("zv.trace = true")
            b.click("#play")
            time.sleep(seconds)
            traced, heard = b.eval("zv.traced"), b.eval("zv.heard()")
            b.key("Escape", "Escape", 27)
    finally:
        for p in spinners:
            p.kill()
            p.wait()
    offsets = sync_offsets(traced, heard, native)
    leads = [o for _, o in offsets]
    steps = []  # the mean lead over each 10 s of the native frames
    for k in range(0, int(max(f for f, _ in offsets)) + 1, 700):
        part = [o for f, o in offsets if k <= f < k + 700]
        if part:
            steps.append(f"{statistics.mean(part):+.1f}")
    print(f"sync: row 15, {seconds:.0f} s in real time beside {load} busy processes: the picture "
          f"leads the sound by {statistics.mean(leads):+.2f} frames (from {min(leads):+.2f} to "
          f"{max(leads):+.2f}, {len(leads)} pictures; by 10 s: {' '.join(steps)})")


def draw_times(url, seconds, size, browser):
    """The page thread's time per animation frame that drew."""
    from bidi import Firefox, firefox_path
    if browser == "firefox" and not firefox_path():
        print("draw: no Firefox")
        return
    width, height = (int(v) for v in size.split("x"))
    with (Firefox if browser == "firefox" else Browser)(width, height) as b:
        b.open(url)
        b.wait("zv.state === 'ready'", 60)
        b.click("#play")
        b.wait("zv.draws > 0", 30)
        time.sleep(seconds)
        times = b.eval("zv.recentDrawTimes()")
        size = b.eval("[screenWidth, screenHeight]")
        b.key("Escape", "Escape", 27)
    print(f"draw ({browser}): {len(times)} animation frames at {size[0]}x{size[1]}: median "
          f"{statistics.median(times):.3f} ms, p99 {percentile(times, 99):.3f} ms, "
          f"max {max(times):.3f} ms (main thread)")


def whole_real_time(url, capture):
    """Seconds from the first sound heard to the end scroller's first picture, tab and native."""
    from heard import heard_positions
    with tempfile.TemporaryDirectory() as tmp:
        tsv = os.path.join(tmp, "t.tsv")
        subprocess.run([capture, "--stop-after-row", "18:1", "--timeline", tsv], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        native = next(int(c[0]) for c in (l.split("\t") for l in list(open(tsv))[1:]) if c[3] == "640") / 70
    with Browser(1280, 800) as b:
        b.open(url)
        b.wait("zv.state === 'ready'", 60)
        b.click("#play")
        time.sleep(5)
        heard = b.eval("zv.heard()")
        log = heard["log"]
        first = min(log[1 + 4 * i] for i in range(int(log[0])) if log[4 + 4 * i] > 0)
        stamp = heard["stamp"]
        start = stamp["performanceTime"] + (first - stamp["contextTime"]) * 1000
        b.wait("zv.modes.some((m) => m[1] === 640)", 700)
        wide = b.eval("zv.modes.find((m) => m[1] === 640)[0]")
        if os.environ.get("ZV_MODES"):
            with open(os.environ["ZV_MODES"], "w") as f:
                json.dump({"start": start, "modes": b.eval("zv.modes")}, f)
        b.key("Escape", "Escape", 27)
    tab = (wide - start) / 1000
    print(f"realtime: the end scroller's first picture {tab:.3f} s after the first sound "
          f"(native {native:.3f} s): {70 * (tab - native):+.1f} frames")


def whole_run(url, frames):
    """The sequence up to frame `frames` in the virtual clock, as fast as it goes."""
    with Browser(1280, 800) as b:
        b.open(f"{url}?clock=virtual&frame={frames}")
        b.wait("zv.state === 'ready'", 60)
        b.click("#play")
        start = time.monotonic()
        b.wait("zv.state === 'ended'", 1200)
        wall = time.monotonic() - start
    virtual = frames / 70
    print(f"run: {frames} frames ({virtual:.0f} s) in the virtual clock in {wall:.1f} s: "
          f"{virtual / wall:.1f}x real time")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("web", nargs="?", default=os.path.join(SOURCE, "build", "web"))
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--size", default="1280x800")
    parser.add_argument("--frames", type=int, default=41930)
    parser.add_argument("--sync", type=float, default=45)
    parser.add_argument("--load", type=int, default=4)
    parser.add_argument("--only", default="draw,sync,run")
    parser.add_argument("--capture", default=os.path.join(SOURCE, "build", "release", "zentrovia-capture"))
    a = parser.parse_args()
    only = a.only.split(",")
    with Server(a.web) as url:
        if "sync" in only:
            sync_under_load(url, a.capture, a.sync, a.load)
        if "draw" in only:
            for browser in ("chromium", "firefox"):
                draw_times(url, a.seconds, a.size, browser)
        if "realtime" in only:
            whole_real_time(url, a.capture)
        if "run" in only:
            whole_run(url, a.frames)


if __name__ == "__main__":
    main()
