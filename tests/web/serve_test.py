#!/usr/bin/env python3
"""web/serve.py against hostile requests: malformed paths, folders, symbolic links out of
the site, a compressed copy that leads out, and connections that say nothing.

usage: serve_test.py [SERVE_PY]   (the repository's web/serve.py by default)
"""
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SERVE = sys.argv.pop(1) if len(sys.argv) > 1 and not sys.argv[1].startswith("-") else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "serve.py")
IDLE_SECONDS = 1


def make_tree(top):
    """A site beside a folder that must stay private; gives the site's folder."""
    site, private = os.path.join(top, "site"), os.path.join(top, "private")
    os.makedirs(os.path.join(site, "sub"))
    os.makedirs(os.path.join(site, "withindex"))
    os.makedirs(private)
    files = {
        "site/index.html": "the page",
        "site/a.txt": "plain a",
        "site/a.txt.gz": "gzip of a",
        "site/b.txt": "plain b",
        "site/sub/c.txt": "plain c",
        "site/withindex/index.html": "inner page",
        "private/secret.txt": "secret",
    }
    for name, text in files.items():
        with open(os.path.join(top, name), "w") as f:
            f.write(text)
    os.symlink(os.path.join(private, "secret.txt"), os.path.join(site, "out.txt"))
    os.symlink(private, os.path.join(site, "outdir"))
    os.symlink("a.txt", os.path.join(site, "in.txt"))
    os.symlink(os.path.join(private, "secret.txt"), os.path.join(site, "b.txt.gz"))
    return site


def request(port, raw):
    """Sends `raw` and gives the status and body (None, b"" when the server closed)."""
    with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
        s.sendall(raw)
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    m = re.match(rb"HTTP/1\.[01] (\d{3})", data)
    return (int(m.group(1)) if m else None), data.split(b"\r\n\r\n", 1)[-1]


def get(port, path, encoding=""):
    extra = f"Accept-Encoding: {encoding}\r\n" if encoding else ""
    return request(port, f"GET {path} HTTP/1.1\r\nHost: x\r\n{extra}Connection: close\r\n\r\n"
                   .encode("latin1"))


def threads(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"^Threads:\s+(\d+)", f.read(), re.M).group(1))


class Serve(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.TemporaryDirectory()
        site = make_tree(cls.top.name)
        cls.server = subprocess.Popen(
            [sys.executable, "-u", SERVE, site, "0", "--idle", str(IDLE_SECONDS)],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        cls.port = int(re.search(r"port (\d+)", cls.server.stdout.readline()).group(1))

    @classmethod
    def tearDownClass(cls):
        cls.server.kill()
        cls.server.wait()
        cls.server.stdout.close()
        cls.stderr = cls.server.stderr.read()
        cls.server.stderr.close()
        cls.top.cleanup()

    def test_requests(self):
        cases = [
            # path, Accept-Encoding, status, body (None: not looked at)
            ("/", "", 200, b"the page"),
            ("/a.txt", "", 200, b"plain a"),
            ("/a.txt?v=3", "", 200, b"plain a"),
            ("/a.txt", "gzip", 200, b"gzip of a"),
            ("/in.txt", "", 200, b"plain a"),            # a link that stays inside
            ("/%00", "", 400, None),
            ("/a.txt%00.html", "", 400, None),
            ("/%0a", "", 400, None),
            ("/%ff", "", 400, None),                      # not UTF-8
            ("a.txt", "", 400, None),                     # no leading slash
            ("/sub/", "", 404, None),                     # a folder: never listed
            ("/withindex/", "", 200, b"inner page"),
            ("/out.txt", "", 404, None),                  # a link out of the site
            ("/outdir/secret.txt", "", 404, None),        # through a linked folder
            ("/outdir/", "", 404, None),
            ("/../private/secret.txt", "", 404, None),
            ("/b.txt", "gzip", 200, b"plain b"),          # its compressed copy leads out
        ]
        for path, encoding, status, body in cases:
            with self.subTest(path=path, encoding=encoding):
                got, data = get(self.port, path, encoding)
                self.assertEqual(got, status)
                if body is not None:
                    self.assertEqual(data, body)
                self.assertNotIn(b"secret", data)
                self.assertNotIn(b"c.txt", data)

    def test_idle_connections_are_closed(self):
        idle = [socket.create_connection(("127.0.0.1", self.port), timeout=IDLE_SECONDS + 10)
                for _ in range(100)]
        try:
            # Half a request line, then nothing: as idle as no request at all.
            idle[0].sendall(b"GET /a.t")
            self.assertEqual(get(self.port, "/a.txt")[0], 200)
            for s in idle:
                self.assertEqual(s.recv(100), b"")  # closed by the server
        finally:
            for s in idle:
                s.close()
        end = time.monotonic() + 10
        while threads(self.server.pid) > 2 and time.monotonic() < end:
            time.sleep(0.1)
        self.assertLessEqual(threads(self.server.pid), 2)
        self.assertEqual(get(self.port, "/a.txt")[0], 200)


if __name__ == "__main__":
    result = unittest.main(exit=False).result
    if getattr(Serve, "stderr", ""):
        print("the server wrote on standard error:\n" + Serve.stderr, file=sys.stderr)
    sys.exit(0 if result.wasSuccessful() and not Serve.stderr else 1)
