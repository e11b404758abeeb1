#!/usr/bin/env python3
"""The image flags of the built files, read from their PE headers.

Usage: check_flags.py setup.exe TovrelX.dll objdump [uninstall.exe]
setup.exe and uninstall.exe run elevated: each may be placed at any
address, runs no code from data pages, registers no exception handlers, and
imports at load time only DLLs that Windows protects as known DLLs. TovrelX.dll keeps its own flags.
Every check runs; each failure is printed; the exit code is 1 if any failed.
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from peimage import DIR_BASERELOC, Image, imports  # noqa: E402

DYNAMIC_BASE, NX_COMPAT, NO_SEH, TERMINAL_SERVER_AWARE = 0x40, 0x100, 0x400, 0x8000
RELOCS_STRIPPED = 0x1
# Known DLLs on every Windows from Vista on (ntdll is always there first).
KNOWN_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "ole32.dll", "oleaut32.dll",
              "shell32.dll", "shlwapi.dll", "comdlg32.dll", "imm32.dll", "msvcrt.dll", "rpcrt4.dll",
              "sechost.dll", "ws2_32.dll", "ntdll.dll"}

failures = []


def check(what, got, expected):
    ok = got == expected
    print(("ok    " if ok else "FAIL  ") + what + ("" if ok else ": got %r, expected %r" % (got, expected)))
    if not ok:
        failures.append(what)


def flags(img):
    return {name for name, bit in (("DYNAMIC_BASE", DYNAMIC_BASE), ("NX_COMPAT", NX_COMPAT), ("NO_SEH", NO_SEH),
                                   ("TERMINAL_SERVER_AWARE", TERMINAL_SERVER_AWARE)) if img.dll_characteristics & bit}


def check_elevated(path, objdump):
    """A program that runs with its user's highest rights: setup.exe, uninstall.exe."""
    img = Image(open(path, "rb").read())
    name = os.path.basename(path)
    check(name + ": DllCharacteristics", hex(img.dll_characteristics), hex(DYNAMIC_BASE | NX_COMPAT | NO_SEH |
                                                                            TERMINAL_SERVER_AWARE))
    check(name + ": a base relocation table, relocations not stripped",
          (img.dirs[DIR_BASERELOC][1] > 0, bool(img.characteristics & RELOCS_STRIPPED)), (True, False))
    # Same sources, same bytes: a fixed preferred base and no time stamp.
    check(name + ": preferred base, time stamp", (hex(img.image_base), img.timestamp), ("0x400000", 0))
    check(name + ": load-time imports that are not known DLLs",
          sorted(n for n in imports(img) if n.lower() not in KNOWN_DLLS), [])
    # NO_SEH holds only if no code puts a handler on the thread's chain,
    # which is reached through fs:0.
    listing = subprocess.run([objdump, "-d", "--no-show-raw-insn", path], check=True, capture_output=True,
                             text=True).stdout
    check(name + ": instructions that reach the exception chain (fs:0)",
          [line.strip() for line in listing.splitlines() if re.search(r"%fs:0x0(?![0-9a-fx])", line)], [])


def check_tovrelx(path):
    img = Image(open(path, "rb").read())
    check("TovrelX.dll: keeps DYNAMIC_BASE and NX_COMPAT only", sorted(flags(img)), ["DYNAMIC_BASE", "NX_COMPAT"])
    check("TovrelX.dll: a base relocation table", img.dirs[DIR_BASERELOC][1] > 0, True)


def main():
    setup, tovrelx, objdump = sys.argv[1:4]
    for program in [setup] + sys.argv[4:]:
        check_elevated(program, objdump)
    # setup.exe binds the window, drawing, component-object and shell
    # libraries at their first call: a run that shows nothing never loads
    # them. A function of theirs missing from installer/delayload/ would
    # bring its library back in here.
    check("setup.exe: load-time imports", sorted(n.lower() for n in imports(Image(open(setup, "rb").read()))),
          ["advapi32.dll", "kernel32.dll", "ntdll.dll"])
    check_tovrelx(tovrelx)
    print("%d checks failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
