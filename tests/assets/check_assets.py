#!/usr/bin/env python3
"""Checks the installer's licence text and pictures against the rules the
installer's windows rely on. Other tests import its layout rules.
"""
import os
import re
import struct
import subprocess
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(SOURCE, "installer", "assets")
LICENCE = os.path.join(SOURCE, "installer", "LicencjaTXnl.txt")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def identify(path):
    """Format, width and height as ImageMagick reads the file."""
    out = subprocess.run(["identify", "-format", "%m %w %h\n", path],
                         check=True, capture_output=True, text=True).stdout
    fmt, w, h = out.split("\n")[0].split()
    return fmt, int(w), int(h)


# --- The licence text ----------------------------------------------------------

CLAUSE_START = re.compile(r"^(?:([1-9])\) |(1[01])\))(\S)")
ITEM_START = re.compile(r"^    ([a-z])\) \S")


def licence_layout_faults(lines):
    """Every way the lines break the agreement's layout, as readable texts."""
    faults = []

    def fault(n, what):
        faults.append("line %d: %s: %r" % (n, what, lines[n - 1] if n <= len(lines) else None))

    if len(lines) != 78:
        return ["%d lines, not 78" % len(lines)]
    for n, line in enumerate(lines, 1):
        if len(line) > 79:
            fault(n, "longer than 79 characters")
        if "\t" in line:
            fault(n, "holds a tab")
    if lines[0] != "":
        fault(1, "not empty")
    if lines[1] != " " * 25 + "LICENTIE OVEREENKOMST":
        fault(2, "not the title after 25 spaces")
    if lines[2] != " " * 23:
        fault(3, "not 23 spaces")
    if lines[76] != "" or lines[77] != "":
        fault(77, "lines 77 and 78 are not empty")

    clause, items = 0, ""
    for n in range(4, 77):
        line = lines[n - 1]
        start = CLAUSE_START.match(line)
        item = ITEM_START.match(line)
        if start:
            number = int(start.group(1) or start.group(2))
            if number != clause + 1:
                fault(n, "clause %d follows clause %d" % (number, clause))
            clause, items = number, ""
        elif n == 4:
            fault(n, "the first clause does not begin here")
        elif item:
            letter = item.group(1)
            if clause != 4 or letter != "abc"[len(items):len(items) + 1]:
                fault(n, "item %s) out of place" % letter)
            items += letter
        elif items and re.match(r"^ {7}\S", line):
            pass  # further line of an item
        elif not items and re.match(r"^ {3}\S", line):
            pass  # further line of a clause
        else:
            fault(n, "neither a clause, an item nor a further line indented as such")
        if line != line.rstrip():
            fault(n, "trailing spaces")
        if clause == 4 and n < 76 and CLAUSE_START.match(lines[n]) and items != "abc":
            fault(n, "clause 4 ends with items %r, not a) b) c)" % items)
    if clause != 11:
        faults.append("the last clause is %d, not 11" % clause)
    return faults


class LicenceText(unittest.TestCase):
    def setUp(self):
        self.data = read(LICENCE)

    def test_windows_1250_with_crlf_lines(self):
        self.assertNotIn(b"\r\r", self.data)
        self.assertEqual(self.data.count(b"\n"), self.data.count(b"\r\n"), "a lone LF")
        self.assertEqual(self.data.count(b"\r"), self.data.count(b"\r\n"), "a lone CR")
        self.assertTrue(self.data.endswith(b"\r\n"), "the last line has no CR LF")
        other = {b for b in self.data if b >= 0x80 and b != 0xEB}
        self.assertFalse(other, "bytes other than ASCII and e-diaeresis (0xEB): %s"
                         % sorted(hex(b) for b in other))
        self.assertFalse({b for b in self.data if b < 0x20 and b not in (0x0D, 0x0A)},
                         "control characters")
        text = self.data.decode("cp1250")
        self.assertGreaterEqual(text.count("\u00eb"), 3, "a few words with e-diaeresis")

    def test_layout(self):
        lines = self.data.decode("cp1250").split("\r\n")
        self.assertEqual(lines[-1], "")
        faults = licence_layout_faults(lines[:-1])
        self.assertFalse(faults, "\n" + "\n".join(faults))

    def test_names_the_licensor_and_the_software(self):
        text = self.data.decode("cp1250")
        for name in ("Movra", "TarviX", "HelmaX", "CALVORA"):
            self.assertIn(name, text)


