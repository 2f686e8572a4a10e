"""heard.py -- where the picture stands against the music heard, in a real-time run of the page.

The page's worklet logs every render quantum (zv.heard()), and with zv.trace set the page logs
every picture it draws with its image hash (zv.traced). A picture's hash names the native
capture's frame; the native timeline gives the music position heard at that frame; the
worklet's log gives the position heard in the tab when the picture was drawn.
"""
import bisect
import subprocess

SAMPLES_PER_TICK = {0: 882, 1: 848}  # song 0 at tempo 125, song 1 at 130


def native_pictures(capture, start_row, frames, tsv, songs):
    """image_hash -> (frame, ticks heard, song) of the native run from start_row. A picture
    shown on two or three frames in a row (a flight at 35 frames a second) stands for their
    middle; one shown longer or again later names no frame and is left out. songs: the song
    of each stretch between two song starts, in order (a start shows as the tick count going
    back)."""
    subprocess.run([capture, "--start-row", str(start_row), "--frames", str(frames),
                    "--timeline", tsv], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    shown, stretch, last_ticks = {}, 0, 0
    for line in list(open(tsv))[1:]:
        cols = line.rstrip("\n").split("\t")
        ticks = int(cols[8])
        if ticks < last_ticks:
            stretch += 1
        last_ticks = ticks
        shown.setdefault(cols[12], []).append((int(cols[0]), ticks, songs[stretch]))
    native = {}
    for image, frames_shown in shown.items():
        first, last = frames_shown[0][0], frames_shown[-1][0]
        if last - first + 1 == len(frames_shown) <= 3 and len({f[2] for f in frames_shown}) == 1:
            native[image] = ((first + last) / 2, sum(f[1] for f in frames_shown) / len(frames_shown),
                             frames_shown[0][2])
    return native


def heard_positions(heard):
    """page time (ms) -> (generation, sample frame heard then), from the worklet's log."""
    log, stamp = heard["log"], heard["stamp"]
    count, size = int(log[0]), (len(log) - 1) // 4
    quanta = sorted(log[1 + 4 * (i % size):5 + 4 * (i % size)] for i in range(max(0, count - size), count))
    times = [q[0] for q in quanta]

    def at(page_ms):
        context = stamp["contextTime"] + (page_ms - stamp["performanceTime"]) / 1000
        k = bisect.bisect_right(times, context) - 1
        if k < 0 or quanta[k][3] == 0:
            return None
        _, generation, before, taken = quanta[k]
        return int(generation), before + min(taken, (context - quanta[k][0]) * 44100)
    return at


def sync_offsets(traced, heard, native):
    """Frames by which each traced picture leads (+) or trails the music heard when it was
    drawn, against the native capture: its ticks heard at the frame the picture is, less the
    ticks heard in the tab then. Pictures the native run shows more than once are skipped."""
    at = heard_positions(heard)
    offsets = []
    for page_ms, image, *_ in traced:
        frame = native.get(image)
        got = at(page_ms)
        if frame is None or got is None:
            continue
        number, ticks, song = frame
        spt = SAMPLES_PER_TICK[song]
        heard_ticks = -(-int(got[1]) // spt)  # the newest tick record below the position
        offsets.append((number, (ticks - heard_ticks) * spt / 630))
    return offsets


