#!/usr/bin/env python3
"""web_server.py -- serves the browser build (build/web) on 127.0.0.1, standard library only.

Only the page's own files are served. By default every response carries the cross-origin
isolation headers the page needs for WebAssembly threads; --no-isolation leaves them out (a
static host's serving), --no-shim withholds the service worker as well (the tests' case of a
page that cannot be helped). Prints the address, then serves until stopped.

    web_server.py DIR [--port N] [--no-isolation] [--no-shim]
"""
import argparse
import http.server
import os
import sys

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
ISOLATION = {"Cross-Origin-Opener-Policy": "same-origin",
             "Cross-Origin-Embedder-Policy": "require-corp",
             "Cross-Origin-Resource-Policy": "same-origin"}


def handler(root, isolation, shim):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self, body=True):
            name = FILES.get(self.path.split("?", 1)[0])
            if name == "zentrovia-isolate.js" and not shim:
                name = None
            path = os.path.join(root, name) if name else None
            if not path or not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES[os.path.splitext(name)[1]])
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-cache")
            if isolation:
                for k, v in ISOLATION.items():
                    self.send_header(k, v)
            self.end_headers()
            if body:
                self.wfile.write(data)

        def do_HEAD(self):
            self.do_GET(body=False)

        def log_message(self, *args):
            pass

    return Handler


def main():
    p = argparse.ArgumentParser(description="Serve the browser build on 127.0.0.1.")
    p.add_argument("dir")
    p.add_argument("--port", type=int, default=8070)
    p.add_argument("--no-isolation", action="store_true")
    p.add_argument("--no-shim", action="store_true")
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "zentrovia.wasm")):
        sys.exit(f"web_server: no browser build in {a.dir} (cmake --preset web && cmake --build --preset web)")
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", a.port), handler(a.dir, not a.no_isolation, not a.no_shim))
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
