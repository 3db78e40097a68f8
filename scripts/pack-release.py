#!/usr/bin/env python3
"""Packs the release archive for Windows users: the program, the usage note
and SHA256SUMS, in that order.

    pack-release.py EXE NOTE ZIP

NOTE is the usage note as UTF-8 text; the archive holds it in UTF-8 after a
byte-order mark, with CRLF line ends, which Notepad reads right on every
Windows, whatever its code page. Every
entry has the same fixed date and attributes, so that the same inputs always
give the same archive bytes."""
import hashlib
import sys
import zipfile

NOTE_NAME = "使用说明.txt"
# A month past the format's earliest date, so that no time zone shift
# takes it before 1980.
FIXED_DATE = (1980, 2, 1, 0, 0, 0)


def note_bytes(path):
    with open(path, encoding="utf-8") as source:
        text = source.read()
    return b"\xef\xbb\xbf" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def sums_bytes(entries):
    lines = (f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in entries)
    return "".join(lines).encode("utf-8")


def write_archive(path, entries):
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, FIXED_DATE)
            # Unix attributes, a plain file readable by all: unpackers on
            # Windows and Linux alike then take the name as UTF-8.
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)


def main(exe_path, command_path, note_path, zip_path):
    with open(exe_path, "rb") as exe, open(command_path, "rb") as command:
        entries = [("BrennicMP3.exe", exe.read()), ("brennic-url.exe", command.read()),
                   (NOTE_NAME, note_bytes(note_path))]
    entries.append(("SHA256SUMS", sums_bytes(entries)))
    write_archive(zip_path, entries)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
