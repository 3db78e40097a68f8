#!/usr/bin/env python3
"""A small stand-in for the sound service, on loopback only, for
demonstrations and trying the tool by hand: its information endpoint and
the sounds' files, both served from here.

    demo-service.py [PORT]    (default 18080; 0 takes a free port)

The first line on standard output names the port taken; the log of
requests goes to standard error.

GET /sound/info?sound_id=N answers like the real endpoint would:
  731685  a sound with a download address (escaped slashes, as in JSON)
  100001  a sound whose title holds Chinese text
  404     the service's answer for a sound that does not exist
  any other number: that the sound does not exist too.
Each known sound's download address points back here, at
/sounds/<number>/<name>.mp3, served like a real file server does: with a
Content-Length, a strong ETag and ranges (206 with Content-Range, 416 past
the end, If-Range honoured). Its bytes are generated, the same on every
run: `sound_file(number)` gives them.
"""
import hashlib
import http.server
import json
import re
import sys
import urllib.parse

SOUNDS = {
    "731685": {"id": 731685, "title": "Night rain", "user": "ostrel",
               "file": "night-rain.mp3", "size": 307_213, "duration": 215},
    "100001": {"id": 100001, "title": "夜曲", "user": "demo",
               "file": "yequ.mp3", "size": 204_811, "duration": 180},
}

LAST_MODIFIED = "Sat, 01 Jun 2024 08:00:00 GMT"


def sound_file(number):
    """The bytes of a known sound's file: an ID3 tag's head, then a
    SHA-256 stream of the number, cut to the sound's size."""
    size = SOUNDS[number]["size"]
    head = b"ID3\x04\x00\x00\x00\x00\x00\x00"
    blocks = [head]
    length = len(head)
    counter = 0
    while length < size:
        block = hashlib.sha256(f"{number}:{counter}".encode()).digest()
        blocks.append(block)
        length += len(block)
        counter += 1
    return b"".join(blocks)[:size]


FILES = {number: sound_file(number) for number in SOUNDS}
ETAGS = {number: '"' + hashlib.sha256(data).hexdigest()[:16] + '"'
         for number, data in FILES.items()}


def byte_range(header, size):
    """The (first, last) bytes a Range header asks of a file of `size`;
    None for the whole file (no header, one this server does not take, or
    several ranges); "unsatisfiable" when it starts past the end."""
    match = re.fullmatch(r"\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*", header or "")
    if not match or match.group(1) == match.group(2) == "":
        return None
    first, last = match.group(1), match.group(2)
    if first == "":  # the last N bytes
        count = int(last)
        return (max(size - count, 0), size - 1) if count > 0 else "unsatisfiable"
    first = int(first)
    last = min(int(last), size - 1) if last else size - 1
    if first >= size:
        return "unsatisfiable"
    if last < first:
        return None
    return first, last


class DemoHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.serve(send_body=True)

    def do_HEAD(self):
        self.serve(send_body=False)

    def serve(self, send_body):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/sound/info":
            self.info(urllib.parse.parse_qs(url.query).get("sound_id", [""])[0], send_body)
            return
        match = re.fullmatch(r"/sounds/(\d+)/([^/]+)", url.path)
        if match and match.group(1) in SOUNDS and SOUNDS[match.group(1)]["file"] == match.group(2):
            self.file(match.group(1), send_body)
            return
        self.answer(404, b"<html><body>Not Found</body></html>", "text/html", send_body)

    def info(self, sound_id, send_body):
        sound = SOUNDS.get(sound_id)
        if sound is None:
            body = json.dumps({"code": 404, "msg": "Sound not exist"})
        else:
            port = self.server.server_address[1]
            answer = {key: value for key, value in sound.items() if key not in ("file", "size")}
            answer["source"] = f"http://127.0.0.1:{port}/sounds/{sound_id}/{sound['file']}"
            # The real service escapes "/" as "\/", as JSON allows.
            body = json.dumps(answer, ensure_ascii=False, separators=(",", ":"))
            body = body.replace("/", "\\/")
        self.answer(200, body.encode("gbk"), "application/json; charset=gbk", send_body)

    def file(self, number, send_body):
        data = FILES[number]
        size = len(data)
        asked = byte_range(self.headers.get("Range"), size)
        if_range = self.headers.get("If-Range")
        if if_range is not None and if_range.strip() not in (ETAGS[number], LAST_MODIFIED):
            asked = None  # another version than the one the client holds: all of it
        headers = {"ETag": ETAGS[number], "Last-Modified": LAST_MODIFIED,
                   "Accept-Ranges": "bytes"}
        if asked == "unsatisfiable":
            headers["Content-Range"] = f"bytes */{size}"
            self.answer(416, b"", "text/plain", send_body, headers)
        elif asked is None:
            self.answer(200, data, "audio/mpeg", send_body, headers)
        else:
            first, last = asked
            headers["Content-Range"] = f"bytes {first}-{last}/{size}"
            self.answer(206, data[first:last + 1], "audio/mpeg", send_body, headers)

    def answer(self, status, body, content_type, send_body, headers=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def log_message(self, fmt, *args):
        sys.stderr.write("demo service: " + (fmt % args) + "\n")


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 18080
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), DemoHandler)
    server.daemon_threads = True
    port = server.server_address[1]
    print(f"demo service on http://127.0.0.1:{port}/sound/info?sound_id=731685", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
