#!/usr/bin/python3
"""web_browser.py -- the browser build's figures in headless Chromium (not a test: it prints).

  draw    main-thread time of each animation frame that drew a new frame onto a 1920x1080
          canvas, over SECONDS of real-time play from the start: median and 99th percentile;
  run     the whole sequence up to the end scroller's start (frame 41,930, 599 s) in the
          virtual clock (silent, as fast as it goes): wall time, as a multiple of real time.

    bench/web_browser.py [BUILD_WEB] [--seconds N] [--frames N]
"""
import argparse
import os
import statistics
import sys
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))

from cdp import Browser, Server  # noqa: E402


def percentile(values, p):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("web", nargs="?", default=os.path.join(SOURCE, "build", "web"))
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--frames", type=int, default=41930)
    a = parser.parse_args()
    with Server(a.web) as url:
        with Browser(1920, 1080) as b:
            b.open(url)
            b.wait("zv.state === 'ready'", 60)
            b.click("#play")
            b.wait("zv.draws > 0", 30)
            time.sleep(a.seconds)
            times = b.eval("zv.recentDrawTimes()")
            size = b.eval("[screen.width, screen.height]")
            b.key("Escape", "Escape", 27)
        print(f"draw: {len(times)} animation frames at {size[0]}x{size[1]}: median "
              f"{statistics.median(times):.3f} ms, p99 {percentile(times, 99):.3f} ms, "
              f"max {max(times):.3f} ms (main thread)")
        with Browser(1280, 800) as b:
            b.open(f"{url}?clock=virtual&frame={a.frames}")
            b.wait("zv.state === 'ready'", 60)
            b.click("#play")
            start = time.monotonic()
            b.wait("zv.state === 'ended'", 1200)
            wall = time.monotonic() - start
        virtual = a.frames / 70
        print(f"run: {a.frames} frames ({virtual:.0f} s) in the virtual clock in {wall:.1f} s: "
              f"{virtual / wall:.1f}x real time")


if __name__ == "__main__":
    main()
