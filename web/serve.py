#!/usr/bin/env python3
"""Serves the site on 127.0.0.1, each file compressed when the browser takes it so.

usage: serve.py SITE [PORT] [--idle SECONDS]
  PORT 0, the default, is a free one; the port is printed.
  --idle  how long a connection may stay silent before it is closed (10 s).

A file with a precompressed copy beside it (NAME.br, NAME.gz, made by make web) is
answered with the copy the request's Accept-Encoding allows, brotli first. Only files
whose real path lies inside SITE are served (no symbolic link leads out), folders are
never listed, and a path that is not a plain one (a NUL, a control character, no leading
slash) is answered with 400.
"""
import argparse
import http.server
import os
import urllib.parse


def plain_path(raw):
    """Whether a request's path (before its query) is one a file may be served for."""
    if not raw.startswith("/"):
        return False
    decoded = urllib.parse.unquote(raw.split("?", 1)[0].split("#", 1)[0], errors="strict")
    return all(ch >= " " and ch != "\x7f" for ch in decoded)


class Handler(http.server.SimpleHTTPRequestHandler):
    encodings = (("br", ".br"), ("gzip", ".gz"))
    timeout = 10  # seconds of silence before a connection is closed (StreamRequestHandler)

    def inside(self, path):
        root = os.path.realpath(self.directory)
        real = os.path.realpath(path)
        return real == root or real.startswith(root + os.sep)

    def send_head(self):
        try:
            plain = plain_path(self.path)
        except UnicodeDecodeError:
            plain = False
        if not plain:
            self.send_error(400, "Bad request path")
            return None
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if not self.inside(path) or os.path.isdir(path) and not os.path.exists(
                os.path.join(path, "index.html")):
            self.send_error(404, "File not found")
            return None
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, suffix in self.encodings:
            copy = path + suffix
            if encoding in accepted and os.path.isfile(copy) and os.path.isfile(path) and self.inside(copy):
                f = open(copy, "rb")
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", encoding)
                self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return f
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404, "File not found")
        return None

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description="Serves the site on 127.0.0.1.")
    parser.add_argument("site")
    parser.add_argument("port", nargs="?", type=int, default=0)
    parser.add_argument("--idle", type=float, default=Handler.timeout)
    args = parser.parse_args()

    class SiteHandler(Handler):
        timeout = args.idle

        def __init__(self, *a, **k):
            super().__init__(*a, directory=args.site, **k)

    class Server(http.server.ThreadingHTTPServer):
        request_queue_size = 128  # connections the system holds until they are taken

    with Server(("127.0.0.1", args.port), SiteHandler) as server:
        print(f"serving {args.site} on port {server.server_address[1]}", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
