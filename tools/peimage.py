"""A reader of 32-bit PE images for the host-side checks: header fields,
sections, data directories, exports, imports and resources."""
import struct

DIR_EXPORT, DIR_IMPORT, DIR_RESOURCE, DIR_BASERELOC = 0, 1, 2, 5
RT_VERSION = 16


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
        self.image_base = self.u32(opt + 28)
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


def resource_name(img, root, ident):
    """A resource directory entry's number, or its name as text."""
    if not ident & 0x80000000:
        return ident
    at = root + (ident & 0x7FFFFFFF)
    length = img.u16(at)
    return img.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")


def resources(img):
    """{(type, name, language): (file offset, size)} of every resource."""
    rva, _ = img.dirs[DIR_RESOURCE]
    root = img.offset(rva)
    found = {}
    for type_id, type_at, _ in resource_entries(img, root, root):
        for name_id, name_at, _ in resource_entries(img, root + type_at, root):
            for lang, leaf, _ in resource_entries(img, root + name_at, root):
                data_rva, size = struct.unpack_from("<II", img.data, root + leaf)
                found[(resource_name(img, root, type_id), resource_name(img, root, name_id), lang)] = \
                    (img.offset(data_rva), size)
    return found


def imports(img):
    """The names of the DLLs that the image imports at load time."""
    rva, size = img.dirs[DIR_IMPORT]
    names = []
    at = img.offset(rva) if size else 0
    while size:
        name = img.u32(at + 12)
        if not name:
            break
        names.append(img.cstring(name))
        at += 20
    return names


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
