#!/usr/bin/env python3
"""Turns the chosen tests of the i686 build into the guest's list.

Reads the build's tests as CTest gives them (ctest --show-only=json-v1, on
standard input) and the choice (tests.txt), and writes the guest's tests.sh,
one run_test line each with the test's own folder and command, and the
files those commands name, relative to the source root, one a line.
A row of the choice is a CTest test's name (or LABEL=NAME), a GoogleTest
filter, then any --OPTION=PATH that takes the place of the test's own
--OPTION=, its PATH relative to the source root.
  select-tests.py ROOT CHOICE TESTS_SH FILES < ctest.json
"""
import json
import os
import shlex
import sys

TIME_LIMIT_S = 600


def main(root, choice_path, tests_sh, files_path):
    known = {t["name"]: t for t in json.load(sys.stdin)["tests"]}
    lines = []
    files = {"scripts/wine-env.sh"}
    with open(choice_path, encoding="utf-8") as choice:
        for row in choice:
            row = row.split("#", 1)[0].split()
            if not row:
                continue
            label, _, name = row[0].rpartition("=")
            label = label or name
            gtest_filter, replacements = row[1], row[2:]
            if name not in known:
                sys.exit(f"select-tests: the i686 build has no test {name}")
            command = known[name]["command"]
            for replacement in replacements:
                option, path = replacement.split("=", 1)
                taken = [w for w in command if w.startswith(option + "=")]
                if not taken:
                    sys.exit(f"select-tests: {name} has no {option}= to replace")
                command = [f"{option}={root}/{path}" if w in taken else w for w in command]
            for word in command:
                path = word.split("=", 1)[-1] if word.startswith("--") else word
                if path.startswith(root + "/") and os.path.isfile(path):
                    files.add(os.path.relpath(path, root))
            properties = {p["name"]: p["value"] for p in known[name].get("properties", [])}
            folder = properties.get("WORKING_DIRECTORY", root)
            command = [folder] + command + [f"--gtest_filter={gtest_filter}"]
            lines.append(f"run_test {label} {TIME_LIMIT_S} {shlex.join(command)}\n")
    with open(tests_sh, "w", encoding="utf-8") as out:
        out.writelines(lines)
    with open(files_path, "w", encoding="utf-8") as out:
        out.writelines(f"{path}\n" for path in sorted(files))


if __name__ == "__main__":
    main(*sys.argv[1:])
