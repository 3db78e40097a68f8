#!/usr/bin/env python3
"""Checks who includes whom, from the quoted #include lines of the sources:
- a runtime/ folder includes only from itself and the folders below it, in
  the order platform, base, text, http, files, console, window, lifecycle;
- lookup/ includes only from runtime/ and itself: nothing from app/;
- app/command/, the command-line program, includes nothing of the window
  program's (the rest of app/), nor the window program anything of it;
- runtime/, lookup/ and app/ include nothing from tests/ or bench/;
- tests/ includes nothing from bench/, and bench/ takes from tests/ only
  what the two share, tests/shared/.
Prints each include that breaks a rule and exits 1 if there is any.
  check-layers.py [SOURCE_ROOT]
"""
import pathlib
import re
import sys

RUNTIME_LAYERS = ["platform", "base", "text", "http", "files", "console", "window", "lifecycle"]
SOURCE_SUFFIXES = {".h", ".cpp", ".rc"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def allowed(source: pathlib.PurePosixPath, included: str) -> bool:
    """Whether the file at `source` (relative to the root) may include
    `included`; a name without a folder is generated or local, and free."""
    if "/" not in included:
        return True
    where = source.parts[0]
    target = included.split("/")
    if where == "runtime":
        if target[0] != "runtime" or len(source.parts) < 3:
            return False
        layer = RUNTIME_LAYERS.index(source.parts[1])
        return target[1] in RUNTIME_LAYERS[: layer + 1]
    if where == "lookup":
        return target[0] in ("runtime", "lookup")
    if where == "app":
        if target[0] != "app":
            return target[0] in ("runtime", "lookup")
        in_command = len(source.parts) > 2 and source.parts[1] == "command"
        return in_command == (len(target) > 2 and target[1] == "command")
    if where == "tests":
        return target[0] != "bench"
    if where == "bench":
        return target[0] != "tests" or target[1] == "shared"
    return True


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    broken = []
    for top in ("runtime", "lookup", "app", "tests", "bench"):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES:
                continue
            source = pathlib.PurePosixPath(path.relative_to(root).as_posix())
            lines = path.read_text(encoding="utf-8").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if match and not allowed(source, match.group(1)):
                    broken.append(f'{source}:{number}: includes "{match.group(1)}"')
    for line in broken:
        print(line, file=sys.stderr)
    if broken:
        print(f"check-layers: {len(broken)} include(s) against the layers", file=sys.stderr)
        return 1
    print("check-layers: every include keeps to the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
