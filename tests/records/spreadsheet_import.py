#!/usr/bin/env python3
"""Imports tolvik-decode's CSV, Copy's row and Copy's HTML table into LibreOffice Calc
(headless) and checks that no cell of them is a formula.

The CSV and the row are each imported with every separator a spreadsheet may choose: ",",
";" and Tab, with and without "trim spaces", and formulas evaluated. Crafted cards put
formulas at a field's start and after a ",", ";" or Tab inside the name. Each file is also
imported as it would be without the apostrophes (the same texts, written plainly): Calc
makes a formula of most crafted lines then, in one of the six imports at least, which shows
that the imports evaluate formulas and that the card's text is one; with the apostrophes,
of none. An ordinary name's line is written as it would be plainly and gives no formula
either way, and the import of the CSV with "," and of the row with Tab holds each name in
one cell, as it was written. The HTML tables, imported as HTML, hold no formula either,
while the same texts in unmarked cells without the apostrophes give formulas.
Usage: spreadsheet_import.py TOLVIK-DECODE LICENSE-COPY-ROWS
(license_copy_rows: tests/desk/license_copy_rows.cpp)
"""
import csv
import html
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

TRACK23 = ";6007641234567890123=251219870515?+1100 1 12345678 10000?"
# (swipe, whether its texts carry a formula, where Calc makes a formula of it when it is
# written plainly: in the CSV, in Copy's row). Where neither, the quotes the CSV needs hold
# in Calc's imports, or the row's next cell follows the quoted part; the guard does not
# count on either.
SWIPES = [
    ("%^DOE$JOHN$MR.^^?" + TRACK23, False, ()),
    ("%^SMITH-JONES$ANNE$MRS.^^?" + TRACK23, False, ()),
    ("%^O'BRIEN$SEAN$MR.^^?" + TRACK23, False, ()),
    ("%^DOE, JR.$JOHN$MR.^^?" + TRACK23, False, ()),
    ("%^DOE$JOHN$=1+2^^?" + TRACK23, True, ("csv", "row")),
    ("%^DOE$JOHN$;=1^^?" + TRACK23, True, ("csv", "row")),
    ("%^DOE$JOHN$,=1^^?" + TRACK23, True, ("row",)),
    ("%^DOE, =1$JOHN$MR.^^?" + TRACK23, True, ("row",)),
    ("%^DOE; =1$JOHN$MR.^^?" + TRACK23, True, ("csv", "row")),
    ('%^DOE;"=1"$JOHN$MR.^^?' + TRACK23, True, ()),
    ('%^DOE; "@3"$JOHN,+4$;=2^^?' + TRACK23, True, ("csv", "row")),
    ("%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 =SUM(12) 10000?", True,
     ("csv", "row")),
]
# The decoder's swipes may hold a Tab; the window takes a Tab for a key of its own.
DECODER_ONLY = [("%^DOE\t=1$JOHN$MR.^^?" + TRACK23, True, ("csv",))]
COLUMNS = ["driving_no", "driving_type", "cid", "ownername", "sex", "birthdate",
           "expire_date", "issue_by", "country"]

SEPARATORS = {",": 44, ";": 59, "Tab": 9}
# The CSV filter's options (LibreOffice 7.4): 1 field separator, 2 text delimiter (34, the
# double quote), 3 character set (76, UTF-8), 4 first line (1), 5 column formats (none: every
# column Standard, where a formula can be made), 6 language (0, the default), 7 quoted field
# as text (false, the dialog's default), 8 detect special numbers (false), 9 and 10 export
# only, 11 trim spaces, 12 not used by an import, 13 evaluate formulas (true).
OPTIONS = "{separator},34,76,1,,0,false,false,false,false,{trim},false,true"

NS = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}


def run(command, **kwargs):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          check=False, timeout=120, **kwargs)
    if done.returncode != 0:
        sys.exit(f"{command[0]}: status {done.returncode}: {done.stderr.decode(errors='replace')}")
    return done.stdout


