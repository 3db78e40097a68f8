#!/usr/bin/env python3
"""Checks the file of a program we ship, without running it: a PE32
executable for i386 that imports only system DLLs and carries the version
information, without the C++ run-time's exception support, which a single
throwing library call brings in whole. The window program is a GUI
executable under 112 KB with the manifest (type 24, id 1) and its
per-monitor DPI declarations and the icon group DEFAULT_ICON with an image
of each size a display scale takes; with --console, brennic-url is a
console executable under 80 KB. Prints what it found; exits 1 on the first
miss.

    check-exe.py [--console] EXE
"""
import struct
import sys

SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
    "oleaut32.dll", "shell32.dll", "user32.dll", "wininet.dll", "ws2_32.dll",
}
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ICON_SIZES = (16, 20, 24, 32, 40, 48, 256)
IMAGE_FILE_MACHINE_I386 = 0x14C
PE32_MAGIC = 0x10B
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
IMAGE_SUBSYSTEM_WINDOWS_CUI = 3
LARGEST_SIZE = 112 * 1024
LARGEST_CONSOLE_SIZE = 80 * 1024


class Miss(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Miss(what)
    print("ok:", what)


class Image:
    def __init__(self, data, subsystem_wanted):
        self.data = data
        expect(data[:2] == b"MZ", "DOS header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        expect(data[pe:pe + 4] == b"PE\0\0", "PE signature")
        machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        expect(machine == IMAGE_FILE_MACHINE_I386, "machine i386 (0x%x)" % machine)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        expect(magic == PE32_MAGIC, "PE32 optional header (magic 0x%x)" % magic)
        subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        expect(subsystem == subsystem_wanted[0], "%s subsystem (%d)" % (subsystem_wanted[1], subsystem))
        self.directories = optional + 96
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            _, virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<8sIIII", data, table + 40 * i)
            self.sections.append((rva, max(virtual_size, raw_size), raw_offset))

    def directory(self, index):
        return struct.unpack_from("<II", self.data, self.directories + 8 * index)

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise Miss("address 0x%x inside a section" % rva)

    def c_string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")


def imported_dlls(image):
    rva, size = image.directory(1)
    expect(size > 0, "an import table")
    names, at = [], image.offset(rva)
    while True:
        lookup, _, _, name, thunks = struct.unpack_from("<IIIII", image.data, at)
        if lookup == 0 and name == 0 and thunks == 0:
            return names
        names.append(image.c_string(name))
        at += 20


class Resources:
    def __init__(self, image):
        self.image = image
        rva, size = image.directory(2)
        expect(size > 0, "a resource section")
        self.base = image.offset(rva)
        self.rva = rva

    def entries(self, directory):
        """(key, is_directory, offset) for the entries of a directory; a key is an id or a name."""
        data = self.image.data
        at = self.base + directory
        named, ids = struct.unpack_from("<HH", data, at + 12)
        for i in range(named + ids):
            key, target = struct.unpack_from("<II", data, at + 16 + 8 * i)
            if key & 0x80000000:
                name_at = self.base + (key & 0x7FFFFFFF)
                length = struct.unpack_from("<H", data, name_at)[0]
                key = data[name_at + 2:name_at + 2 + 2 * length].decode("utf-16-le")
            yield key, bool(target & 0x80000000), target & 0x7FFFFFFF

    def find(self, directory, key):
        for found, is_directory, target in self.entries(directory):
            if found == key:
                return is_directory, target
        return None

    def data_of(self, type_key, name_key):
        """The bytes of the first language of resource (type, name), or None."""
        typed = self.find(0, type_key)
        if typed is None:
            return None
        named = self.find(typed[1], name_key)
        if named is None:
            return None
        _, _, leaf = next(self.entries(named[1]))
        rva, size = struct.unpack_from("<II", self.image.data, self.base + leaf)
        start = self.image.offset(rva)
        return self.image.data[start:start + size]


def check_version(resources):
    version = resources.data_of(RT_VERSION, 1)
    expect(version is not None, "VERSIONINFO")
    expect(b"\xbd\x04\xef\xfe" in version, "VERSIONINFO's fixed file information")


def main(path, console):
    data = open(path, "rb").read()
    largest = LARGEST_CONSOLE_SIZE if console else LARGEST_SIZE
    expect(len(data) < largest, "under %d bytes, not %d" % (largest, len(data)))
    expect(b"terminate called" not in data, "no C++ exception support")
    image = Image(data, (IMAGE_SUBSYSTEM_WINDOWS_CUI, "console") if console
                  else (IMAGE_SUBSYSTEM_WINDOWS_GUI, "GUI"))

    dlls = imported_dlls(image)
    foreign = [dll for dll in dlls if dll.lower() not in SYSTEM_DLLS]
    expect(not foreign, "only system DLLs imported: %s" % ", ".join(sorted(dlls)))

    resources = Resources(image)
    check_version(resources)
    if console:
        return
    manifest = resources.data_of(RT_MANIFEST, 1)
    expect(manifest is not None, "manifest, type 24 id 1")
    text = manifest.decode("utf-8", "replace")
    for needed in ('name="Microsoft.Windows.Common-Controls"', 'version="6.0.0.0"',
                   'processorArchitecture="x86"', 'publicKeyToken="6595b64144ccf1df"',
                   '>true/pm</dpiAware>', '>PerMonitorV2,PerMonitor</dpiAwareness>'):
        expect(needed in text, "manifest asks for %s" % needed)

    group = resources.data_of(RT_GROUP_ICON, "DEFAULT_ICON")
    expect(group is not None, "icon group DEFAULT_ICON")
    count = struct.unpack_from("<H", group, 4)[0]
    sizes = {}
    for i in range(count):
        width, height, _, _, _, _, _, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        sizes[(width or 256, height or 256)] = icon_id
    for side in ICON_SIZES:
        expect((side, side) in sizes, "a %dx%d image in DEFAULT_ICON (%s)" % (side, side, sorted(sizes)))
        expect(resources.data_of(RT_ICON, sizes[(side, side)]) is not None,
               "the %dx%d image's icon data" % (side, side))


if __name__ == "__main__":
    arguments = sys.argv[1:]
    console = arguments[:1] == ["--console"]
    if console:
        arguments = arguments[1:]
    if len(arguments) != 1:
        sys.exit(__doc__)
    try:
        main(arguments[0], console)
    except (Miss, struct.error, ValueError, IndexError, StopIteration) as miss:
        print("%s: not as shipped: %s" % (arguments[0], miss), file=sys.stderr)
        sys.exit(1)