# --- The pictures ----------------------------------------------------------------

def bmp_info(data, offset):
    (size, w, h, planes, bits, compression, image_size,
     _, _, used, _) = struct.unpack_from("<IiiHHIIiiII", data, offset)
    return size, w, h, planes, bits, compression, used


def bmp4_pixels(data):
    """Palette and rows (top first) of a 4-bit uncompressed .bmp file."""
    magic, file_size, _, _, bits_at = struct.unpack_from("<2sIHHI", data)
    assert magic == b"BM" and file_size == len(data), "not a whole BMP file"
    size, w, h, planes, bits, compression, used = bmp_info(data, 14)
    assert (size, planes, bits, compression) == (40, 1, 4, 0), "not a 4-bit BI_RGB bitmap"
    colours = used or 16
    palette = [tuple(data[54 + 4 * i + j] for j in (2, 1, 0)) for i in range(colours)]
    stride = (w * 4 + 31) // 32 * 4
    rows = []
    for y in range(h):
        row = data[bits_at + y * stride:bits_at + (y + 1) * stride]
        rows.append([palette[row[x // 2] >> (4 if x % 2 == 0 else 0) & 15] for x in range(w)])
    return w, h, palette, rows[::-1]


class ButtonPictures(unittest.TestCase):
    BASE = {"next": (13, 13), "ok": (16, 16), "no": (16, 16), "cancel": (32, 16)}
    # Each picture also one and a half times and twice as large.
    SIZES = {}
    for name, (w, h) in BASE.items():
        SIZES[name + ".bmp"] = (w, h)
        SIZES[name + "-150.bmp"] = ((w * 3 + 1) // 2, (h * 3 + 1) // 2)
        SIZES[name + "-200.bmp"] = (w * 2, h * 2)

    def test_sizes_and_transparent_ground(self):
        for name, size in self.SIZES.items():
            with self.subTest(name):
                path = os.path.join(ASSETS, name)
                w, h, palette, rows = bmp4_pixels(read(path))
                self.assertEqual((w, h), size)
                self.assertEqual(identify(path), ("BMP3", w, h))  # Windows 3 header
                # The button takes the bottom-left pixel as the transparent
                # colour: it must be the ground, i.e. what the edges show.
                edge = rows[0] + rows[-1] + [r[0] for r in rows] + [r[-1] for r in rows]
                ground = max(set(edge), key=edge.count)
                self.assertEqual(rows[-1][0], ground)
                self.assertEqual(palette.count(ground), 1, "the ground colour twice in the palette")
                self.assertGreater(sum(c != ground for r in rows for c in r), 20, "an empty picture")

    def test_cancel_disabled_half_is_the_same_cross_in_grey(self):
        for name in ("cancel.bmp", "cancel-150.bmp", "cancel-200.bmp"):
            with self.subTest(name):
                w, h, palette, rows = bmp4_pixels(read(os.path.join(ASSETS, name)))
                half = w // 2
                ground = rows[-1][0]
                left = {(x, y) for y in range(h) for x in range(half) if rows[y][x] != ground}
                right = {(x - half, y) for y in range(h) for x in range(half, w)
                         if rows[y][x] not in (ground, (255, 255, 255))}
                self.assertEqual(left, right)
                self.assertTrue(all(c == ground or c[0] == c[1] == c[2] for r in rows for c in r[half:]),
                                "colour in the disabled half")
                self.assertTrue(any(c[0] > 2 * c[1] for r in rows for c in r[:half] if c != ground),
                                "the enabled cross is not red")

    def test_larger_versions_keep_the_picture(self):
        """A larger version, brought back to the 96-dpi size, is mostly the
        96-dpi picture: the same shape, not another one."""
        for name in self.BASE:
            for suffix in ("-150", "-200"):
                with self.subTest(name + suffix):
                    w, h, _, small = bmp4_pixels(read(os.path.join(ASSETS, name + ".bmp")))
                    bw, bh, _, big = bmp4_pixels(read(os.path.join(ASSETS, name + suffix + ".bmp")))
                    same = sum(small[y][x] == big[y * bh // h][x * bw // w] for y in range(h) for x in range(w))
                    self.assertGreater(same, 0.8 * w * h)


def ico_image(data, index=0):
    reserved, kind, count = struct.unpack_from("<HHH", data)
    assert (reserved, kind) == (0, 1), "not an icon file"
    w, h, colours, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
    return count, (w, h, colours, planes, bits), data[offset:offset + size], offset + size


class Icons(unittest.TestCase):
    def test_32x32_16_colour_image_then_larger_ones(self):
        for name in ("window.ico", "setup.ico"):
            with self.subTest(name):
                path = os.path.join(ASSETS, name)
                data = read(path)
                count, entry, image, end = ico_image(data)
                self.assertEqual(count, 3)
                self.assertEqual(entry, (32, 32, 16, 1, 4))
                for index, size in ((1, 48), (2, 64)):
                    _, larger, png, end = ico_image(data, index)
                    self.assertEqual(larger[:2], (size, size))
                    self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
                    self.assertEqual(struct.unpack_from(">II", png, 16), (size, size))
                self.assertEqual(end, len(data))
                size, w, h, planes, bits, compression, used = bmp_info(image, 0)
                self.assertEqual((size, w, h, planes, bits, compression), (40, 32, 64, 1, 4, 0))
                # palette, 4-bit colour rows, then the 1-bit AND mask
                self.assertEqual(len(image), 40 + 16 * 4 + 32 * 16 + 32 * 4)
                mask = image[-128:]
                self.assertTrue(any(mask) and any(b != 0xFF for b in mask),
                                "the mask is all clear or all set")
                self.assertEqual(identify(path), ("ICO", 32, 32))

    def test_window_and_program_icons_differ(self):
        self.assertNotEqual(ico_image(read(os.path.join(ASSETS, "window.ico")))[2],
                            ico_image(read(os.path.join(ASSETS, "setup.ico")))[2])


def jpeg_markers(data):
    assert data[:2] == b"\xff\xd8", "no JPEG start"
    markers, at = [], 2
    while at < len(data):
        assert data[at] == 0xFF, "broken marker chain"
        marker = data[at + 1]
        markers.append(marker)
        if marker == 0xDA:  # scan data follows
            break
        at += 2 + struct.unpack_from(">H", data, at + 2)[0]
    return markers


class SidePicture(unittest.TestCase):
    def test_baseline_colour_jpeg_212x312_without_metadata(self):
        path = os.path.join(ASSETS, "side.jpg")
        self.assertEqual(identify(path), ("JPEG", 212, 312))
        markers = jpeg_markers(read(path))
        self.assertIn(0xC0, markers, "not baseline")
        self.assertFalse({0xC2, 0xC1, 0xC3} & set(markers), "progressive or extended")
        metadata = [hex(m) for m in markers if 0xE1 <= m <= 0xEF or m == 0xFE]
        self.assertFalse(metadata, "metadata segments")
        colourspace = subprocess.run(["identify", "-format", "%[colorspace] %[channels]", path],
                                     check=True, capture_output=True, text=True).stdout
        self.assertTrue(colourspace.startswith("sRGB"), colourspace)


class Regeneration(unittest.TestCase):
    def test_script_makes_the_committed_bytes(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([os.path.join(SOURCE, "tools", "make-assets"), out], check=True)
            made = sorted(os.listdir(out))
            self.assertEqual(made, sorted(os.listdir(ASSETS)))
            for name in made:
                with self.subTest(name):
                    self.assertEqual(read(os.path.join(out, name)), read(os.path.join(ASSETS, name)),
                                     "%s differs from what tools/make-assets draws" % name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