class Calc:
    """soffice in a user profile of its own, which the test throws away."""

    def __init__(self, work):
        self.soffice = shutil.which("soffice")
        if self.soffice is None:
            sys.exit("soffice not found: install libreoffice-calc-nogui "
                     "(scripts/debian-packages-tests.txt)")
        self.profile = os.path.join(work, "profile")
        self.env = dict(os.environ, HOME=work)
        self.env.pop("DISPLAY", None)
        self.count = 0

    def convert(self, paths, infilter):
        """Each file imported with infilter, then saved as flat ODF: its rows of cells."""
        self.count += 1
        out = os.path.join(os.path.dirname(paths[0]), f"out{self.count}")
        run([self.soffice, f"-env:UserInstallation=file://{self.profile}", "--headless",
             "--norestore", f"--infilter={infilter}", "--convert-to", "fods", "--outdir", out,
             *paths], env=self.env)
        sheets = []
        for path in paths:
            name = os.path.splitext(os.path.basename(path))[0] + ".fods"
            converted = os.path.join(out, name)
            if not os.path.exists(converted):
                sys.exit(f"soffice made no {name} from {path}")
            sheets.append(rows_of(converted))
        return sheets


def text_of(element):
    """An ODF paragraph's text: runs of spaces, Tabs and line breaks are elements there."""
    text = element.text or ""
    for child in element:
        tag = child.tag.split("}")[1]
        if tag == "s":
            text += " " * int(child.get(f"{{{NS['text']}}}c", "1"))
        elif tag == "tab":
            text += "\t"
        elif tag == "line-break":
            text += "\n"
        else:
            text += text_of(child)
        text += child.tail or ""
    return text


def rows_of(path):
    """The sheet's rows, each a list of (formula or None, text) for its cells, without the
    empty rows and cells after the last one that holds something."""
    rows = []
    for row in ET.parse(path).iter(f"{{{NS['table']}}}table-row"):
        cells = []
        for cell in row.iter(f"{{{NS['table']}}}table-cell"):
            formula = cell.get(f"{{{NS['table']}}}formula")
            text = "\n".join(text_of(p) for p in cell.iter(f"{{{NS['text']}}}p"))
            repeat = int(cell.get(f"{{{NS['table']}}}number-columns-repeated", "1"))
            cells += [(formula, text)] * min(repeat, 1024)
        while cells and cells[-1] == (None, ""):
            cells.pop()
        repeat = int(row.get(f"{{{NS['table']}}}number-rows-repeated", "1"))
        rows += [cells] * min(repeat, 1024)
    while rows and not rows[-1]:
        rows.pop()
    return rows


def write(path, data):
    with open(path, "wb") as file:
        file.write(data)
    return path


def plain_csv(values):
    """The CSV the decoder would write without the apostrophes."""
    out = io.StringIO(newline="")
    writer = csv.writer(out, lineterminator="\r\n")
    writer.writerow(COLUMNS)
    writer.writerows([value or "" for value in (line[key] for key in COLUMNS)]
                     for line in values)
    return out.getvalue().encode()


def formulas_by_line(sheets, first_line):
    """For each imported line, the formulas any of the imports made of it."""
    found = {}
    for what, rows in sheets:
        for number, row in enumerate(rows[first_line:]):
            for formula, _ in row:
                if formula:
                    found.setdefault(number, []).append(f"{what}: {formula}")
    return found


def check_imports(calc, work, name, guarded, plain, crafted, first_line):
    """guarded and plain: the file as written and as it would be without apostrophes;
    crafted: for each line, whether it carries a formula and where it is to give one
    plainly (SWIPES)."""
    if len(guarded.splitlines()) != len(plain.splitlines()):
        sys.exit(f"{name}: {len(guarded.splitlines())} lines, plainly "
                 f"{len(plain.splitlines())}")
    for number, (line, plain_line) in enumerate(
            zip(guarded.splitlines()[first_line:], plain.splitlines()[first_line:])):
        if not crafted[number][0] and line != plain_line:
            sys.exit(f"{name}: ordinary line {number + 1} changed: {line!r}, "
                     f"plainly {plain_line!r}")
    paths = [write(os.path.join(work, f"{name}.csv"), guarded),
             write(os.path.join(work, f"{name}-plain.csv"), plain)]
    imports = {"guarded": [], "plain": []}
    for separator, code in SEPARATORS.items():
        for trim in ("false", "true"):
            what = f"separator {separator}, trim spaces {trim}"
            sheets = calc.convert(paths, "Text - txt - csv (StarCalc):" +
                                  OPTIONS.format(separator=code, trim=trim))
            imports["guarded"].append((what, sheets[0]))
            imports["plain"].append((what, sheets[1]))
    made = formulas_by_line(imports["guarded"], first_line)
    if made:
        sys.exit(f"{name}: formulas made: {made}")
    plainly = formulas_by_line(imports["plain"], first_line)
    for number, (is_crafted, *_) in enumerate(crafted):
        if not is_crafted and number in plainly:
            sys.exit(f"{name}: ordinary line {number + 1} gives formulas {plainly[number]}")
        if name in crafted[number][1] and number not in plainly:
            sys.exit(f"{name}: line {number + 1} written plainly gives no formula: the "
                     "imports do not show what they are to show")
    print(f"{name}: {len(crafted)} licences, 6 imports each: no formula; written plainly, "
          f"{len(plainly)} crafted lines give {sum(map(len, plainly.values()))} formulas")
    return imports["guarded"]


