#!/usr/bin/env python3
"""Reads tolvik-decode's CSV back with Python's csv module and compares it with the JSON Lines
of the same swipes: one row per "ok" object, in order, each holding that object's values.

Also checks the form itself: UTF-8, CR LF after every row, fields quoted only where RFC 4180
needs it (Python's writer, fed the rows read, gives back the very bytes), and with --bom the
same bytes after the UTF-8 byte order mark. Where a part of a value would begin with = + - @,
Tab or CR (the value's start, or what follows a comma, semicolon, Tab, CR or LF in it, past
spaces and double quotes), the value reads back with an apostrophe there, which keeps a
spreadsheet that splits on any of these from taking the part for a formula, while the JSON
holds it as the card gave it.
Usage: csv_reads_back.py TOLVIK-DECODE SWIPES-FILE...
"""
import csv
import io
import json
import re
import subprocess
import sys
import tempfile

COLUMNS = ["driving_no", "driving_type", "cid", "ownername", "sex", "birthdate",
           "expire_date", "issue_by", "country"]
CHECK_COLUMNS = ["age", "cid_check", "expiry_check"]
BOM = b"\xef\xbb\xbf"

# Commas, quotes and both together in a name, beside the plain swipe.
TRACK23 = ";6007641234567890123=251219870515?+1100 1 12345678 10000?"
QUOTING = "".join(
    "%^" + last + "$JOHN$MR.^^?" + TRACK23 + "\n"
    for last in ["DOE", "DOE, JR.", '"DOE"', 'DO"E,', ",", '"'])

# Crafted cards whose texts a spreadsheet would take for formulas, and the JSON key and text
# each gives as decoded.
CRAFTED = [
    ("%^DOE$JOHN$=1+2^^?" + TRACK23, "ownername", "=1+2 JOHN DOE"),
    ("%^DOE$JOHN$-2+3^^?" + TRACK23, "ownername", "-2+3 JOHN DOE"),
    ("%^DOE$JOHN$@SUM(1)^^?" + TRACK23, "ownername", "@SUM(1) JOHN DOE"),
    ("%^DOE$JOHN$+1^^?" + TRACK23, "ownername", "+1 JOHN DOE"),
    ('%^DOE$JOHN$=HYPERLINK("HTTP://X","Y")^^?' + TRACK23, "ownername",
     '=HYPERLINK("HTTP://X","Y") JOHN DOE'),
    ("%^DOE$=1+2,3$ ^^?" + TRACK23, "ownername", "=1+2,3 DOE"),
    ("%^DOE$JOHN$;=1^^?" + TRACK23, "ownername", ";=1 JOHN DOE"),
    ("%^DOE, =1$JOHN$MR.^^?" + TRACK23, "ownername", "MR. JOHN DOE, =1"),
    ('%^DOE;"@1"$JOHN$MR.^^?' + TRACK23, "ownername", 'MR. JOHN DOE;"@1"'),
    ("%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 =SUM(12) 10000?",
     "driving_no", "=SUM(12)"),
    ("%^DOE$JOHN$MR.^^?;600764-234567890123=251219870515?+1100 1 12345678 10000?",
     "cid", "-234567890123"),
]


def run(decoder, arguments, path):
    done = subprocess.run([decoder, *arguments, path], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, check=False)
    if done.returncode not in (0, 1):
        sys.exit(f"{decoder} {' '.join(arguments)} {path}: status {done.returncode}")
    return done.stdout


def text(value):
    """A JSON value as the CSV shows it: null empty, numbers in digits, half of a surrogate
    pair (which UTF-8 cannot hold) as U+FFFD, and a text a spreadsheet would take for a
    formula after an apostrophe."""
    if value is None:
        return ""
    if isinstance(value, int):
        return str(value)
    value = re.sub("[\ud800-\udfff]", "\ufffd", value)
    return re.sub(r'(^|[,;\t\r\n])([ "]*)(?=[=+\-@\t\r])', r"\1\2'", value)


def expected_rows(json_lines, with_checks):
    rows = []
    for line in json_lines.decode("utf-8").splitlines():
        swipe = json.loads(line)
        if swipe["status"] != "ok":
            continue
        row = [text(swipe[key]) for key in COLUMNS]
        if with_checks:
            checks = swipe["checks"]
            row += [text(checks["age"]), text(checks["cid"]), text(checks["expiry"])]
        rows.append(row)
    return rows


def check(decoder, path, options):
    with_checks = "--checks" in options
    what = f"{path} {' '.join(options)}"
    data = run(decoder, ["--csv", *options], path)
    if data.startswith(BOM):
        sys.exit(f"{what}: a byte order mark without --bom")
    if run(decoder, ["--csv", "--bom", *options], path) != BOM + data:
        sys.exit(f"{what}: --bom does not give the byte order mark and the same bytes")
    content = data.decode("utf-8")  # strict: fails on anything but UTF-8
    rows = list(csv.reader(io.StringIO(content, newline=""), strict=True))
    header = COLUMNS + (CHECK_COLUMNS if with_checks else [])
    if not rows or rows[0] != header:
        sys.exit(f"{what}: header {rows[:1]}")
    expected = expected_rows(run(decoder, options, path), with_checks)
    if rows[1:] != expected:
        for number, (row, want) in enumerate(zip(rows[1:], expected), start=2):
            if row != want:
                sys.exit(f"{what}: row {number} reads back as {row!r}, JSON gives {want!r}")
        sys.exit(f"{what}: {len(rows) - 1} rows, JSON gives {len(expected)} licences")
    again = io.StringIO(newline="")
    csv.writer(again, lineterminator="\r\n").writerows(rows)
    if again.getvalue() != content:
        sys.exit(f"{what}: not written as RFC 4180's minimal form with CR LF")
    quoted = content.count('"')
    print(f"{what}: {len(rows) - 1} rows read back as JSON gives them ({quoted} quotes)")


def check_crafted_json(decoder, path):
    """The JSON holds the crafted texts as decoded, with no apostrophe."""
    lines = run(decoder, [], path).decode("utf-8").splitlines()
    for (swipe, key, value), line in zip(CRAFTED, lines, strict=True):
        got = json.loads(line).get(key)
        if got != value:
            sys.exit(f"{swipe}: JSON {key} is {got!r}, the card gives {value!r}")


def main():
    decoder, paths = sys.argv[1], sys.argv[2:]
    with tempfile.NamedTemporaryFile("w", suffix=".txt", encoding="ascii") as quoting, \
            tempfile.NamedTemporaryFile("w", suffix=".txt", encoding="ascii") as crafted:
        quoting.write(QUOTING)
        quoting.flush()
        crafted.write("".join(swipe + "\n" for swipe, _, _ in CRAFTED))
        crafted.flush()
        check_crafted_json(decoder, crafted.name)
        for path in [*paths, quoting.name, crafted.name]:
            for options in ([], ["--checks", "--today", "2026-12-16"]):
                check(decoder, path, options)


if __name__ == "__main__":
    main()
