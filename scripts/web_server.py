#!/usr/bin/env python3
"""web_server.py -- serves the browser build (build/web) on 127.0.0.1, standard library only.

Only the page's own files are served. By default every response carries the cross-origin
isolation headers the page needs for WebAssembly threads; --no-isolation leaves them out (a
static host's serving), --no-shim withholds the service worker as well (the tests' case of a
page that cannot be helped). Files carry a validator (ETag, Last-Modified) so that browsers
cache them and ask again cheaply; the module goes gzip-compressed to a client that accepts
it. Idle connections close after a while and at most a fixed number are served at once.
Prints the address, then serves until stopped.

    web_server.py DIR [--port N] [--no-isolation] [--no-shim] [--idle-timeout S]
"""
import argparse
import email.utils
import errno
import gzip
import http.server
import os
import sys
import threading

FILES = {
    "/": "index.html",
    "/index.html": "index.html",
    "/zentrovia.js": "zentrovia.js",
    "/zentrovia.wasm": "zentrovia.wasm",
    "/zentrovia.worker.js": "zentrovia.worker.js",
    "/zentrovia-isolate.js": "zentrovia-isolate.js",
}
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".wasm": "application/wasm"}
COMPRESSED = {".wasm", ".js"}  # sent gzip-compressed to clients that take it
ISOLATION = {"Cross-Origin-Opener-Policy": "same-origin",
             "Cross-Origin-Embedder-Policy": "require-corp",
             "Cross-Origin-Resource-Policy": "same-origin"}
IDLE_TIMEOUT_S = 15  # a connection that sends nothing for this long is closed
MAX_CONNECTIONS = 32  # served at once; more wait until one ends


class Files:
    """The files' bytes, compressed forms and validators, read again when a file changes."""

    def __init__(self, root):
        self.root, self.cache, self.lock = root, {}, threading.Lock()

    def get(self, name):
        path = os.path.join(self.root, name)
        try:
            st = os.stat(path)
        except OSError:
            return None
        key = (st.st_mtime_ns, st.st_size)
        with self.lock:
            entry = self.cache.get(name)
            if entry is None or entry["key"] != key:
                with open(path, "rb") as f:
                    data = f.read()
                entry = {"key": key, "data": data, "gzip": None,
                         "etag": f'"{st.st_mtime_ns:x}-{st.st_size:x}"',
                         "modified": email.utils.formatdate(st.st_mtime, usegmt=True),
                         "mtime": int(st.st_mtime)}
                if os.path.splitext(name)[1] in COMPRESSED:
                    entry["gzip"] = gzip.compress(data, 9, mtime=0)
                self.cache[name] = entry
            return entry


def not_modified(headers, entry, etag):
    """Whether the client's copy is current (If-None-Match first, else If-Modified-Since)."""
    match = headers.get("If-None-Match")
    if match is not None:
        tags = [t.strip() for t in match.split(",")]
        return "*" in tags or etag in tags or etag.replace('"', 'W/"', 1) in tags
    since = headers.get("If-Modified-Since")
    if since:
        try:
            return int(email.utils.parsedate_to_datetime(since).timestamp()) >= entry["mtime"]
        except (TypeError, ValueError, OverflowError):
            return False
    return False


def handler(files, isolation, shim, idle_timeout):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"  # keep-alive, bounded by the idle timeout
        timeout = idle_timeout

        def send_response(self, code, message=None):
            # As the base class, without the Server header (it names the Python version).
            self.log_request(code)
            self.send_response_only(code, message)
            self.send_header("Date", self.date_time_string())

        def do_GET(self, body=True):
            name = FILES.get(self.path.split("?", 1)[0])
            if name == "zentrovia-isolate.js" and not shim:
                name = None
            entry = files.get(name) if name else None
            if entry is None:
                self.send_error(404)
                return
            encodings = self.headers.get("Accept-Encoding", "")
            packed = entry["gzip"] is not None and "gzip" in [
                e.split(";")[0].strip() for e in encodings.split(",")]
            data = entry["gzip"] if packed else entry["data"]
            etag = entry["etag"][:-1] + '-gz"' if packed else entry["etag"]
            fresh = not_modified(self.headers, entry, etag)
            self.send_response(304 if fresh else 200)
            if not fresh:
                self.send_header("Content-Type", TYPES[os.path.splitext(name)[1]])
                self.send_header("Content-Length", str(len(data)))
                if packed:
                    self.send_header("Content-Encoding", "gzip")
                    # The page's progress line counts the unpacked bytes.
                    self.send_header("Zentrovia-Unpacked-Length", str(len(entry["data"])))
            if entry["gzip"] is not None:
                self.send_header("Vary", "Accept-Encoding")
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", entry["modified"])
            self.send_header("Cache-Control", "no-cache")
            if isolation:
                for k, v in ISOLATION.items():
                    self.send_header(k, v)
            self.end_headers()
            if body and not fresh:
                self.wfile.write(data)

        def do_HEAD(self):
            self.do_GET(body=False)

        def log_message(self, *args):
            pass

    return Handler


class Server(http.server.ThreadingHTTPServer):
    """A thread per connection, at most MAX_CONNECTIONS of them; more wait to be accepted."""
    request_queue_size = 128

    def __init__(self, *args):
        self.slots = threading.BoundedSemaphore(MAX_CONNECTIONS)
        super().__init__(*args)

    def process_request(self, request, client_address):
        self.slots.acquire()
        try:
            super().process_request(request, client_address)
        except BaseException:
            self.slots.release()
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()


def main():
    p = argparse.ArgumentParser(description="Serve the browser build on 127.0.0.1.")
    p.add_argument("dir")
    p.add_argument("--port", type=int, default=8070)
    p.add_argument("--no-isolation", action="store_true")
    p.add_argument("--no-shim", action="store_true")
    p.add_argument("--idle-timeout", type=float, default=IDLE_TIMEOUT_S)
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "zentrovia.wasm")):
        sys.exit(f"web_server: no browser build in {a.dir} (cmake --preset web && cmake --build --preset web)")
    try:
        server = Server(("127.0.0.1", a.port), handler(Files(a.dir), not a.no_isolation, not a.no_shim, a.idle_timeout))
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            sys.exit(f"web_server: port {a.port} is already in use; choose another with --port N")
        sys.exit(f"web_server: cannot listen on 127.0.0.1:{a.port} ({e.strerror})")
    server.daemon_threads = True
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
