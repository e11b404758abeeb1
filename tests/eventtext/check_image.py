#!/usr/bin/env python3
"""TovrelX's image as TarviX's loader and Windows' file properties see it.

Usage: check_image.py TovrelX.dll objdump Komunikaty.obj
Every check runs; each failure is printed; the exit code is 1 if any failed.
"""
import os
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from peimage import DIR_BASERELOC, DIR_IMPORT, Image, exports, version_node, version_resources  # noqa: E402

EXPORTS = {  # name: ordinal
    "ZdaRe111": 1, "ZdarzK111": 2, "ZdaRe110": 3, "ZdarzK110": 4, "ZdaRe101": 5,
    "ZdarzK101": 6, "ZdaRe100": 7, "ZdarzK100": 8, "ZdaRe011": 9, "ZdarzK011": 10,
    "ZdaRe010": 11, "ZdarzK010": 12, "ZdaRe000": 13, "ZdarzK000": 14,
}
IMAGE_FILE_MACHINE_I386 = 0x14C
IMAGE_FILE_DLL = 0x2000
IMAGE_SCN_MEM_WRITE = 0x80000000
DYNAMIC_BASE = 0x40

failures = []


def check(ok, what, found=None):
    print(("ok    " if ok else "FAIL  ") + what + ("" if ok or found is None else ": %s" % (found,)))
    if not ok:
        failures.append(what)


def check_header(img):
    check(img.machine == IMAGE_FILE_MACHINE_I386 and img.magic == 0x10B, "machine i386, 32-bit image")
    check(img.characteristics & IMAGE_FILE_DLL, "a DLL")
    check(img.timestamp == 0, "no time stamp in the header")


def check_sections(img):
    names = [s[0] for s in img.sections]
    check(names == [".text", ".edata", ".rsrc", ".reloc"],
          "sections .text .edata .rsrc .reloc, no .data or .bss: the library keeps no state", names)
    check(not img.sections[0][5] & IMAGE_SCN_MEM_WRITE, "code and tables read-only")
    check(img.dirs[DIR_IMPORT][1] == 0, "imports nothing")
    check(img.dirs[DIR_BASERELOC][1] > 0 and img.dll_characteristics & DYNAMIC_BASE,
          "base relocations, movable")
    check(img.section_of(img.entry) == ".text", "entry point in .text")


def check_exports(img):
    module, base, count, table = exports(img)
    check(module == "TovrelX.nl", "export directory module name TovrelX.nl", module)
    check(base == 1 and count == 14, "ordinal base 1, 14 functions", (base, count))
    names = {n: o for n, (o, _) in table.items()}
    check(names == EXPORTS, "the fourteen names with their ordinals, nothing else", names)
    addresses = [rva for _, rva in table.values()]
    check(all(img.section_of(rva) == ".text" for rva in addresses) and len(set(addresses)) == 14,
          "fourteen distinct functions in .text")


def check_version(img):
    found = version_resources(img)
    check(len(found) == 1 and found[0][0] == 0x415, "one version resource, language Polish",
          [hex(lang) for lang, _ in found])
    if not found:
        return
    (key, fixed, children), _ = version_node(found[0][1], 0)
    check(key == "VS_VERSION_INFO", "version resource key")
    (signature, _, file_ms, file_ls, product_ms,
     product_ls) = struct.unpack_from("<IIIIII", fixed, 0)
    check(signature == 0xFEEF04BD, "fixed file info")
    check((file_ms, file_ls) == (0x00010000, 0x00030007), "file version 1.0.3.7")
    check((product_ms, product_ls) == (0x00010000, 0x00000000), "product version 1.0.0.0")
    blocks = {k: c for k, _, c in children}
    tables = {k: c for k, _, c in blocks.get("StringFileInfo", [])}
    strings = {k: v for k, v, _ in tables.get("041504E2", [])}
    check(list(tables) == ["041504E2"], "string table 041504E2", list(tables))
    expected = {"FileDescription": "Komunikaty listy zdarze\u0144", "InternalName": "Tovrel64",
                "FileVersion": "1.0.3.7", "ProductVersion": "1.0.0.0"}
    for k, v in expected.items():
        check(strings.get(k) == v, "%s %r" % (k, v), strings.get(k))
    translation = {k: v for k, v, _ in blocks.get("VarFileInfo", [])}.get("Translation", b"")
    check(translation == struct.pack("<HH", 0x415, 1250), "translation 0x415/1250",
          translation.hex())


def check_calls_nothing(objdump, obj):
    listing = subprocess.run([objdump, "-d", "--no-show-raw-insn", obj], check=True,
                             capture_output=True, text=True).stdout
    calls = [line.strip() for line in listing.splitlines() if "\tcall" in line]
    check(listing.count(">:") >= 15 and not calls, "the code calls nothing", calls)


def main():
    dll, objdump, obj = sys.argv[1:4]
    img = Image(open(dll, "rb").read())
    check_header(img)
    check_sections(img)
    check_exports(img)
    check_version(img)
    check_calls_nothing(objdump, obj)
    print("%d checks failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
