#!/usr/bin/env python3
"""Builds the critique catalogue (one line code;field;message per critique) from erro-catalogo.tsv.

The table keeps each field caption once, on the first row of its group; a blank caption repeats
the one above. Messages are kept byte for byte (double blanks, trailing blanks, quotes).
Usage: gen_catalogo.py TABLE.tsv OUT.csv
"""
import csv
import sys


def read_catalogue(path):
    lines = []
    caption = ""
    with open(path, encoding="utf-8", newline="") as f:
        reader = csv.reader(f, delimiter="\t", quoting=csv.QUOTE_ALL, strict=True)
        header = next(reader)
        if header != ["codigo", "campo", "mensagem"]:
            raise SystemExit(f"{path}: unexpected header {header}")
        for n, row in enumerate(reader, start=2):
            if len(row) != 3:
                raise SystemExit(f"{path}:{n}: expected 3 columns, got {len(row)}")
            code, field, message = row
            if field:
                caption = field
            if not caption:
                raise SystemExit(f"{path}:{n}: no field caption to repeat")
            lines.append((code, caption, message))
    return lines


def check(lines):
    codes = [c for c, _, _ in lines]
    if len(lines) != 223:
        raise SystemExit(f"catalogue has {len(lines)} lines, 223 expected")
    if len(set(codes)) != len(codes):
        raise SystemExit("catalogue has a repeated code")
    for code, caption, message in lines:
        if len(code) != 4 or not code.isdigit():
            raise SystemExit(f"bad code {code!r}")
        if ";" in caption or ";" in message or "\n" in caption + message:
            raise SystemExit(f"{code}: a part holds ';' or a line break")
        if len(caption) > 56:
            raise SystemExit(f"{code}: caption longer than 56 characters")
    families = {"regulator": 0, "98": 0, "99": 0, "0000": 0}
    for code in codes:
        if code == "0000":
            families["0000"] += 1
        elif code[:2] in ("98", "99"):
            families[code[:2]] += 1
        else:
            families["regulator"] += 1
    if families != {"regulator": 165, "98": 33, "99": 24, "0000": 1}:
        raise SystemExit(f"unexpected family counts {families}")


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    lines = read_catalogue(sys.argv[1])
    check(lines)
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as out:
        for code, caption, message in lines:
            out.write(f"{code};{caption};{message}\n")


if __name__ == "__main__":
    main()
