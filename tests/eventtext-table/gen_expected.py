#!/usr/bin/env python3
"""Writes expected.tsv as C++ initialisers for the Windows test program:
one { "class", code, event text, event kind, restore text, restore kind }
per row, with nullptr and -1 for the unknown result.

Usage: gen_expected.py expected.tsv out.inc
"""
import sys

import table


def literal(text):
    if text is None:
        return "nullptr"
    if any(not (" " <= ch <= "~") for ch in text):
        raise table.TableError(f"not printable ASCII: {text!r}")
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def kind(entry):
    return -1 if entry.kind is None else entry.kind


def main(source, target):
    lines = ["// Made from expected.tsv by gen_expected.py; edit the table, not this.\n"]
    for row in table.load(source):
        lines.append(f'{{"{row.cls}", {row.code}, {literal(row.event.text)}, {kind(row.event)}, '
                     f'{literal(row.restore.text)}, {kind(row.restore)}}},\n')
    with open(target, "w", encoding="ascii", newline="\n") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
