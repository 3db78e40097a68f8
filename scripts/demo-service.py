#!/usr/bin/env python3
"""A small stand-in for the sound service's information endpoint, on
loopback only, for demonstrations and trying the tool by hand.

    demo-service.py [PORT]    (default 18080)

GET /sound/info?sound_id=N answers like the real endpoint would:
  731685  a sound with a download address (escaped slashes, as in JSON)
  100001  a sound whose title holds Chinese text
  404     the service's answer for a sound that does not exist
  any other number: that the sound does not exist too.
"""
import http.server
import json
import sys
import urllib.parse

SOUNDS = {
    "731685": {"id": 731685, "title": "Night rain", "user": "ostrel",
               "source": "http://cdn.example.com/sounds/731685/night-rain.mp3",
               "duration": 215},
    "100001": {"id": 100001, "title": "夜曲", "user": "demo",
               "source": "http://cdn.example.com/sounds/100001/yequ.mp3",
               "duration": 180},
}


class InfoHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        sound_id = query.get("sound_id", [""])[0]
        if url.path != "/sound/info":
            self.answer(404, b"<html><body>Not Found</body></html>", "text/html")
            return
        sound = SOUNDS.get(sound_id)
        if sound is None:
            body = json.dumps({"code": 404, "msg": "Sound not exist"})
        else:
            # The real service escapes "/" as "\/", as JSON allows.
            body = json.dumps(sound, ensure_ascii=False, separators=(",", ":"))
            body = body.replace("/", "\\/")
        self.answer(200, body.encode("gbk"), "application/json; charset=gbk")

    def answer(self, status, body, content_type):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, fmt, *args):
        sys.stderr.write("demo service: " + (fmt % args) + "\n")


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 18080
    server = http.server.HTTPServer(("127.0.0.1", port), InfoHandler)
    print(f"demo service on http://127.0.0.1:{port}/sound/info?sound_id=731685", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
