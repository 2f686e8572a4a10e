#!/usr/bin/python3
"""browser_test.py -- the page in headless Chromium, served by scripts/web_server.py.

  virtual clock   the page's 640x400 image after a fixed number of 70 Hz frames hashes to
                  the native capture's image_hash of that frame (rows 0, 1, 4 and 15), and the
                  page's scaled picture at 1280x800 (a screenshot) is within 2 per channel of
                  the native software presenter's PNG of the same frame;
  real time       19 s from the logo on: the worklet consumed >= 95 % of the sample frames
                  due in the last 15 s, with no underrun; across the song change after the logo the picture shows
                  what the native capture shows at the music position heard then (within 2
                  frames, before and after the change); F toggles full-screen both ways
                  without ending the demo, and Escape ends it (exit code 0);
  screens         at 320x320, 667x340 and 390x844 (a phone, by touch) and 1280x800 (a mouse)
                  the start screen is no wider than the viewport and its Play button can be
                  scrolled to and tapped; while it plays, a tap or a mouse move shows Stop and
                  Full-screen, they hide again after 2 s, and Stop ends the demo;
  play again      after the end, "Play again" plays at once from the module already loaded
                  (the same frame as the first time; the module downloaded once);
  full-screen     leaving full-screen by the browser's own hand (Escape there) ends the demo;
  serving         where it cannot run (no headers and the service worker refused, plain http
                  on an address other than localhost, no WebAssembly threads) the page says
                  which in one sentence and offers no Play; with the service worker it
                  isolates itself and plays exactly (the static host's way), also after a
                  hard reload.

Skipped (77) without the web build, Chromium or python3-websocket.
    browser_test.py BUILD SOURCE   (BUILD: the native release tree; SOURCE/build/web the web one)
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
SKIP = 77

# (page's start parameter, the capture's start row, 70 Hz frame, the row it shows)
FRAMES = [("", 0, 3000, 0), ("", 0, 6608, 1), ("", 0, 7737, 4), ("4", 15, 1500, 15)]
SCALED = ("4", 15, 1500, 1280, 800)  # the scaled picture: start, row, frame, canvas size
REAL_TIME_S = 15
SONG_CHANGE_S = 4
# The real-time run: from the logo (page start 2, row 3; song 0) into the polyhedra (row 4,
# song 1, first shown at native frame 162); its frames up to SYNC_FRAMES are compared.
SYNC_START, SYNC_ROW, SYNC_FRAMES = "2", 3, 1300


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def native_frame(capture, start_row, frame, tmp):
    """(part_row, image_hash) of the native capture's frame."""
    tsv = os.path.join(tmp, "t.tsv")
    subprocess.run([capture, "--start-row", str(start_row), "--frames", str(frame + 1),
                    "--timeline", tsv], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    for line in open(tsv):
        cols = line.rstrip("\n").split("\t")
        if cols[0] == str(frame):
            return int(cols[2]), cols[12]
    fail(f"the native capture has no frame {frame}")


def virtual_page(b, url, start, frame):
    """Opens the page in the virtual clock, presses Play, waits until frame is on the canvas."""
    b.open(f"{url}?clock=virtual&frame={frame}" + (f"&start={start}" if start else ""))
    b.wait("zv.state === 'ready'", 60)
    b.click("#play")
    b.wait(f"zv.shownFrame === {frame} && zv.state === 'ended'", 120)


def test_virtual_clock(url, capture, tmp):
    from cdp import Browser
    import png
    with Browser(1280, 800) as b:
        for start, row, frame, want_row in FRAMES:
            got_row, want = native_frame(capture, row, frame, tmp)
            if got_row != want_row:
                fail(f"native frame {frame} from row {row} shows row {got_row}, not {want_row}")
            virtual_page(b, url, start, frame)
            got = b.eval("zv.imageHash()")
            if got != want:
                fail(f"row {want_row}, frame {frame}: canvas image {got}, native {want}")
            print(f"virtual clock: row {want_row} frame {frame}: {got} as native")

        start, row, frame, width, height = SCALED
        pngs = os.path.join(tmp, "png")
        subprocess.run([capture, "--start-row", str(row), "--frames", str(frame + 1), "--png", pngs,
                        "--png-frames", str(frame), "--size", f"{width}x{height}"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        w, h, want = png.read_rgb(os.path.join(pngs, f"frame_{frame:06d}.png"))
        virtual_page(b, url, start, frame)
        b.eval("document.getElementById('start').hidden = true")  # the end's box over it
        time.sleep(0.2)
        gw, gh, got = b.screenshot()
        if (gw, gh) != (w, h):
            fail(f"the page is {gw}x{gh}, not {w}x{h}")
        worst = max(abs(g - n) for g, n in zip(got, want))
        if worst > 2:
            open(os.path.join(os.environ.get("ZV_KEEP", tmp), "page.rgb"), "wb").write(got)
            fail(f"the {w}x{h} page differs from the software presenter by up to {worst}")
        print(f"virtual clock: the {w}x{h} page within {worst} of the software presenter")


def test_real_time(url, capture, tmp):
    from cdp import Browser
    from heard import native_pictures, sync_offsets
    native = native_pictures(capture, SYNC_ROW, SYNC_FRAMES, os.path.join(tmp, "sync.tsv"), (0, 1))
    change = min(v[0] for v in native.values() if v[2] == 1)
    with Browser(1280, 800) as b:
        b.open(f"{url}?start={SYNC_START}")
        b.wait("zv.state === 'ready'", 60)
        b.eval("zv.trace = true")
        b.click("#play")
        b.wait("zv.audio() && zv.audio().consumed > 0", 30)
        time.sleep(SONG_CHANGE_S)  # the consumer's count starts again with the new song
        a0, t0, h0 = b.eval("zv.audio()"), time.monotonic(), b.eval("zv.canvasHash()")
        time.sleep(REAL_TIME_S)
        a1, t1, h1 = b.eval("zv.audio()"), time.monotonic(), b.eval("zv.canvasHash()")
        traced, heard = b.eval("zv.traced"), b.eval("zv.heard()")
        share = (a1["consumed"] - a0["consumed"]) / ((t1 - t0) * 44100)
        if a1["context"] != "running" or a1["substitute"]:
            fail(f"the audio context is {a1['context']} (substitute {a1['substitute']})")
        if share < 0.95:
            fail(f"the worklet consumed {100 * share:.1f} % of the frames due")
        if a1["underruns"] != 0:
            fail(f"{a1['underruns']} underruns")
        if h0 == h1:
            fail("the canvas did not change")
        print(f"real time: {100 * share:.1f} % of {t1 - t0:.1f} s consumed, 0 underruns, canvas changed")

        offsets = sync_offsets(traced, heard, native)
        for side, part in (("before", [o for f, o in offsets if f < change]),
                           ("after", [o for f, o in offsets if f >= change])):
            if len(part) < 20:
                fail(f"{side} the song change only {len(part)} pictures could be placed")
            mean = sum(part) / len(part)
            # One tick (1.4 frames) of the position's rounding comes on top of each picture's.
            if abs(mean) > 2 or max(abs(o) for o in part) > 2 + 1.4:
                fail(f"{side} the song change the picture leads the sound by {mean:+.2f} frames "
                     f"(from {min(part):+.2f} to {max(part):+.2f})")
            print(f"real time: {side} the song change the picture leads the sound by {mean:+.2f} "
                  f"frames ({len(part)} pictures, {min(part):+.2f} to {max(part):+.2f})")

        b.key("f", "KeyF", 70)
        b.wait("document.fullscreenElement !== null", 10)
        b.key("f", "KeyF", 70)
        b.wait("document.fullscreenElement === null", 10)
        time.sleep(0.5)
        if b.eval("zv.state") != "playing":
            fail("toggling full-screen ended the demo")
        b.key("Escape", "Escape", 27)
        b.wait("zv.state === 'ended'", 15)
        if b.eval("zv.exitCode") != 0 or b.eval("Atomics.load(zv.shared, 57)") != 1:
            fail(f"Escape ended with {b.eval('zv.exitCode')}")
        print("real time: F toggled full-screen both ways; Escape ended the demo (exit 0)")


# (width, height, a phone's touch screen)
SCREENS = [(320, 320, True), (667, 340, True), (390, 844, True), (1280, 800, False)]


def test_screens(url):
    from cdp import Browser
    rect = "(s => {{ const r = document.querySelector(s).getBoundingClientRect();" \
           " return [r.left, r.top, r.right, r.bottom]; }})('{}')"
    for width, height, touch in SCREENS:
        with Browser(width, height, mobile=touch) as b:
            b.open(url + "?clock=virtual&start=5")  # the end scroller runs until stopped
            b.wait("zv.state === 'ready'", 60)
            wide = b.eval("[document.documentElement.scrollWidth, innerWidth]")
            box, title = b.eval(rect.format("#start .box")), b.eval(rect.format("h1"))
            if wide[0] > wide[1] or box[0] < 0 or box[2] > width or title[0] < 0 or title[2] > width:
                fail(f"{width}x{height}: the page is {wide[0]} wide, the box {box}, the title {title}")
            # A finger (or the wheel) scrolls until Play is in sight.
            for _ in range(20):
                left, top, right, bottom = b.eval(rect.format("#play"))
                if bottom <= height:
                    break
                if touch:
                    b.swipe(width // 2, height * 3 // 4, height // 4)
                else:
                    b.wheel(width // 2, height // 2, 120)
                time.sleep(0.3)
            x, y = (left + right) / 2, (top + bottom) / 2
            if bottom > height or b.eval(f"document.elementFromPoint({x}, {y}).id") != "play":
                fail(f"{width}x{height}: Play cannot be reached (at {top:.0f}-{bottom:.0f})")
            if touch:
                b.tap(x, y)
            else:
                b.click("#play")
            b.wait("zv.state === 'playing' && zv.shownFrame > 0", 30)
            shown = "document.getElementById('controls').classList.contains('shown')"
            stop = b.eval(rect.format("#stop"))
            sx, sy = (stop[0] + stop[2]) / 2, (stop[1] + stop[3]) / 2
            if touch:
                b.tap(width // 2, height // 3)
            else:
                b.call("Input.dispatchMouseEvent", type="mouseMoved", x=width // 2, y=height // 3)
            b.wait(shown, 5)
            time.sleep(2.6)
            if b.eval(shown) or b.eval(f"document.elementFromPoint({sx}, {sy}).id") == "stop":
                fail(f"{width}x{height}: the controls still show (or take taps) after 2.6 s")
            if touch:
                b.tap(sx, sy)  # the first tap only shows them
                b.wait(shown, 5)
                if b.eval("zv.state") != "playing":
                    fail(f"{width}x{height}: a tap on the hidden controls stopped the demo")
                b.tap(sx, sy)
            else:
                b.call("Input.dispatchMouseEvent", type="mouseMoved", x=sx, y=sy)
                b.wait(shown, 5)
                b.click("#stop")
            b.wait("zv.state === 'ended'", 15)
            if b.eval("zv.exitCode") != 0:
                fail(f"{width}x{height}: Stop ended with {b.eval('zv.exitCode')}")
        print(f"screens: {width}x{height} ({'touch' if touch else 'mouse'}): fits, Play reached, "
              "the controls show and hide, Stop ends it")


def test_play_again(url, capture, tmp):
    from cdp import Browser
    start, row, frame, _ = FRAMES[-1]
    _, want = native_frame(capture, row, frame, tmp)
    with Browser(1280, 800) as b:
        virtual_page(b, url, start, frame)
        b.click("#play")  # now "Play again"
        b.wait("zv.state === 'playing'", 10)
        b.wait(f"zv.shownFrame === {frame} && zv.state === 'ended'", 120)
        got = b.eval("zv.imageHash()")
        fetched = b.eval("performance.getEntriesByType('resource')"
                         ".filter((e) => e.name.endsWith('/zentrovia.wasm')).length")
        if got != want or b.eval("zv.exitCode") != 0:
            fail(f"the second play showed {got} (native {want}), exit {b.eval('zv.exitCode')}")
        if fetched != 1:
            fail(f"the module was fetched {fetched} times")
        print("play again: the second play exact, the module fetched once")


def test_fullscreen_left_by_browser(url):
    from cdp import Browser
    with Browser(1280, 800) as b:
        b.open(url + "?clock=virtual&start=5")  # the end scroller: it runs until Escape
        b.wait("zv.state === 'ready'", 60)
        b.click("#play")
        b.wait("zv.shownFrame > 0", 30)
        b.key("F11", "F11", 122)
        b.wait("document.fullscreenElement !== null", 10)
        b.eval("document.exitFullscreen()")  # what the browser does with Escape in full-screen
        b.wait("zv.state === 'ended'", 15)
        print("full-screen: leaving it by the browser's hand ended the demo")


# Pages that cannot run, and what they must say: (server isolation, service worker, address
# host, a script run before the page's, words the message must hold).
CANNOT_RUN = [
    (False, False, "127.0.0.1", None, ["refused", "Cross-Origin-Embedder-Policy: require-corp"]),
    (True, True, "zentrovia.test", None, ["plain http", "https://"]),
    (True, True, "127.0.0.1", "delete self.SharedArrayBuffer;", ["no WebAssembly threads"]),
]


def test_serving(build, capture, tmp):
    from cdp import Browser, Server
    for isolation, shim, host, before, words in CANNOT_RUN:
        with Server(build, isolation=isolation, shim=shim) as url, \
                Browser(args=["--host-resolver-rules=MAP zentrovia.test 127.0.0.1"]) as b:
            if before:
                b.call("Page.addScriptToEvaluateOnNewDocument", source=before)
            b.open(url.replace("127.0.0.1", host))
            b.wait("zv.state === 'unsupported'", 30)
            text = b.eval("document.getElementById('line').textContent")
            buttons = b.eval("['play', 'fullscreen'].filter((id) => !document.getElementById(id).hidden)")
            if any(w not in text for w in words) or buttons:
                fail(f"{host}, isolation {isolation}, worker {shim}: the page says {text!r} "
                     f"with {buttons} shown")
            print(f"serving: {text}")
    start, row, frame, _ = FRAMES[0]
    _, want = native_frame(capture, row, frame, tmp)
    with Server(build, isolation=False, shim=True) as url, Browser() as b:
        virtual_page(b, url, start, frame)
        if not b.eval("self.crossOriginIsolated") or b.eval("zv.imageHash()") != want:
            fail("with the service worker the page is not isolated or not exact")
        print("serving: without the headers the service worker isolates the page; exact")
        for _ in range(2):  # a hard reload passes the worker by; the page goes through it again
            b.call("Page.reload", ignoreCache=True)
            time.sleep(0.5)
            b.wait("zv.state === 'ready' && self.crossOriginIsolated", 30)
        print("serving: after two hard reloads the page is isolated and ready again")


def main():
    build, source = sys.argv[1], sys.argv[2]
    web = os.path.join(source, "build", "web")
    capture = os.path.join(build, "zentrovia-capture")
    if not os.path.isfile(os.path.join(web, "zentrovia.wasm")):
        print(f"no web build in {web}: scripts/setup.sh web")
        return SKIP
    try:
        import websocket  # noqa: F401
    except ImportError:
        print("no python3-websocket")
        return SKIP
    from cdp import Server, chromium_path
    if not chromium_path():
        print("no chromium")
        return SKIP
    with tempfile.TemporaryDirectory() as tmp:
        with Server(web) as url:
            test_virtual_clock(url, capture, tmp)
            test_real_time(url, capture, tmp)
            test_screens(url)
            test_play_again(url, capture, tmp)
            test_fullscreen_left_by_browser(url)
        test_serving(web, capture, tmp)
    print("browser: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
