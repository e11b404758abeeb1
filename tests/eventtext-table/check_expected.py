#!/usr/bin/env python3
"""Cross-checks expected.tsv against the figures and facts that the library's
description states apart from its tables: counts per class and per kind, the
longest and shortest texts, the codes that are one-sided, single cells quoted
in the prose. A slip in copying a table row shows up as a broken figure.

Usage: check_expected.py expected.tsv
"""
import sys
import unittest
from collections import Counter, defaultdict

import table

PATH = None
ROWS = []

# class: (codes with a text, event texts, restore texts)
CLASS_COUNTS = {
    "000": (54, 54, 48), "010": (10, 9, 9), "011": (5, 5, 5),
    "100": (15, 15, 5), "101": (21, 21, 17), "110": (69, 69, 13),
    "111": (27, 27, 3),
}

# kind: (texts, event texts, restore texts, {class: texts})
KIND_COUNTS = {
    0: (28, 23, 5, {"101": 9, "110": 7, "111": 12}),
    1: (130, 72, 58, {"000": 98, "010": 3, "011": 10, "100": 1, "101": 10,
                      "110": 2, "111": 6}),
    2: (20, 14, 6, {"000": 1, "010": 13, "100": 1, "110": 3, "111": 2}),
    3: (16, 8, 8, {"100": 8, "110": 8}),
    4: (19, 15, 4, {"100": 5, "101": 5, "110": 7, "111": 2}),
    5: (6, 3, 3, {"000": 1, "010": 2, "110": 1, "111": 2}),
    6: (38, 37, 1, {"100": 4, "110": 32, "111": 2}),
    7: (4, 3, 1, {"110": 4}),
    8: (2, 1, 1, {"101": 2}),
    9: (4, 4, 0, {"111": 4}),
    10: (2, 1, 1, {"110": 2}),
    11: (4, 2, 2, {"000": 2, "101": 2}),
    12: (6, 3, 3, {"101": 6}),
    13: (1, 1, 0, {"100": 1}),
    30: (15, 10, 5, {"110": 15}),
    31: (1, 1, 0, {"110": 1}),
    32: (4, 2, 2, {"101": 4}),
}

KINDS_PER_CLASS = {
    "000": {1, 2, 5, 11}, "010": {1, 2, 5}, "011": {1},
    "100": {1, 2, 3, 4, 6, 13}, "101": {0, 1, 4, 8, 11, 12, 32},
    "110": {0, 1, 2, 3, 4, 5, 6, 7, 10, 30, 31},
    "111": {0, 1, 2, 4, 5, 6, 9},
}

# What every text of a kind names, as a test on the text.
KIND_MEANING = {
    8: lambda t: "proximity kaartlezer" in t.lower(),
    9: lambda t: t in ("Boodschap storing", "Boodschap twijfelachtig",
                       "Boodschap ok", "Boodschap bevestigd"),
    10: lambda t: "schakelaar" in t,
    11: lambda t: "communicati" in t.lower(),
    12: lambda t: "uitg" in t.lower(),
    13: lambda t: t == "Deur geopend",
    30: lambda t: t.startswith("TCP/IP verbinding ") and t.endswith(")")
                  and "(" in t,
    31: lambda t: t == "IP adres",
    32: lambda t: "radio" in t.lower(),
}

# Codes with an event text and no restore text, and the other way round.
EVENT_ONLY = {
    "000": {120, 121, 126, 139, 423, 461},
    "010": {406},
    "011": set(),
    "100": {43, 62, 63, 64, 65, 72, 73, 83, 85, 87},
    "101": {303, 305, 1020, 1021},
}
RESTORE_ONLY = {"010": {408}}
RESTORE_CODES = {
    "110": {2, 7, 19, 27, 28, 38, 46, 47, 48, 54, 56, 58, 60},
    "111": {604, 607, 625},
}

