#!/usr/bin/env python3
"""Serves files of a requested size on 127.0.0.1, one connection at a time.

GET /<size> answers with <size> bytes of a repeated pattern and their
Content-Length, as HTTP/1.1 with "Connection: close", streamed from one
block of 1 MB: no file is held. Prints the port it listens on, then serves
until it is ended.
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
    try:
        size = int(request.split(b" ", 2)[1].decode().lstrip("/"))
    except ValueError:
        client.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        return
    client.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: %d\r\n"
                   b"Connection: close\r\n\r\n" % size)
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
