#!/usr/bin/env python3
"""The test runs' port claims: a port claimed by a live run is never given
to another, a dead run's claim is given again, and a release drops only
its owner's claims. Each case claims in a claims folder of its own."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "claim-test-ports.py"


class ClaimTestPortsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        # Runs that stand for live owners until the case ends.
        self.runs = []
        self.addCleanup(self.end_runs)

    def end_runs(self):
        for run in self.runs:
            run.kill()
            run.wait()

    def live_owner(self) -> int:
        run = subprocess.Popen([sys.executable, "-c", "import time; time.sleep(60)"])
        self.runs.append(run)
        return run.pid

    def dead_owner(self) -> int:
        run = subprocess.Popen([sys.executable, "-c", "pass"])
        run.wait()
        return run.pid

    def claim(self, *args) -> list:
        done = subprocess.run(
            [sys.executable, str(SCRIPT), *map(str, args)],
            env={**os.environ, "TMPDIR": self.folder.name},
            capture_output=True,
            text=True,
            check=True,
        )
        return [int(line) for line in done.stdout.split()]

    def test_a_live_runs_claim_is_never_given_again(self):
        first = self.claim(2, self.live_owner())
        second = self.claim(2, self.live_owner())
        self.assertEqual(len(first), 2)
        self.assertFalse(set(first) & set(second), (first, second))

    def test_a_dead_runs_claim_is_given_again(self):
        dead = self.claim(1, self.dead_owner())
        self.assertEqual(self.claim(1, self.live_owner()), dead)

    def test_a_release_drops_its_owners_claims_alone(self):
        kept = self.claim(1, self.live_owner())
        released_owner = self.live_owner()
        released = self.claim(1, released_owner)
        self.claim("--release", released_owner)
        self.assertEqual(self.claim(1, self.live_owner()), released)
        self.assertNotEqual(kept, released)


if __name__ == "__main__":
    unittest.main()
