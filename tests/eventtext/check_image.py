#!/usr/bin/env python3
"""TovrelX's image as TarviX's loader and Windows' file properties see it.

Usage: check_image.py TovrelX.dll objdump Komunikaty.obj
Every check runs; each failure is printed; the exit code is 1 if any failed.
"""
import struct
import subprocess
import sys

EXPORTS = {  # name: ordinal
    "ZdaRe111": 1, "ZdarzK111": 2, "ZdaRe110": 3, "ZdarzK110": 4, "ZdaRe101": 5,
    "ZdarzK101": 6, "ZdaRe100": 7, "ZdarzK100": 8, "ZdaRe011": 9, "ZdarzK011": 10,
    "ZdaRe010": 11, "ZdarzK010": 12, "ZdaRe000": 13, "ZdarzK000": 14,
}
IMAGE_FILE_MACHINE_I386 = 0x14C
IMAGE_FILE_DLL = 0x2000
IMAGE_SCN_MEM_WRITE = 0x80000000
DYNAMIC_BASE = 0x40
DIR_EXPORT, DIR_IMPORT, DIR_RESOURCE, DIR_BASERELOC = 0, 1, 2, 5
RT_VERSION = 16

failures = []


def check(ok, what, found=None):
    print(("ok    " if ok else "FAIL  ") + what + ("" if ok or found is None else ": %s" % (found,)))
    if not ok:
        failures.append(what)


class Image:
    def __init__(self, data):
        self.data = data
        pe = self.u32(0x3C)
        assert data[pe:pe + 4] == b"PE\0\0", "no PE signature"
        (self.machine, count, self.timestamp, _, _, optsize,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        self.magic = self.u16(opt)
        self.entry = self.u32(opt + 16)
        self.dll_characteristics = self.u16(opt + 70)
        dirs = self.u32(opt + 92)
        self.dirs = [struct.unpack_from("<II", data, opt + 96 + 8 * i) for i in range(dirs)]
        self.sections = []
        for i in range(count):
            at = opt + optsize + 40 * i
            name = data[at:at + 8].rstrip(b"\0").decode()
            vsize, va, rawsize, raw = struct.unpack_from("<IIII", data, at + 8)
            flags = self.u32(at + 36)
            self.sections.append((name, va, vsize, raw, rawsize, flags))

    def u16(self, at):
        return struct.unpack_from("<H", self.data, at)[0]

    def u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def offset(self, rva):
        for name, va, vsize, raw, rawsize, flags in self.sections:
            if va <= rva < va + max(vsize, rawsize):
                return raw + rva - va
        raise ValueError("RVA %#x in no section" % rva)

    def section_of(self, rva):
        for s in self.sections:
            if s[1] <= rva < s[1] + s[2]:
                return s[0]
        return None

    def cstring(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")


def exports(img):
    rva, size = img.dirs[DIR_EXPORT]
    at = img.offset(rva)
    (_, _, _, _, name, base, nfunctions, nnames, functions, names,
     ordinals) = struct.unpack_from("<IIHHIIIIIII", img.data, at)
    table = {}
    for i in range(nnames):
        n = img.cstring(img.u32(img.offset(names) + 4 * i))
        index = img.u16(img.offset(ordinals) + 2 * i)
        table[n] = (base + index, img.u32(img.offset(functions) + 4 * index))
    return img.cstring(name), base, nfunctions, table


def resource_entries(img, at, base):
    _, _, _, _, named, numbered = struct.unpack_from("<IIHHHH", img.data, at)
    for i in range(named + numbered):
        ident, target = struct.unpack_from("<II", img.data, at + 16 + 8 * i)
        yield ident, target & 0x7FFFFFFF, bool(target & 0x80000000)


def version_resources(img):
    """(language, bytes) of every RT_VERSION resource."""
    rva, _ = img.dirs[DIR_RESOURCE]
    root = img.offset(rva)
    found = []
    for type_id, type_at, _ in resource_entries(img, root, root):
        if type_id != RT_VERSION:
            continue
        for _, name_at, _ in resource_entries(img, root + type_at, root):
            for lang, leaf, _ in resource_entries(img, root + name_at, root):
                data_rva, size = struct.unpack_from("<II", img.data, root + leaf)
                at = img.offset(data_rva)
                found.append((lang, img.data[at:at + size]))
    return found


def version_node(blob, at):
    """One VS_VERSIONINFO-style node: (key, value, children)."""
    length, value_length, kind = struct.unpack_from("<HHH", blob, at)
    end = at + length
    key_end = at + 6
    while blob[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = blob[at + 6:key_end].decode("utf-16-le")
    p = (key_end + 2 + 3) & ~3
    if kind == 1:  # text, value_length in characters
        value = blob[p:p + 2 * value_length].decode("utf-16-le").rstrip("\0")
        p += 2 * value_length
    else:
        value = blob[p:p + value_length]
        p += value_length
    p = (p + 3) & ~3
    children = []
    while p < end:
        child, p = version_node(blob, p)
        children.append(child)
    return (key, value, children), (end + 3) & ~3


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