def check_names(name, sheets_of_import, names, column):
    """The native import holds each name in its column's cell, as written."""
    for number, expected in enumerate(names):
        row = sheets_of_import[number]
        got = row[column][1] if len(row) > column else None
        if got != expected:
            sys.exit(f"{name}: row {number + 1} name cell {got!r}, written {expected!r}")


def main():
    decoder, copy_rows = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as work:
        calc = Calc(work)
        decoder_swipes = SWIPES + DECODER_ONLY
        swipes = write(os.path.join(work, "swipes.txt"),
                       "".join(s + "\n" for s, *_ in decoder_swipes).encode())
        window_swipes = write(os.path.join(work, "window-swipes.txt"),
                              "".join(s + "\n" for s, *_ in SWIPES).encode())
        values = [json.loads(line) for line in run([decoder, swipes]).decode().splitlines()]
        if [v["status"] for v in values] != ["ok"] * len(decoder_swipes):
            sys.exit(f"not every swipe decodes: {values}")

        # The decoder's CSV, with its header line.
        data = run([decoder, "--csv", swipes])
        guarded = check_imports(calc, work, "csv", data, plain_csv(values),
                                [c for _, *c in decoder_swipes], 1)
        names = [f[3] for f in csv.reader(io.StringIO(data.decode(), newline=""))][1:]
        check_names("csv", guarded[0][1][1:], names, 3)

        # Copy's row.
        rows = run([copy_rows, window_swipes])
        plain = run([copy_rows, "--plain", window_swipes])
        guarded = check_imports(calc, work, "row", rows, plain, [c for _, *c in SWIPES], 0)
        names = [line.split("\t")[3] for line in rows.decode().splitlines()]
        tab = next(sheets for what, sheets in guarded if what.startswith("separator Tab"))
        check_names("row", tab, names, 3)

        # Copy's HTML table, one document a licence, and the same tables plainly: the
        # texts without apostrophes in cells not marked as text.
        documents = run([copy_rows, "--html", window_swipes]).decode().splitlines()
        paths = [write(os.path.join(work, f"copy{n}.html"), d.encode())
                 for n, d in enumerate(documents)]
        plain_paths = [write(os.path.join(work, f"plain{n}.html"), (
            "<html><head><meta charset=\"utf-8\"></head><body><table><tr>" +
            "".join(f"<td>{html.escape(cell)}</td>" for cell in line.split("\t")) +
            "</tr></table></body></html>").encode())
            for n, line in enumerate(plain.decode().splitlines())]
        sheets = calc.convert(paths + plain_paths, "HTML (StarCalc)")
        tables, plain_tables = sheets[:len(paths)], sheets[len(paths):]
        made = [f for rows in tables for row in rows for f, _ in row if f]
        if made:
            sys.exit(f"html: formulas made: {made}")
        for number, rows in enumerate(tables):
            if not rows or rows[0][3][1] != names[number]:
                sys.exit(f"html: table {number + 1}: {rows[:1]}, the row holds {names[number]!r}")
        plainly = [f for rows in plain_tables for row in rows for f, _ in row if f]
        if not plainly:
            sys.exit("html: the plain tables give no formula: the import evaluates none")
        print(f"html: {len(tables)} tables: no formula, each name as the row holds it; "
              f"plainly {len(plainly)} formulas")


if __name__ == "__main__":
    main()
