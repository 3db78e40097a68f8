#!/usr/bin/env python3
"""Serves, on 127.0.0.1, the information endpoint's small answer for any
sound, each request on a thread of its own and answered DELAY milliseconds
after it came, as a service at the end of a long link would.
    slow-server.py PORT DELAY
Prints "ready" once it listens."""
import http.server
import sys
import time

ANSWER = b'{"id":1,"source":"http:\\/\\/cdn.example.com\\/sounds\\/1.mp3","duration":215}'


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        time.sleep(DELAY)
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(ANSWER)))
        self.end_headers()
        self.wfile.write(ANSWER)

    def log_message(self, fmt, *args):
        pass


DELAY = int(sys.argv[2]) / 1000

if __name__ == "__main__":
    http.server.ThreadingHTTPServer.request_queue_size = 64
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
    print("ready", flush=True)
    server.serve_forever()
