#!/usr/bin/env python3
"""Serves bodies of a requested size on 127.0.0.1, one connection at a time.

GET /<size> answers with <size> bytes and their Content-Length;
GET /<size>?unannounced leaves the length out. The answer ends with the
connection (HTTP/1.0). Prints the port it listens on, then serves until it
is ended. Bodies are built once per size and kept.
"""
import socket
import sys

PATTERN = bytes(range(256))
bodies = {}


def body_of(size):
    if size not in bodies:
        bodies[size] = (PATTERN * (size // len(PATTERN) + 1))[:size]
    return bodies[size]


def serve(client):
    request = b""
    while b"\r\n\r\n" not in request:
        chunk = client.recv(4096)
        if not chunk:
            return
        request += chunk
    target = request.split(b" ", 2)[1].decode()
    path, _, query = target.partition("?")
    try:
        body = body_of(int(path.lstrip("/")))
    except ValueError:
        client.sendall(b"HTTP/1.0 404 Not Found\r\n\r\n")
        return
    head = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
    if query != "unannounced":
        head += "Content-Length: %d\r\n" % len(body)
    client.sendall(head.encode() + b"\r\n")
    client.sendall(memoryview(body))


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    while True:
        client, _ = listener.accept()
        try:
            serve(client)
            client.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        finally:
            client.close()


if __name__ == "__main__":
    sys.exit(main())
