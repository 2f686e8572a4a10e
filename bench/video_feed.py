#!/usr/bin/env python3
"""video_feed.py -- whether zentrovia-capture --video keeps up with its encoder: the capture's
wall time against ffmpeg's for the same encoding of the same frames from files.

  bench/video_feed.py BUILD [--size 1920x1080] [--fps 60] [--start-row 13] [--frames 1375]
                            [--runs 5] [--vs OTHER_CAPTURE] [--timed OTHER_CAPTURE]
                            [--only feed,x264,whole]

First a run into a stand-in for ffmpeg that keeps what it is given: the frames (yuv420p) and the
audio (s16le stereo, 44,100 Hz) in files. Then, each in paired runs (A and B in turn; medians):
  feed   the capture into a stand-in that only reads: what the feed itself costs;
  x264   the capture against ffmpeg encoding the video alone from the frames' file, with the
         capture's own settings (the yardstick);
  whole  the capture against ffmpeg encoding the video and the audio from the two files.
--vs OTHER_CAPTURE times the feed and the capture against another build's tool too (for before
and after); --timed OTHER_CAPTURE times that tool in place of this build's (an older build's
figures against ffmpeg: the frames are still recorded by this build's, whose stand-in takes the
audio too). The frames' file is large (3.7 GB for 1375 frames at 1080p60): it goes in
TMPDIR.
"""
import argparse
import os
import shlex
import shutil
import stat
import statistics
import subprocess
import sys
import tempfile
import time

STAND_IN = """#!/bin/sh
# A stand-in for ffmpeg: takes the frames on stdin and the audio on fd 3 (when open) into
# $FEED_FRAMES and $FEED_AUDIO (default /dev/null) and makes nothing else.
case "$*" in *-version*) exit 0 ;; esac
if [ -e /dev/fd/3 ]; then cat <&3 >"${FEED_AUDIO:-/dev/null}" & fi
cat >"${FEED_FRAMES:-/dev/null}"
wait
"""


def x264_args(size, fps):
    """The video encoding the capture asks of ffmpeg, without its input."""
    return ["-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p",
            "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
            "-color_range", "tv"]


def timed(cmd, env):
    """One run of cmd: its wall seconds and its CPU seconds (user + system, children included)."""
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    _, status, use = os.wait4(proc.pid, 0)
    wall = time.monotonic() - t0
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"video_feed.py: {cmd[0]} exited with status {proc.returncode}")
    return wall, use.ru_utime + use.ru_stime


def farm(a, b, runs, env=None):
    """A against B, run in turn (A B A B ...) after one warm-up each, so that a drift in the
    machine's speed moves both alike: (min, median, max) of A's and B's wall and CPU seconds and
    of A/B wall, pair by pair."""
    b = shlex.split(b)
    timed(a, env), timed(b, env)
    pairs = [(timed(a, env), timed(b, env)) for _ in range(runs)]

    def spread(values):
        values = sorted(values)
        return values[0], statistics.median(values), values[-1]

    return {"A wall s": spread(p[0][0] for p in pairs), "B wall s": spread(p[1][0] for p in pairs),
            "A/B wall": spread(p[0][0] / p[1][0] for p in pairs),
            "A cpu s": spread(p[0][1] for p in pairs), "B cpu s": spread(p[1][1] for p in pairs)}


def show(name, got):
    a, b, r = got["A wall s"], got["B wall s"], got["A/B wall"]
    print(f"{name:6} A {a[1]:7.2f} s  B {b[1]:7.2f} s  A/B {r[1]:.3f} (min {r[0]:.3f}, max "
          f"{r[2]:.3f})  cpu A {got['A cpu s'][1]:.1f} s, B {got['B cpu s'][1]:.1f} s")
    sys.stdout.flush()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("build")
    p.add_argument("--size", default="1920x1080")
    p.add_argument("--fps", type=int, default=60)
    p.add_argument("--start-row", default="13")
    p.add_argument("--frames", type=int, default=1375)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--vs", help="another build's zentrovia-capture, timed against this one")
    p.add_argument("--timed", help="another build's zentrovia-capture, timed in place of this one")
    p.add_argument("--only", default="feed,x264,whole")
    o = p.parse_args()
    cap = os.path.abspath(os.path.join(o.build, "zentrovia-capture"))
    run = ["--start-row", o.start_row, "--frames", str(o.frames), "--size", o.size,
           "--fps", str(o.fps)]
    only = o.only.split(",")
    with tempfile.TemporaryDirectory(prefix="video-feed-") as tmp:
        bin_dir = os.path.join(tmp, "bin")
        os.mkdir(bin_dir)
        stand_in = os.path.join(bin_dir, "ffmpeg")
        with open(stand_in, "w") as f:
            f.write(STAND_IN)
        os.chmod(stand_in, os.stat(stand_in).st_mode | stat.S_IEXEC)
        frames, audio = os.path.join(tmp, "frames.yuv"), os.path.join(tmp, "audio.raw")
        out = os.path.join(tmp, "capture.mp4")
        fed = dict(os.environ, PATH=bin_dir + ":" + os.environ["PATH"])
        print(f"{o.size} at {o.fps} fps, row {o.start_row}, {o.frames} frames; "
              f"{o.runs} paired runs, medians")
        if "feed" in only:
            b = o.vs if o.vs else "true"
            show("feed", farm([cap] + run + ["--video", out], " ".join([b] + run + [
                "--video", out]) if o.vs else b, o.runs, fed))
        if "x264" not in only and "whole" not in only:
            return
        subprocess.run([cap] + run + ["--video", out], check=True, stdout=subprocess.DEVNULL,
                       env=dict(fed, FEED_FRAMES=frames, FEED_AUDIO=audio))
        print(f"frames {os.path.getsize(frames) / 1e9:.2f} GB, audio "
              f"{os.path.getsize(audio) / 1e6:.1f} MB")
        video_in = ["-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", o.size, "-r", str(o.fps),
                    "-i", "file:" + frames]
        audio_in = ["-f", "s16le", "-ar", "44100", "-ac", "2", "-i", "file:" + audio]
        ffmpeg = ["ffmpeg", "-loglevel", "error", "-y"]
        capture = [os.path.abspath(o.timed) if o.timed else cap] + run + ["--video", out]
        if o.vs:
            show("vs", farm(capture, " ".join([o.vs] + run + ["--video", out]), o.runs))
        if "x264" in only:
            alone = ffmpeg + video_in + x264_args(o.size, o.fps) + [
                "file:" + os.path.join(tmp, "alone.mp4")]
            show("x264", farm(capture, " ".join(alone), o.runs))
        if "whole" in only:
            whole = ffmpeg + video_in + audio_in + ["-map", "0:v", "-map", "1:a"] + x264_args(
                o.size, o.fps) + ["-c:a", "aac", "-b:a", "192k", "-shortest", "-movflags",
                                  "+faststart", "file:" + os.path.join(tmp, "whole.mp4")]
            show("whole", farm(capture, " ".join(whole), o.runs))


if __name__ == "__main__":
    main()
