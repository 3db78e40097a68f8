#!/usr/bin/env python3
"""Checks a release archive made by pack-release.py:

    check-release-zip.py ZIP

its name carries a version, its entries are the program, its command-line
companion, the usage note and SHA256SUMS in that order, the note is UTF-8 text after a byte-order mark with CRLF line ends that
names that version, and SHA256SUMS holds the entries' digests. Prints every
fault and exits non-zero if there is one."""
import hashlib
import os
import re
import sys
import zipfile

ENTRY_NAMES = ["BrennicMP3.exe", "brennic-url.exe", "使用说明.txt", "SHA256SUMS"]


def note_faults(note, version):
    # Notepad takes the mark for UTF-8 on every system; without it, a system
    # in another code page would guess.
    if not note.startswith(b"\xef\xbb\xbf"):
        return ["the note has no UTF-8 byte-order mark"]
    try:
        text = note[3:].decode("utf-8")
    except UnicodeDecodeError as error:
        return [f"the note is not UTF-8: {error}"]
    faults = []
    if "\ufeff" in text:
        faults.append("the note has a second byte-order mark")
    if re.search(r"\r(?!\n)|(?<!\r)\n", text):
        faults.append("the note has a line end other than CRLF")
    if version not in text:
        faults.append(f"the note does not name the version {version}")
    if "使用说明" not in text and "BrennicMP3" not in text:
        faults.append("the note does not read as the usage note")
    return faults


def sums_faults(sums, entries):
    expected = "".join(f"{hashlib.sha256(entries[name]).hexdigest()}  {name}\n" for name in ENTRY_NAMES[:-1])
    return [] if sums.decode("utf-8", "replace") == expected else ["SHA256SUMS does not match the entries"]


def main(path):
    match = re.fullmatch(r"BrennicMP3-(\d+\.\d+\.\d+)-win32\.zip", os.path.basename(path))
    if not match:
        return [f"the archive's name is not BrennicMP3-<version>-win32.zip: {path}"]
    with zipfile.ZipFile(path) as archive:
        names = archive.namelist()
        if names != ENTRY_NAMES:
            return [f"the entries are {names}, not {ENTRY_NAMES}"]
        entries = {name: archive.read(name) for name in names}
    return note_faults(entries["使用说明.txt"], match.group(1)) + sums_faults(entries["SHA256SUMS"], entries)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    faults = main(sys.argv[1])
    for fault in faults:
        print(f"check-release-zip: {fault}", file=sys.stderr)
    sys.exit(1 if faults else 0)
