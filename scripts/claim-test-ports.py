#!/usr/bin/env python3
"""Claims loopback ports for one test run, so that two runs on one machine
never answer each other's programs: prints COUNT ports, one a line, that are
free on 127.0.0.1 now and claimed by no other live run, and claims them for
the process OWNER (the run). A claim is a file named after its port in the
claims folder, holding its owner's process id; a claim whose owner has ended
is free again. The ports lie below the range the system hands out for
outgoing connections, so none of those takes one between two tests.
  claim-test-ports.py COUNT OWNER         (claims and prints)
  claim-test-ports.py --release OWNER     (drops the claims of OWNER)
"""
import fcntl
import os
import pathlib
import socket
import sys

CLAIMS = pathlib.Path(os.environ.get("TMPDIR", "/tmp")) / "brennic-test-ports"
FIRST, LAST = 24000, 27999


def alive(pid: int) -> bool:
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def owner_of(claim: pathlib.Path) -> int:
    try:
        return int(claim.read_text().strip() or "0")
    except (OSError, ValueError):
        return 0


def free_now(port: int) -> bool:
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        try:
            probe.bind(("127.0.0.1", port))
        except OSError:
            return False
    return True


def claim(count: int, owner: int) -> list:
    ports = []
    for port in range(FIRST, LAST + 1):
        if len(ports) == count:
            break
        path = CLAIMS / str(port)
        holder = owner_of(path) if path.exists() else 0
        if holder and holder != owner and alive(holder):
            continue
        if not free_now(port):
            continue
        path.write_text(f"{owner}\n")
        ports.append(port)
    return ports


def release(owner: int) -> None:
    for path in CLAIMS.glob("[0-9]*"):
        if owner_of(path) == owner:
            path.unlink(missing_ok=True)


def main() -> int:
    args = sys.argv[1:]
    if len(args) != 2 or not args[1].isdigit() or not (args[0].isdigit() or args[0] == "--release"):
        print(__doc__.strip().splitlines()[-2].strip(), file=sys.stderr)
        return 2
    CLAIMS.mkdir(parents=True, exist_ok=True)
    with open(CLAIMS / ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if args[0] == "--release":
            release(int(args[1]))
            return 0
        ports = claim(int(args[0]), int(args[1]))
    if len(ports) < int(args[0]):
        print(f"claim-test-ports: no {args[0]} free ports in {FIRST}-{LAST}", file=sys.stderr)
        return 1
    print("\n".join(map(str, ports)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
