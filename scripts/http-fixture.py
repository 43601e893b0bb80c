#!/usr/bin/env python3
"""A printer's web server for tests: answers GET / as told and records every request.

usage: http-fixture.py --bind ADDRESS [--port 80] --root ANSWER [--log FILE] [--ready FILE]

ANSWER for "/":
  200 | 401 | 403 | 404 | 500   that status with a short page
  200-stream                    200 and then a body that never ends
  200-endless-head              200 and then header lines that never end, one every 0.1 s
  200-huge-head                 200 and then one header line of 200 KB
  302:/PATH                     a redirect to /PATH on the same server
  302-abs:/PATH                 the same with an absolute http://ADDRESS/PATH location
"/ok" answers 200, every other path 404.

Each request is appended to FILE before the answer goes out: its request line, then its header
lines in the order they arrived, then an empty line. FILE given to --ready is written once the
socket listens.
"""

import argparse
import http.server
import socketserver
import sys
import time


def make_handler(args):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *a):
            pass

        def record(self):
            if not args.log:
                return
            lines = [self.requestline]
            lines += ["%s: %s" % (k, v) for k, v in self.headers.items()]
            with open(args.log, "a", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n\n")

        def page(self, status, extra=None):
            body = ("<html><body>%d</body></html>\n" % status).encode()
            self.send_response(status)
            for k, v in (extra or {}).items():
                self.send_header(k, v)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            self.record()
            if self.path == "/ok":
                return self.page(200)
            if self.path != "/":
                return self.page(404)
            answer = args.root
            if answer == "200-stream":
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.end_headers()
                try:
                    while True:
                        self.wfile.write(b"x" * 65536)
                        self.wfile.flush()
                        time.sleep(0.01)
                except OSError:
                    return
            if answer == "200-endless-head":
                self.wfile.write(b"HTTP/1.1 200 OK\r\n")
                try:
                    n = 0
                    while True:
                        self.wfile.write(b"X-Line-%d: more\r\n" % n)
                        self.wfile.flush()
                        n += 1
                        time.sleep(0.1)
                except OSError:
                    return
            if answer == "200-huge-head":
                try:
                    self.wfile.write(b"HTTP/1.1 200 OK\r\nX-Filler: " + b"a" * 204800 + b"\r\n\r\n")
                    self.wfile.flush()
                except OSError:
                    pass  # the client gave up on the head, as it should
                self.close_connection = True
                return
            if answer.startswith("302:"):
                return self.page(302, {"Location": answer[4:]})
            if answer.startswith("302-abs:"):
                location = "http://%s:%d%s" % (args.bind, args.port, answer[8:])
                return self.page(302, {"Location": location})
            return self.page(int(answer))

        def do_HEAD(self):
            self.record()
            self.page(405)

    return Handler


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # clients that hang up early are part of the tests


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bind", required=True)
    p.add_argument("--port", type=int, default=80)
    p.add_argument("--root", required=True)
    p.add_argument("--log")
    p.add_argument("--ready")
    args = p.parse_args()
    server = Server((args.bind, args.port), make_handler(args))
    if args.ready:
        with open(args.ready, "w", encoding="utf-8") as f:
            f.write("ready\n")
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
