"""Reads expected.tsv: the texts and kinds of the seven event classes."""
from collections import namedtuple

CLASSES = ("000", "010", "011", "100", "101", "110", "111")

# text is None for the unknown result; kind is then None too.
Entry = namedtuple("Entry", "text kind")
Row = namedtuple("Row", "cls code event restore")


class TableError(Exception):
    pass


def _entry(text_cell, kind_cell, where):
    if text_cell == "none":
        if kind_cell != "-":
            raise TableError(f"{where}: none with kind {kind_cell!r}, want -")
        return Entry(None, None)
    if len(text_cell) < 2 or text_cell[0] != '"' or text_cell[-1] != '"':
        raise TableError(f"{where}: text {text_cell!r} is neither none nor quoted")
    if not kind_cell.isdigit():
        raise TableError(f"{where}: kind {kind_cell!r} is not a number")
    return Entry(text_cell[1:-1], int(kind_cell))


def load(path):
    """Rows in file order; comment lines (#) and the header are skipped."""
    rows = []
    with open(path, encoding="ascii", newline="") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("#") or line.startswith("class\t"):
                continue
            where = f"{path}:{number}"
            cells = line.split("\t")
            if len(cells) != 6:
                raise TableError(f"{where}: {len(cells)} columns, want 6")
            cls, code = cells[0], cells[1]
            if cls not in CLASSES:
                raise TableError(f"{where}: no class {cls!r}")
            if not code.isdigit():
                raise TableError(f"{where}: code {code!r} is not a number")
            rows.append(Row(cls, int(code), _entry(cells[2], cells[3], where),
                            _entry(cells[4], cells[5], where)))
    return rows
