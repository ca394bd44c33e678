#!/usr/bin/python3
"""Checks a morvane.exe made for release: its PE headers and its imports.

    check_exe.py EXE {x86|x64} IMPORTS_LIST

Checks that the exe is a Windows GUI program for the processor named; that
its manifest names that processor too (Windows refuses to start the exe
otherwise); that it may be loaded at any address with data execution
prevention; that its subsystem version lets the oldest Windows it is for
start it (Windows XP, 5.1, for x86; Windows Vista, 6.0, for x64); and that
it imports only DLLs of Windows itself (everything else is linked in) and,
of them, only functions that the IMPORTS_LIST gives for that Windows.
Prints what it found; exits 1 when a check fails.
"""
import re
import sys

import pefile

TARGETS = {
    # processor: (machine, manifest architecture, oldest Windows, its version)
    "x86": (0x14C, "x86", "xp", (5, 1)),
    "x64": (0x8664, "amd64", "vista", (6, 0)),
}
WINDOWS_ORDER = ["xp", "vista"]
GUI = pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]
DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100


def read_imports_list(path):
    first_windows = {}
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            dll, function, windows = line.split()
            if windows not in WINDOWS_ORDER:
                sys.exit(f"{path}:{number}: unknown Windows '{windows}'")
            first_windows[(dll.lower(), function)] = windows
    return first_windows


def manifest_architecture(pe):
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return None
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = language.data.struct
                text = pe.get_data(data.OffsetToData, data.Size).decode("utf-8", "replace")
                found = re.search(
                    r'<assemblyIdentity[^>]*name="Morvane"[^>]*processorArchitecture="([^"]+)"',
                    text)
                return found.group(1) if found else None
    return None


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in TARGETS:
        sys.exit(__doc__)
    path, processor, listed = sys.argv[1], sys.argv[2], read_imports_list(sys.argv[3])
    machine, architecture, oldest, version = TARGETS[processor]
    pe = pefile.PE(path)
    header = pe.OPTIONAL_HEADER
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    print(f"{path} ({processor}):")
    check(pe.FILE_HEADER.Machine == machine,
          f"machine {pe.FILE_HEADER.Machine:#x}, {processor} wanted")
    check(header.Subsystem == GUI, f"subsystem {header.Subsystem}, Windows GUI wanted")
    found_architecture = manifest_architecture(pe)
    check(found_architecture == architecture,
          f"manifest processorArchitecture {found_architecture}, {architecture} wanted")
    subsystem = (header.MajorSubsystemVersion, header.MinorSubsystemVersion)
    check(subsystem <= version,
          "subsystem version %d.%d, at most %d.%d for %s" % (subsystem + version + (oldest,)))
    system = (header.MajorOperatingSystemVersion, header.MinorOperatingSystemVersion)
    check(system <= version,
          "operating system version %d.%d, at most %d.%d for %s" % (system + version + (oldest,)))
    check(header.DllCharacteristics & DYNAMIC_BASE != 0, "loads at any address (dynamic base)")
    check(header.DllCharacteristics & NX_COMPAT != 0, "data execution prevention (NX compatible)")

    allowed = WINDOWS_ORDER[: WINDOWS_ORDER.index(oldest) + 1]
    system_dlls = {dll for dll, _ in listed}
    count = 0
    for entry in pe.DIRECTORY_ENTRY_IMPORT:
        dll = entry.dll.decode().lower()
        if dll not in system_dlls:
            check(False, f"imports {dll}, which is not a DLL of Windows: link it statically")
            continue
        for imported in entry.imports:
            count += 1
            name = imported.name.decode() if imported.name else f"#{imported.ordinal}"
            windows = listed.get((dll, name))
            if windows is None:
                check(False, f"imports {dll} {name}, which {sys.argv[3]} does not list")
            elif windows not in allowed:
                check(False, f"imports {dll} {name}, which {oldest} lacks ({windows} has it)")
    dlls = ", ".join(sorted(e.dll.decode().lower() for e in pe.DIRECTORY_ENTRY_IMPORT))
    if count == 0:
        check(False, "imports nothing: not an exe of this build")
    else:
        print(f"     {count} functions imported from {dlls}")
    if failures:
        print(f"{len(failures)} checks failed for {path}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
