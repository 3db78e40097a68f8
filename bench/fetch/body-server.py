#!/usr/bin/env python3
"""Serves bodies of a requested size on 127.0.0.1, one connection at a time.

GET /<size> answers with <size> bytes of a repeated pattern and their
Content-Length; GET /<size>?unannounced leaves the length out. The answer
ends with the connection (HTTP/1.0) and is streamed from one block of 1 MB,
so a body of any size holds no memory. Prints the port it listens on, then
serves until it is ended. Both the fetch and the download benchmarks use it.
"""
import socket
import sys

BLOCK = bytes(range(256)) * 4096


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
        size = int(path.lstrip("/"))
    except ValueError:
        client.sendall(b"HTTP/1.0 404 Not Found\r\n\r\n")
        return
    head = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
    if query != "unannounced":
        head += "Content-Length: %d\r\n" % size
    client.sendall(head.encode() + b"\r\n")
    view = memoryview(BLOCK)
    while size > 0:
        part = min(size, len(BLOCK))
        client.sendall(view[:part])
        size -= part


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
