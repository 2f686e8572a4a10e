"""bidi.py -- headless Firefox driven over WebDriver BiDi (python3-websocket), with the same
calls as cdp.Browser (open, eval, wait, click, key), for the benchmarks' Firefox figures.

    with Firefox(1280, 800) as b:
        b.open(url)
        b.wait("zv.state === 'ready'")
"""
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

from cdp import close_browser

# WebDriver's codes for the keys the page takes.
KEYS = {"Escape": "\ue00c", "F11": "\ue03b"}
# A quiet profile: no first-run pages, updates or reports; sound may start without a gesture.
PREFS = {
    "browser.shell.checkDefaultBrowser": False, "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False, "toolkit.telemetry.enabled": False,
    "app.update.enabled": False, "browser.aboutwelcome.enabled": False,
    "media.autoplay.default": 0, "media.autoplay.block-webaudio": False,
}


def firefox_path():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    return None


def value(remote):
    """A BiDi RemoteValue as Python data."""
    kind = remote.get("type")
    if kind in ("undefined", "null"):
        return None
    if kind == "array":
        return [value(v) for v in remote.get("value", [])]
    if kind == "object":
        return {k: value(v) for k, v in remote.get("value", [])}
    if kind == "number" and isinstance(remote.get("value"), str):
        return float(remote["value"].replace("Infinity", "inf"))
    return remote.get("value")


class Firefox:
    """One headless Firefox with a fresh profile, and its first tab."""

    def __init__(self, width=1280, height=800):
        self.width, self.height = width, height
        self.next_id = 0

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="zv-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for k, v in PREFS.items():
                f.write(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n")
        self.process = subprocess.Popen(
            [firefox_path(), "--headless", "--no-remote", "--profile", self.profile,
             "--remote-debugging-port", "0", f"--width={self.width}", f"--height={self.height}",
             "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        address = None
        end = time.monotonic() + 60
        while address is None and time.monotonic() < end:
            line = self.process.stderr.readline()
            if not line:
                break
            m = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
            if m:
                address = m.group(1)
        if address is None:
            raise RuntimeError("Firefox did not start its WebDriver BiDi server")
        # Keep reading its messages, so that a full pipe never stalls it.
        threading.Thread(target=self.process.stderr.read, daemon=True).start()
        self.ws = websocket.create_connection(address + "/session", timeout=60, suppress_origin=True)
        self.call("session.new", capabilities={})
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        self.call("browsingContext.setViewport", context=self.context,
                  viewport={"width": self.width, "height": self.height})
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
                if message.get("type") == "error":
                    raise RuntimeError(f"{method}: {message.get('error')}: {message.get('message')}")
                return message.get("result", {})

    def eval(self, expression):
        r = self.call("script.evaluate", expression=expression, awaitPromise=True,
                      target={"context": self.context}, resultOwnership="none",
                      serializationOptions={"maxObjectDepth": 8})
        if r.get("type") == "exception":
            raise RuntimeError(f"{expression}: {r['exceptionDetails'].get('text')}")
        return value(r["result"])

    def open(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="none")

    def wait(self, condition, timeout=60):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                if self.eval(f"(() => {{ try {{ return !!({condition}); }} catch (e) {{ return false; }} }})()"):
                    return
            except RuntimeError:
                pass
            time.sleep(0.05)
        raise TimeoutError(f"{condition} not true after {timeout} s")

    def click(self, selector):
        box = self.eval(f"(() => {{ const r = document.querySelector('{selector}').getBoundingClientRect();"
                        f" return [r.left + r.width / 2, r.top + r.height / 2]; }})()")
        self.call("input.performActions", context=self.context, actions=[{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": int(box[0]), "y": int(box[1])},
                        {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])

    def key(self, key, code=None, key_code=None):
        k = KEYS.get(key, key)
        self.call("input.performActions", context=self.context, actions=[{
            "type": "key", "id": "keyboard",
            "actions": [{"type": "keyDown", "value": k}, {"type": "keyUp", "value": k}]}])
