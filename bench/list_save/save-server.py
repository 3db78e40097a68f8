#!/usr/bin/env python3
"""Serves, on 127.0.0.1, both the information endpoint and the files: a
request naming sound_id=N is answered with the address of /files/N.mp3 on
this server; /files/... is SIZE bytes sent to each connection at RATE
bytes a second, as a download server that caps each connection does.
    save-server.py PORT SIZE RATE
Prints "ready" once it listens."""
import http.server
import re
import sys
import time

BLOCK = 64 * 1024


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        if self.path.startswith("/files/"):
            self.send_response(200)
            self.send_header("Content-Type", "audio/mpeg")
            self.send_header("Content-Length", str(SIZE))
            self.send_header("Connection", "close")
            self.end_headers()
            start = time.monotonic()
            sent = 0
            block = bytes(BLOCK)
            while sent < SIZE:
                due = start + sent / RATE
                now = time.monotonic()
                if due > now:
                    time.sleep(due - now)
                size = min(BLOCK, SIZE - sent)
                self.wfile.write(block[:size])
                sent += size
            return
        found = re.search(r"sound_id=(\d+)", self.path)
        number = found.group(1) if found else "0"
        answer = ('{"id":1,"source":"http:\\/\\/127.0.0.1:%d\\/files\\/%s.mp3"}'
                  % (PORT, number)).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(answer)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(answer)

    def log_message(self, fmt, *args):
        pass


PORT = int(sys.argv[1])
SIZE = int(sys.argv[2])
RATE = int(sys.argv[3])

if __name__ == "__main__":
    http.server.ThreadingHTTPServer.request_queue_size = 64
    server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Handler)
    print("ready", flush=True)
    server.serve_forever()
