#!/usr/bin/python3
"""server_test.py -- scripts/web_server.py on its own (no browser): the port already taken, the
headers (no Server line naming Python; validators, and 304 for a current copy; gzip for a
client that takes it), and stalled clients (closed after the idle timeout, a bounded number of
threads, and a normal client still served).

Skipped (77) without the web build.
    server_test.py SOURCE   (SOURCE/build/web: the web build)
"""
import gzip
import os
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts", "web_server.py")


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def start(web, *args):
    p = subprocess.Popen([sys.executable, SERVER, web, "--port", "0", *args], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True)
    url = p.stdout.readline().strip()
    if not url.startswith("http://127.0.0.1:"):
        fail(f"the server did not start: {p.stderr.read()}")
    return p, url


def get(url, headers=None):
    """(status, headers, body) of a GET."""
    request = urllib.request.Request(url, headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=30) as r:
            return r.status, r.headers, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.headers, e.read()


def test_port_taken(web):
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        r = subprocess.run([sys.executable, SERVER, web, "--port", str(port)], capture_output=True,
                           text=True, timeout=30)
    lines = r.stderr.strip().splitlines()
    if r.returncode != 1 or len(lines) != 1 or str(port) not in lines[0] or "--port" not in lines[0]:
        fail(f"port {port} taken: exit {r.returncode}, said {r.stderr!r}")
    print(f"port taken: {lines[0]}")


def test_headers(url, web):
    wasm = open(os.path.join(web, "zentrovia.wasm"), "rb").read()
    status, h, body = get(url + "zentrovia.wasm")
    if status != 200 or body != wasm or h.get("Content-Encoding"):
        fail(f"a plain GET of the module: {status}, {len(body)} bytes, {h.get('Content-Encoding')}")
    if h.get("Server") is not None:
        fail(f"the server names itself: {h.get('Server')}")
    etag, modified = h.get("ETag"), h.get("Last-Modified")
    if not etag or not modified:
        fail(f"no validator: ETag {etag}, Last-Modified {modified}")
    # (request headers, the status wanted)
    cases = [({"If-None-Match": etag}, 304), ({"If-None-Match": '"other"'}, 200),
             ({"If-None-Match": f'"other", {etag}'}, 304), ({"If-Modified-Since": modified}, 304),
             ({"If-Modified-Since": "Thu, 01 Jan 1998 00:00:00 GMT"}, 200),
             ({"If-None-Match": '"other"', "If-Modified-Since": modified}, 200)]
    for headers, want in cases:
        status, _, body = get(url + "zentrovia.wasm", headers)
        if status != want or (want == 304 and body):
            fail(f"{headers}: {status} with {len(body)} bytes, not {want}")
    status, h, body = get(url + "zentrovia.wasm", {"Accept-Encoding": "gzip, deflate"})
    if h.get("Content-Encoding") != "gzip" or gzip.decompress(body) != wasm:
        fail(f"gzip asked for: {h.get('Content-Encoding')}, {len(body)} bytes")
    if h.get("ETag") == etag or "Accept-Encoding" not in h.get("Vary", ""):
        fail(f"the packed module shares the validator {etag} or has no Vary")
    status, _, _ = get(url + "zentrovia.wasm", {"Accept-Encoding": "gzip", "If-None-Match": h.get("ETag")})
    if status != 304:
        fail(f"the packed module's own validator gave {status}")
    status, h, _ = get(url + "favicon.ico")
    if status != 404 or h.get("Server") is not None:
        fail(f"a file outside the page: {status}, Server {h.get('Server')}")
    print(f"headers: no Server; ETag and Last-Modified answered by 304; gzip {len(wasm)} -> "
          f"{len(body)} bytes for a client that takes it")


def test_stalled_clients(web):
    p, url = start(web, "--idle-timeout", "1")
    try:
        port = int(url.rsplit(":", 1)[1].strip("/"))
        stalled = []
        for _ in range(100):  # connected, and never a byte
            s = socket.create_connection(("127.0.0.1", port))
            stalled.append(s)
        time.sleep(0.5)
        threads = int([l for l in open(f"/proc/{p.pid}/status") if l.startswith("Threads:")][0].split()[1])
        t0 = time.monotonic()
        status, _, _ = get(url)
        waited = time.monotonic() - t0
        closed = 0
        for s in stalled:
            s.settimeout(10)
            try:
                closed += s.recv(1) == b""
            except OSError:
                closed += 1
            s.close()
        if threads > 40:
            fail(f"100 stalled clients held {threads} threads")
        if status != 200 or waited > 15:
            fail(f"beside 100 stalled clients a request got {status} after {waited:.1f} s")
        if closed != len(stalled):
            fail(f"{len(stalled) - closed} stalled clients were not closed")
        print(f"stalled clients: 100 held {threads} threads, all closed; a request served in {waited:.1f} s")
    finally:
        p.terminate()
        p.wait(10)


def main():
    web = os.path.join(sys.argv[1], "build", "web")
    if not os.path.isfile(os.path.join(web, "zentrovia.wasm")):
        print(f"no web build in {web}: scripts/setup.sh web")
        return SKIP
    test_port_taken(web)
    p, url = start(web)
    try:
        test_headers(url, web)
    finally:
        p.terminate()
        p.wait(10)
    test_stalled_clients(web)
    print("server: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
