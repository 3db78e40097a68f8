#!/usr/bin/env python3
"""brennic-url's lookups side by side, under Wine's heap checks: no block of
the process is freed twice, and each run ends with every address.

A copy of the program runs under its own name, which the Wine prefix gives
the heap checks (GlobalFlag 0x70: tails, freed blocks and each call's block
checked), against a service that answers eight lookups at the same moment,
so that the next eight connections are made at once. Wine reports on its own
standard error, which only a process outside Wine can read.

    side_by_side_heap_test.py --command=EXE -- RUNNER...

RUNNER is the command that runs a Windows program (scripts/wine-run.sh with
the build's prefix and architecture)."""
import argparse
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

CHECKED_NAME = "brennic-url-heap-checked.exe"
OPTIONS_KEY = ("HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\"
               "Image File Execution Options\\" + CHECKED_NAME)
# Not the whole heap at each call (0x80): checked from many threads at once,
# it reports blocks overwritten where nothing wrote (eight threads that only
# allocate and free blocks of their own show them) and ends runs.
HEAP_CHECKS = "112"  # 0x70
JOBS = 8
ITEMS = 120
# A run with the connections made side by side shows a block freed twice
# about one time in four.
RUNS = 40
FREED_TWICE = b"delayed freed block"
# Wine's heap reports, and every error it meets on its own, as a start
# that fails says why only there.
WINE_CHANNELS = "-all,err+all,warn+heap"
# Under load Wine now and then ends a start with a status and not a word,
# before the program has run: it writes a line for each status it gives.
# Such a start is made again.
STARTS = 3


class GatheringService(http.server.ThreadingHTTPServer):
    """Holds each answer until JOBS requests are in, or a while has passed."""
    daemon_threads = True
    request_queue_size = 64

    def __init__(self):
        super().__init__(("127.0.0.1", 0), GatheringHandler)
        self.gathered = threading.Condition()
        self.waiting = 0
        self.round = 0

    def handle_error(self, request, client_address):
        # A program that ends before its answers are out is the row's to report.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class GatheringHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        service = self.server
        with service.gathered:
            this_round = service.round
            service.waiting += 1
            if service.waiting == JOBS:
                service.waiting = 0
                service.round += 1
                service.gathered.notify_all()
            elif not service.gathered.wait_for(lambda: service.round != this_round, 0.5):
                service.waiting -= 1
        number = self.path.rpartition("sound_id=")[2]
        answer = ('{"id":1,"source":"http:\\/\\/127.0.0.1:%d\\/files\\/%s.mp3"}'
                  % (service.server_address[1], number)).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(answer)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(answer)

    def log_message(self, *arguments):
        pass


class SideBySideHeapTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="brennic-heap-")
        cls.checked = os.path.join(cls.folder, CHECKED_NAME)
        shutil.copyfile(COMMAND, cls.checked)
        status, _, _ = cls.run_windows("reg.exe", "add", OPTIONS_KEY, "/v", "GlobalFlag",
                                       "/t", "REG_DWORD", "/d", HEAP_CHECKS, "/f")
        if status != 0:
            raise RuntimeError("the heap checks could not be set: reg.exe ended with %s" % status)
        cls.service = GatheringService()
        threading.Thread(target=cls.service.serve_forever, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.service.shutdown()
        cls.service.server_close()
        cls.run_windows("reg.exe", "delete", OPTIONS_KEY, "/f")
        shutil.rmtree(cls.folder, ignore_errors=True)

    @classmethod
    def run_windows(cls, *arguments, environment=None):
        """The Windows program's exit status (None when it had not ended
        within a minute, and was ended), its standard output and what was
        written on Wine's standard error."""
        # Into files, not pipes: a Wine service the run starts keeps a pipe
        # open long after the program has ended.
        with tempfile.TemporaryFile() as output, tempfile.TemporaryFile() as errors:
            try:
                status = subprocess.run(RUNNER + list(arguments), stdin=subprocess.DEVNULL,
                                        stdout=output, stderr=errors, env=environment,
                                        timeout=60).returncode
            except subprocess.TimeoutExpired:
                status = None
            output.seek(0)
            errors.seek(0)
            return status, output.read(), errors.read()

    def test_no_block_is_freed_twice(self):
        environment = dict(os.environ, BRENNIC_WINEDEBUG=WINE_CHANNELS,
                           BRENNIC_TEST_SERVICE_PORT=str(self.service.server_address[1]))
        items = [str(number) for number in range(1, ITEMS + 1)]
        reports = []
        for run in range(RUNS):
            for _ in range(STARTS):
                status, output, errors = self.run_windows(self.checked, "-j", str(JOBS), *items,
                                                          environment=environment)
                if not (status and status > 0 and not output and not errors):
                    break
            twice = [line for line in errors.splitlines() if FREED_TWICE in line]
            if twice:
                reports.append("run %d: %d blocks freed twice, the first: %s"
                               % (run + 1, len(twice), twice[0].decode(errors="replace")))
            elif status != 0 or len(output.splitlines()) != ITEMS:
                reports.append("run %d: exit status %s, %d of %d addresses; Wine wrote: %s"
                               % (run + 1, status, len(output.splitlines()), ITEMS,
                                  errors.decode(errors="replace")[-2000:]))
        self.assertFalse(reports, "\n".join(reports))


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--command", required=True)
    parser.add_argument("runner", nargs="+")
    known = parser.parse_args()
    return known.command, known.runner


if __name__ == "__main__":
    COMMAND, RUNNER = parse_arguments()
    unittest.main(argv=sys.argv[:1])
