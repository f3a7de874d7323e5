#!/usr/bin/env python3
"""Serves the site on 127.0.0.1, each file compressed when the browser takes it so.

usage: serve.py SITE [PORT]   (PORT 0, the default, is a free one; the port is printed)

A file with a precompressed copy beside it (NAME.br, NAME.gz, made by make web) is
answered with the copy the request's Accept-Encoding allows, brotli first.
"""
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    encodings = (("br", ".br"), ("gzip", ".gz"))

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, suffix in self.encodings:
            if encoding in accepted and os.path.isfile(path + suffix) and os.path.isfile(path):
                f = open(path + suffix, "rb")
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", encoding)
                self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return f
        return super().send_head()

    def log_message(self, *args):
        pass


def main():
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    handler = lambda *a, **k: Handler(*a, directory=site, **k)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"serving {site} on port {server.server_address[1]}", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
