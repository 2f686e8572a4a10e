#!/usr/bin/env python3
"""window_cpu.py -- how much CPU the window player takes in every row of the parts table, in
full-screen on a private Xvfb (1920x1080 unless ZV_SCREEN says otherwise) with SDL's dummy
sound driver, so under Mesa's software GL where no GPU is there.

  bench/window_cpu.py BUILD [--presenter cpu|gl-shader|renderer] [--rows 0-18,20]

Prints a table: for each row, the main thread's, the drawing threads' (Mesa's llvmpipe-N and
the player's own zv-present) and the whole process's CPU seconds per wall second over the
row's stretch (its first and last second left out). The rows' times come from a headless run's
timeline, which the window run follows within a few frames: both are paced by the music.
--presenter asks for a path (ZV_PRESENTER); without it the player picks its own (under Xvfb's
software GL: cpu). Row 20 (the Hidden Part) is its own run, started with U.
"""
import os
import subprocess
import sys
import tempfile
import time

HZ = os.sysconf("SC_CLK_TCK")


def row_starts(build):
    """Start time in seconds of every row in a whole headless run, and the run's end."""
    with tempfile.TemporaryDirectory() as tmp:
        tl = os.path.join(tmp, "timeline.tsv")
        subprocess.run([os.path.join(build, "zentrovia-capture"), "--timeline", tl,
                        "--stop-after-row", "18:30"], check=True, stdout=subprocess.DEVNULL)
        starts, last, end = {}, None, 0.0
        with open(tl) as f:
            next(f)
            for line in f:
                cols = line.split("\t")
                ms, row = float(cols[1]), int(cols[2])
                if row != last:
                    starts.setdefault(row, ms / 1000)
                    last = row
                end = ms / 1000
    return starts, end


def ticks(pid):
    """CPU ticks of the whole process, of its main thread, and of its drawing threads."""
    def fields(path):
        with open(path) as f:
            s = f.read()
        rest = s[s.rindex(")") + 2:].split()
        return s[s.index("(") + 1:s.rindex(")")], int(rest[11]) + int(rest[12])
    _, total = fields(f"/proc/{pid}/stat")
    main = raster = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            comm, t = fields(f"/proc/{pid}/task/{tid}/stat")
        except OSError:
            continue
        if int(tid) == pid:
            main = t
        elif comm.startswith("llvmpipe") or comm.startswith("zv-present"):
            raster += t
    return total, main, raster


def start_xvfb():
    r, w = os.pipe()
    screen = os.environ.get("ZV_SCREEN", "1920x1080x24")
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", screen, "-nolisten",
                             "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        display = f.readline().strip()
    return xvfb, ":" + display


def measure(build, args, stretches, presenter):
    """Runs the player with args; for each (name, from_s, to_s) the three figures."""
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("ZV_PRESENTER", None)
    if presenter != "default":
        env["ZV_PRESENTER"] = presenter
    demo = subprocess.Popen([os.path.join(build, "zentrovia")] + args, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    t0 = time.monotonic()
    results = []
    try:
        for name, a, b in sorted(stretches, key=lambda s: s[1]):
            time.sleep(max(0.0, t0 + a - time.monotonic()))
            ta, x = time.monotonic(), ticks(demo.pid)
            time.sleep(max(0.0, t0 + b - time.monotonic()))
            tb, y = time.monotonic(), ticks(demo.pid)
            wall = (tb - ta) * HZ
            results.append((name, *((y[i] - x[i]) / wall for i in range(3))))
            print(f"  row {name}: {results[-1][2]:.3f} main, {results[-1][3]:.3f} drawing, "
                  f"{results[-1][1]:.3f} total", file=sys.stderr, flush=True)
    finally:
        demo.kill()
        demo.wait()
        xvfb.terminate()
        xvfb.wait()
    return results


def parse_rows(text):
    rows = set()
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        rows.update(range(int(lo), int(hi or lo) + 1))
    return rows


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    presenter = "default"
    rows = parse_rows("0-18,20")
    args = sys.argv[2:]
    while args:
        if args[0] == "--presenter":
            presenter = args[1]
        elif args[0] == "--rows":
            rows = parse_rows(args[1])
        args = args[2:]
    starts, end = row_starts(build)
    stretches = []
    ordered = sorted(starts.items())
    for i, (row, start) in enumerate(ordered):
        if row not in rows or row > 18:
            continue
        stop = ordered[i + 1][1] if i + 1 < len(ordered) else end
        margin = min(1.0, (stop - start) / 4)
        stretches.append((row, start + margin, stop - margin))
    results = measure(build, ["F"], stretches, presenter) if stretches else []
    if 20 in rows:
        results += measure(build, ["U", "F"], [(20, 3.0, 28.0)], presenter)
    print(f"presenter {presenter}, screen {os.environ.get('ZV_SCREEN', '1920x1080x24')}")
    print("row  main  drawing  total  (cores)")
    for name, total, main_, raster in sorted(results):
        print(f"{name:3}  {main_:.3f}  {raster:.3f}    {total:.3f}")


if __name__ == "__main__":
    main()
