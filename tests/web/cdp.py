"""cdp.py -- headless Chromium driven over its DevTools protocol (python3-websocket), and the
page's own server (scripts/web_server.py) on 127.0.0.1, for the browser tests and benchmarks.

    with Server(build, isolation=True) as url, Browser(width, height) as b:
        b.open(url + "?clock=virtual&frame=100")
        b.wait("zv.state === 'ready'")
        b.click("#play")
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Server:
    """scripts/web_server.py on a free port; the address it prints is the context value."""

    def __init__(self, build, isolation=True, shim=True):
        self.args = [sys.executable, os.path.join(SOURCE, "scripts", "web_server.py"), build,
                     "--port", "0"]
        if not isolation:
            self.args.append("--no-isolation")
        if not shim:
            self.args.append("--no-shim")

    def __enter__(self):
        self.process = subprocess.Popen(self.args, stdout=subprocess.PIPE, text=True)
        self.url = self.process.stdout.readline().strip()
        if not self.url.startswith("http://127.0.0.1:"):
            raise RuntimeError("the server did not start")
        return self.url

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(10)


def chromium_path():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def close_browser(ws, process, profile):
    """Closes the DevTools connection, ends the browser and removes its profile folder."""
    try:
        ws.close()
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
        shutil.rmtree(profile, ignore_errors=True)


class Browser:
    """One headless Chromium with a fresh profile, and its first tab; mobile: a phone's
    viewport (the page's viewport tag applies, touch events)."""

    def __init__(self, width=1280, height=800, mobile=False, args=()):
        self.width, self.height, self.mobile, self.extra = width, height, mobile, list(args)
        self.next_id = 0

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="zv-chromium-")
        args = [chromium_path(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--autoplay-policy=no-user-gesture-required", "--mute-audio",
                f"--user-data-dir={self.profile}", "--remote-debugging-port=0",
                f"--window-size={self.width},{self.height}", *self.extra, "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to run as root inside its sandbox
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        for _ in range(300):
            if os.path.exists(port_file) and open(port_file).read().count("\n") >= 1:
                break
            time.sleep(0.05)
        port = int(open(port_file).read().split()[0])
        targets = []
        for _ in range(100):
            try:
                targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json"))
                targets = [t for t in targets if t.get("type") == "page"]
                if targets:
                    break
            except OSError:
                pass
            time.sleep(0.05)
        self.ws = websocket.create_connection(targets[0]["webSocketDebuggerUrl"], timeout=60,
                                              suppress_origin=True)
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride", width=self.width, height=self.height,
                  deviceScaleFactor=1, mobile=self.mobile)
        if self.mobile:
            self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        return self

    def __exit__(self, *exc):
        close_browser(self.ws, self.process, self.profile)

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == ident:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})

    def eval(self, expression):
        """The value of a JavaScript expression in the page (promises awaited)."""
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", url=url)

    def wait(self, condition, timeout=60):
        """Waits until the expression is true; its last value otherwise raises."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                if self.eval(f"(() => {{ try {{ return !!({condition}); }} catch (e) {{ return false; }} }})()"):
                    return
            except RuntimeError:
                pass
            time.sleep(0.05)
        raise TimeoutError(f"{condition} not true after {timeout} s "
                           f"(state {self.eval('window.zv && zv.state')})")

    def click(self, selector):
        """A real mouse click in the middle of the element (a user gesture, so audio may start)."""
        box = self.eval(f"(() => {{ const r = document.querySelector('{selector}').getBoundingClientRect();"
                        f" return [r.left + r.width / 2, r.top + r.height / 2]; }})()")
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left",
                      clickCount=1)

    def tap(self, x, y):
        """A finger's tap at (x, y) in CSS pixels."""
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def swipe(self, x, y0, y1, steps=12):
        """A finger drawn from (x, y0) to (x, y1): the page scrolls by y0 - y1."""
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y0}])
        for i in range(1, steps + 1):
            y = y0 + (y1 - y0) * i / steps
            self.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def wheel(self, x, y, dy):
        self.call("Input.dispatchMouseEvent", type="mouseWheel", x=x, y=y, deltaX=0, deltaY=dy)

    def screenshot_png(self):
        import base64
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])

    def screenshot(self):
        """The page as shown: (width, height, bytes R, G, B per pixel)."""
        import png
        return png.decode_rgb(self.screenshot_png(), "screenshot")

    def key(self, key, code, key_code):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                      windowsVirtualKeyCode=key_code)
