#!/usr/bin/env python3
"""The demo service as the run command and a download manager meet it: its
answers point at itself, and it serves each known sound's file with a
length, a strong ETag and ranges."""
import http.client
import json
import pathlib
import subprocess
import sys
import unittest

SERVICE = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "demo-service.py"


class DemoServiceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.service = subprocess.Popen([sys.executable, str(SERVICE), "0"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                       text=True)
        first_line = cls.service.stdout.readline()
        cls.port = int(first_line.split("127.0.0.1:")[1].split("/")[0])

    @classmethod
    def tearDownClass(cls):
        cls.service.kill()
        cls.service.wait()

    def get(self, path, headers=None, method="GET"):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request(method, path, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def source_of(self, number):
        status, _, body = self.get(f"/sound/info?sound_id={number}")
        self.assertEqual(status, 200)
        self.assertIn(b'\\/', body, "slashes escaped as the real service does")
        return json.loads(body.decode("gbk"))["source"]

    def file_path(self, number):
        prefix = f"http://127.0.0.1:{self.port}/"
        source = self.source_of(number)
        self.assertTrue(source.startswith(prefix), source)
        return "/" + source[len(prefix):]

    def test_each_known_sound_is_served_whole_from_its_address(self):
        for number in ("731685", "100001"):
            with self.subTest(number):
                status, headers, body = self.get(self.file_path(number))
                self.assertEqual(status, 200)
                self.assertEqual(int(headers["Content-Length"]), len(body))
                self.assertGreater(len(body), 100_000)
                self.assertEqual(headers["Accept-Ranges"], "bytes")
                self.assertRegex(headers["ETag"], r'^"[^"]+"$')
                self.assertEqual(headers["Content-Type"], "audio/mpeg")
                again = self.get(self.file_path(number))
                self.assertEqual(again[2], body, "the same bytes on every request")
                self.assertEqual(again[1]["ETag"], headers["ETag"])

    def test_the_two_files_differ(self):
        first = self.get(self.file_path("731685"))
        second = self.get(self.file_path("100001"))
        self.assertNotEqual(first[1]["ETag"], second[1]["ETag"])
        self.assertNotEqual(first[2][:4096], second[2][:4096])

    def test_ranges(self):
        path = self.file_path("731685")
        _, headers, whole = self.get(path)
        size, etag = len(whole), headers["ETag"]
        # (name, request headers, status, the part of the file answered or
        # None for no body, Content-Range)
        cases = [
            ("FromAByteOn", {"Range": "bytes=1000-"}, 206, whole[1000:],
             f"bytes 1000-{size - 1}/{size}"),
            ("FirstTen", {"Range": "bytes=0-9"}, 206, whole[:10], f"bytes 0-9/{size}"),
            ("LastByteOnly", {"Range": f"bytes={size - 1}-"}, 206, whole[-1:],
             f"bytes {size - 1}-{size - 1}/{size}"),
            ("EndPastTheFile", {"Range": f"bytes=10-{size + 50}"}, 206, whole[10:],
             f"bytes 10-{size - 1}/{size}"),
            ("Suffix", {"Range": "bytes=-10"}, 206, whole[-10:],
             f"bytes {size - 10}-{size - 1}/{size}"),
            ("StartAtTheEnd", {"Range": f"bytes={size}-"}, 416, b"", f"bytes */{size}"),
            ("StartPastTheEnd", {"Range": f"bytes={size + 7}-"}, 416, b"", f"bytes */{size}"),
            ("IfRangeSameFile", {"Range": "bytes=500-", "If-Range": etag}, 206, whole[500:],
             f"bytes 500-{size - 1}/{size}"),
            ("IfRangeOtherFile", {"Range": "bytes=500-", "If-Range": '"other"'}, 200, whole,
             None),
            ("Backwards", {"Range": "bytes=9-2"}, 200, whole, None),
            ("NotBytes", {"Range": "pages=1-2"}, 200, whole, None),
        ]
        for name, request, status, part, content_range in cases:
            with self.subTest(name):
                got_status, got_headers, body = self.get(path, request)
                self.assertEqual(got_status, status)
                self.assertEqual(body, part)
                self.assertEqual(int(got_headers["Content-Length"]), len(part))
                self.assertEqual(got_headers.get("Content-Range"), content_range)

    def test_head_tells_the_length_without_the_body(self):
        path = self.file_path("100001")
        _, _, whole = self.get(path)
        status, headers, body = self.get(path, method="HEAD")
        self.assertEqual(status, 200)
        self.assertEqual(int(headers["Content-Length"]), len(whole))
        self.assertEqual(body, b"")

    def test_what_it_does_not_know(self):
        # (name, path, status, a byte string the body holds)
        cases = [
            ("UnknownSound", "/sound/info?sound_id=42", 200, b'"code": 404'),
            ("OtherNameOfAKnownSound", "/sounds/731685/other.mp3", 404, b"Not Found"),
            ("FileOfAnUnknownSound", "/sounds/42/night-rain.mp3", 404, b"Not Found"),
            ("OtherPath", "/", 404, b"Not Found"),
        ]
        for name, path, status, held in cases:
            with self.subTest(name):
                got_status, _, body = self.get(path)
                self.assertEqual(got_status, status)
                self.assertIn(held, body)


if __name__ == "__main__":
    unittest.main()