# Single cells that the description quotes outside the tables:
# (class, code, "event" or "restore", text, kind).
QUOTED_CELLS = [
    ("000", 84, "event", "Alarm - proximity kaartlezer sabotage", 1),
    ("000", 121, "event", "OVERVAL alarm", 2),
    ("000", 126, "event", "Alarm - geen bewaker", 5),
    ("000", 143, "restore", "Communication bus ok", 11),
    ("000", 132, "event", "Alarm (inbraak zone)", 1),
    ("000", 136, "event", "Alarm (externe zone)", 1),
    ("010", 406, "event", "Alarm hersteld", 2),
    ("010", 408, "restore", "Snel inschakelen", 1),
    ("100", 43, "event", "Bewaking ronde", 6),
    ("100", 462, "event", "Bewaking ronde", 3),
    ("100", 62, "event", "Gebruiker toegang", 6),
    ("100", 422, "event", "Gebruiker toegang", 3),
    ("100", 63, "event", "Gebruiker uitgang", 6),
    ("100", 86, "event", "Gebruiker uitgang", 3),
    ("100", 89, "restore", "Te lang openstaande deur gesloten", 4),
    ("100", 73, "event", "Deur geopend", 13),
    ("101", 306, "restore", "Systeem instel. hersteld vanuit FLASH geheugen", 0),
    ("110", 1, "event", "Spraakboodschap geannuleerd", 6),
    ("110", 38, "event", "Spraakboodschap geannuleerd", 3),
    ("110", 2, "event", "Wijziging gebruiker toegangcode", 3),
    ("110", 3, "event", "Wijziging gebruiker toegangcode", 6),
    ("110", 15, "event", "Gebruiker toegangcode erkend", 6),
    ("110", 28, "event", "Gebruiker toegangcode erkend", 3),
    ("110", 27, "restore", "Erkenning van gebruikercode", 3),
    ("110", 32, "event", "Systeem instellingen bewaard in FLASH geheugen", 4),
    ("110", 50, "event", "IP adres", 31),
    ("110", 66, "event", 'Ingeschakeld in "Blijf" mode', 4),
    ("110", 1023, "event", "Sab info hersteld", 6),
    ("111", 604, "event", None, 2),
    ("111", 604, "restore", None, 5),
    ("111", 607, "event", None, 2),
    ("111", 607, "restore", None, 5),
    ("111", 625, "event", None, 6),
    ("111", 625, "restore", "Systeem real-time klok storing", 0),
]

PUNCTUATION = set('"%(),-./:=')


def texts():
    """(class, code, "event"/"restore", Entry) for every known text."""
    for row in ROWS:
        for column in ("event", "restore"):
            entry = getattr(row, column)
            if entry.text is not None:
                yield row.cls, row.code, column, entry


def cell(cls, code, column):
    for row in ROWS:
        if row.cls == cls and row.code == code:
            return getattr(row, column)
    raise AssertionError(f"class {cls} has no row {code}")


class Rows(unittest.TestCase):
    def test_codes_ascending_within_range_and_in_one_class_only(self):
        last = {}
        owner = {}
        for row in ROWS:
            self.assertTrue(1 <= row.code <= 1023, row)
            self.assertGreater(row.code, last.get(row.cls, 0), row)
            last[row.cls] = row.code
            self.assertNotIn(row.code, owner, f"{row.code} in {owner.get(row.code)} and {row.cls}")
            owner[row.code] = row.cls

    def test_every_row_has_a_text(self):
        for row in ROWS:
            self.assertTrue(row.event.text or row.restore.text, row)

    def test_classes_come_in_order(self):
        order = [row.cls for row in ROWS]
        self.assertEqual(order, sorted(order))


class Counts(unittest.TestCase):
    def test_per_class(self):
        got = {}
        for cls in table.CLASSES:
            rows = [r for r in ROWS if r.cls == cls]
            got[cls] = (len(rows),
                        sum(r.event.text is not None for r in rows),
                        sum(r.restore.text is not None for r in rows))
        self.assertEqual(got, CLASS_COUNTS)

    def test_totals(self):
        self.assertEqual(len(ROWS), 201)
        columns = Counter(column for _, _, column, _ in texts())
        self.assertEqual(columns, {"event": 200, "restore": 100})

    def test_per_kind(self):
        got = defaultdict(lambda: [0, 0, 0, Counter()])
        for cls, _, column, entry in texts():
            figures = got[entry.kind]
            figures[0] += 1
            figures[1 if column == "event" else 2] += 1
            figures[3][cls] += 1
        got = {k: (v[0], v[1], v[2], dict(v[3])) for k, v in got.items()}
        self.assertEqual(got, KIND_COUNTS)

    def test_kinds_per_class(self):
        got = defaultdict(set)
        for cls, _, _, entry in texts():
            got[cls].add(entry.kind)
        self.assertEqual(dict(got), KINDS_PER_CLASS)


