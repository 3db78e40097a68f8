#!/usr/bin/env python3
"""Serves, on 127.0.0.1, answers of the information endpoint: for sound
731685 a JSON text of about SIZE bytes (mostly ASCII, with some GBK
double-byte characters) whose "source" member lies near its end, as far
from the start as an answer could put it; for any other a small one.
    answer-server.py PORT SIZE
Prints the large answer's size in bytes once it listens."""
import http.server
import sys


def make_answer(size):
    head = b'{"id":731685,"comments":['
    tail = b'],"source":"http:\\/\\/cdn.example.com\\/sounds\\/731685.mp3","duration":215}'
    comment = '{"user":"listener","text":"好听 nice sound, again and again"},'.encode("gbk")
    count = max(0, (size - len(head) - len(tail)) // len(comment))
    body = head + comment * count
    return body[:-1] + tail if count else head + tail


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        answer = ANSWER if self.path.endswith("sound_id=731685") else SMALL
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def log_message(self, fmt, *args):
        pass


ANSWER = make_answer(int(sys.argv[2]))
SMALL = make_answer(0)

if __name__ == "__main__":
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
    print(len(ANSWER), flush=True)
    server.serve_forever()
