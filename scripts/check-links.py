#!/usr/bin/env python3
"""Checks that every relative link of the README and of the documents in
docs/ leads somewhere: to a file that exists and, after a "#", to a heading
of that file (its anchor as the repository's web view makes it).

    check-links.py [FILE.md]...   (default: README.md and docs/*.md)

Prints one line per broken link and exits with status 1 when there is one.
Addresses with a scheme (https:, mailto:) are not followed; links inside
code are no links.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_LINK = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def prose_lines(text):
    """The lines of a Markdown text outside code blocks, with their
    numbers, inline code spans blanked."""
    fence = None
    previous_blank = True
    for number, line in enumerate(text.split("\n"), 1):
        stripped = line.lstrip()
        marker = re.match(r"(`{3,}|~{3,})", stripped)
        if fence is not None:
            if marker and marker.group(1)[0] == fence[0] and len(marker.group(1)) >= len(fence):
                fence = None
            continue
        if marker:
            fence = marker.group(1)
            continue
        indented = line.startswith("    ") or line.startswith("\t")
        if indented and previous_blank:
            continue  # an indented code block goes on until a line that is not indented
        previous_blank = line.strip() == "" or (indented and previous_blank)
        yield number, re.sub(r"(`+).*?\1", "", line)


def anchors(text):
    """The anchors of a Markdown text's headings: lower case, without
    punctuation, blanks as hyphens, a repeated one numbered."""
    seen = {}
    result = set()
    for _, line in prose_lines(text):
        match = re.match(r" {0,3}#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not match:
            continue
        slug = re.sub(r"[^\w\- ]", "", match.group(1).lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else f"{slug}-{count}")
    return result


def broken_links(document):
    """(line number, target, why) for each link of `document` that leads
    nowhere."""
    text = document.read_text(encoding="utf-8")
    found = []
    for number, line in prose_lines(text):
        targets = [m.group(1) for m in INLINE_LINK.finditer(line)]
        reference = REFERENCE_LINK.match(line)
        if reference:
            targets.append(reference.group(1))
        for target in targets:
            if target == "" or SCHEME.match(target):
                continue
            path, _, anchor = target.partition("#")
            destination = (document.parent / path).resolve() if path else document
            if not destination.exists():
                found.append((number, target, "no such file"))
            elif anchor and destination.suffix == ".md" and \
                    anchor not in anchors(destination.read_text(encoding="utf-8")):
                found.append((number, target, "no such heading"))
    return found


def main(arguments):
    documents = [pathlib.Path(a).resolve() for a in arguments] or \
        [ROOT / "README.md", *sorted((ROOT / "docs").glob("*.md"))]
    failed = False
    for document in documents:
        for number, target, why in broken_links(document):
            name = document.relative_to(ROOT) if document.is_relative_to(ROOT) else document
            print(f"{name}:{number}: {target}: {why}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