class Kinds(unittest.TestCase):
    def test_meaning_of_a_kind_holds_for_each_of_its_texts(self):
        for cls, code, column, entry in texts():
            if entry.kind in KIND_MEANING:
                self.assertTrue(KIND_MEANING[entry.kind](entry.text),
                                f"{cls} {code} {column} {entry}")

    def test_kinds_13_and_31_on_one_code_each(self):
        for kind, where in ((13, ("100", 73)), (31, ("110", 50))):
            codes = {(cls, code) for cls, code, _, e in texts() if e.kind == kind}
            self.assertEqual(codes, {where}, f"kind {kind}")

    def test_kind_of_class_000_is_1_but_for_four_texts(self):
        others = {(code, column, e.kind) for cls, code, column, e in texts()
                  if cls == "000" and e.kind != 1}
        self.assertEqual(others, {(121, "event", 2), (126, "event", 5),
                                  (143, "event", 11), (143, "restore", 11)})

    def test_both_texts_of_a_code_share_the_kind_in_classes_010_and_011(self):
        for row in ROWS:
            if row.cls in ("010", "011") and row.event.text and row.restore.text:
                self.assertEqual(row.event.kind, row.restore.kind, row)


class Sides(unittest.TestCase):
    def test_one_sided_codes(self):
        for cls in table.CLASSES:
            rows = [r for r in ROWS if r.cls == cls]
            event_only = {r.code for r in rows if r.restore.text is None}
            restore_only = {r.code for r in rows if r.event.text is None}
            restore = {r.code for r in rows if r.restore.text is not None}
            if cls in EVENT_ONLY:
                self.assertEqual(event_only, EVENT_ONLY[cls], cls)
            self.assertEqual(restore_only, RESTORE_ONLY.get(cls, set()), cls)
            if cls in RESTORE_CODES:
                self.assertEqual(restore, RESTORE_CODES[cls], cls)

    def test_tcp_ip_starts_end_with_beeindigd_failures_have_no_restore(self):
        for code in (48, 54, 56, 58, 60):
            event, restore = cell("110", code, "event"), cell("110", code, "restore")
            self.assertEqual(restore.text, event.text.replace("gestart", "beeindigd"))
            self.assertEqual(restore.kind, 30)
        for code in (49, 55, 57, 59, 61):
            self.assertIsNone(cell("110", code, "restore").text)

    def test_shared_restore_texts_of_class_000(self):
        for text, codes in (("Zone herstel", {99, 130}),
                            ("Volgzone zone herstel", {132, 136})):
            got = {code for cls, code, column, e in texts()
                   if cls == "000" and column == "restore" and e.text == text}
            self.assertEqual(got, codes, text)


class Texts(unittest.TestCase):
    def test_characters(self):
        for cls, code, column, entry in texts():
            for ch in entry.text:
                self.assertTrue(ch.isascii() and (ch.isalnum() or ch == " " or ch in PUNCTUATION),
                                f"{cls} {code} {column}: {ch!r} in {entry.text!r}")
            self.assertNotIn("?", entry.text)
            self.assertEqual(entry.text, entry.text.strip(" "), f"{cls} {code} {column}")

    def test_full_width_texts(self):
        full = {e.text for _, _, _, e in texts() if len(e.text) == 46}
        self.assertEqual(full, {"Systeem instellingen bewaard in FLASH geheugen",
                                "Systeem instel. hersteld vanuit FLASH geheugen"})
        self.assertLessEqual(max(len(e.text) for _, _, _, e in texts()), 46)

    def test_shortest_text(self):
        shortest = min(len(e.text) for _, _, _, e in texts())
        self.assertEqual(shortest, 7)
        self.assertIn("Pomp ok", {e.text for _, _, _, e in texts() if len(e.text) == 7})

    def test_lengths_quoted_for_classes_010_to_110(self):
        lengths = [len(e.text) for cls, _, _, e in texts() if cls in ("010", "011")]
        self.assertEqual((max(lengths), min(lengths)), (40, 12))
        self.assertEqual(len(cell("110", 66, "event").text), 28)
        self.assertEqual(len(cell("110", 67, "event").text), 42)
        self.assertEqual(cell("110", 27, "restore").text, cell("110", 14, "event").text)

    def test_cells_quoted_in_the_description(self):
        for cls, code, column, text, kind in QUOTED_CELLS:
            entry = cell(cls, code, column)
            if text is not None:
                self.assertEqual(entry.text, text, (cls, code, column))
            self.assertEqual(entry.kind, kind, (cls, code, column))


if __name__ == "__main__":
    PATH = sys.argv.pop(1)
    ROWS = table.load(PATH)
    unittest.main(verbosity=1)
