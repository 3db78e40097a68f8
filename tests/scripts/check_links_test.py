#!/usr/bin/env python3
"""The documents' link check: what it finds broken in a small tree of
documents, and what it lets through."""
import contextlib
import importlib.util
import io
import pathlib
import tempfile
import textwrap
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-links.py"
# The script's name has a hyphen: it is loaded from its file.
LOADER = importlib.util.spec_from_file_location("check_links", SCRIPT)
check_links = importlib.util.module_from_spec(LOADER)
LOADER.loader.exec_module(check_links)

GUIDE = """\
# Guide

## The two commands

## Using it: one sound

## Exit status
## Exit status
"""


class CheckLinksTest(unittest.TestCase):
    def check(self, readme):
        """What the check prints, and its exit status, for a README beside
        docs/guide.md and docs/images/window.png."""
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            (root / "docs" / "images").mkdir(parents=True)
            (root / "docs" / "guide.md").write_text(GUIDE, encoding="utf-8")
            (root / "docs" / "images" / "window.png").write_bytes(b"\x89PNG")
            (root / "README.md").write_text(textwrap.dedent(readme), encoding="utf-8")
            printed = io.StringIO()
            with contextlib.redirect_stdout(printed):
                status = check_links.main([str(root / "README.md")])
            return printed.getvalue(), status

    def test_links_that_lead_somewhere(self):
        # (name, a README whose every link leads somewhere)
        cases = [
            ("File", "See [the guide](docs/guide.md).\n"),
            ("Image", "![The window](docs/images/window.png)\n"),
            ("Heading", "[Commands](docs/guide.md#the-two-commands)\n"),
            ("HeadingWithPunctuation", "[One](docs/guide.md#using-it-one-sound)\n"),
            ("RepeatedHeading", "[Second](docs/guide.md#exit-status-1)\n"),
            ("OwnHeading", "# Top\n\n## Hosts\n\n[Hosts](#hosts)\n"),
            ("ChineseHeading", "## 使用说明\n\n[说明](#使用说明)\n"),
            ("WebAddress", "[Site](https://example.com/missing.md)\n"),
            ("Reference", "[guide]: docs/guide.md\n"),
            ("InCodeSpan", "Type `[x](nowhere.md)` as it is.\n"),
            ("InIndentedCode", "Run:\n\n    [x](nowhere.md)\n\nDone.\n"),
            ("InFencedCode", "```\n[x](nowhere.md)\n```\n"),
        ]
        for name, readme in cases:
            with self.subTest(name):
                self.assertEqual(self.check(readme), ("", 0))

    def test_links_that_lead_nowhere(self):
        # (name, README, what the check says)
        cases = [
            ("MissingFile", "x\n[Ref](docs/reference.md)\n",
             "README.md:2: docs/reference.md: no such file"),
            ("MissingImage", "![Box](docs/images/save.png)\n",
             "README.md:1: docs/images/save.png: no such file"),
            ("MissingHeading", "[Ref](docs/guide.md#options)\n",
             "README.md:1: docs/guide.md#options: no such heading"),
            ("MissingOwnHeading", "## Hosts\n\n[More](#more)\n",
             "README.md:3: #more: no such heading"),
            ("HeadingInCodeIsNone", "```\n## More\n```\n[More](#more)\n",
             "README.md:4: #more: no such heading"),
            ("MissingReference", "[ref]: docs/reference.md\n",
             "README.md:1: docs/reference.md: no such file"),
            ("AfterIndentedCode", "Run:\n\n    a command\n\n[x](nowhere.md)\n",
             "README.md:5: nowhere.md: no such file"),
        ]
        for name, readme, said in cases:
            with self.subTest(name):
                output, status = self.check(readme)
                self.assertEqual(status, 1)
                self.assertTrue(output.rstrip("\n").endswith(said), output)


if __name__ == "__main__":
    unittest.main()
