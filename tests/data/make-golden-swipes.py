#!/usr/bin/env python3
"""Writes golden-swipes.txt: the swipes of the decoder's golden test, one a line.

The expected outputs beside it (golden-swipes.*) were written by tolvik-decode itself:
    tolvik-decode <golden-swipes.txt >golden-swipes.jsonl
    tolvik-decode --tracks <golden-swipes.txt >golden-swipes.tracks.jsonl
    tolvik-decode --summary --date-separator / <golden-swipes.txt \
        >golden-swipes.summary.txt 2>golden-swipes.summary.err
    tolvik-decode --csv <golden-swipes.txt >golden-swipes.csv
They are kept as they were made, so that any change of the output shows as a failure.
Usage: tests/data/make-golden-swipes.py >tests/data/golden-swipes.txt
"""
import sys

TRACK1 = b"%^DOE$JOHN$MR.^^?"
TRACK2 = b";6007641234567890123=251219870515?"
TRACK3 = b"+1100 1 12345678 10000?"
EXAMPLE = TRACK1 + TRACK2 + TRACK3
BAD_DATE = TRACK1 + b";6007641234567890123=251219871315?" + TRACK3

ASTRAL = "\U0001F600".encode()  # two UTF-16 code units
CONTROLS = bytes(c for c in range(1, 32) if c not in (10, 13))  # LF and CR end a line
BOM = b"\xef\xbb\xbf"


def track1(*fields):
    return b"%^" + b"$".join(fields) + b"^^?"


def swipe(t1=TRACK1, t2=TRACK2, t3=TRACK3):
    return t1 + t2 + t3


CASES = [
    # (what it shows, the line's bytes, its ending)
    ("a byte order mark before the first swipe: noise before track 1", BOM + EXAMPLE, b"\n"),
    ("the example", EXAMPLE, b"\n"),
    ("space-separated track 1, lower case", b"%doe john mr.?" + TRACK2 + TRACK3, b"\r\n"),
    ("missing track 3", TRACK1 + TRACK2 + b"1100 1 12345678 10000?", b"\n"),
    ("missing track 2", TRACK1, b"\r"),
    ("missing track 1", b"no track here", b"\n"),
    ("impossible birth date", BAD_DATE, b"\n"),
    ("29 February of a common year", TRACK1 + b";6007641234567890123=251219870229?" + TRACK3,
     b"\n"),
    ("birth date field too short: null", TRACK1 + b";6007641234567890123=2512?" + TRACK3, b"\n"),
    ("year below 1000", TRACK1 + b";6007641234567890123=251200990101?" + TRACK3, b"\n"),
    ("unknown codes", TRACK1 + b";9999991234567890123=251219870515?+9900 7 1234567 99999?",
     b"\n"),
    ("control characters inside fields of every track",
     swipe(track1(b"D" + CONTROLS[:12] + b"OE", b"JO" + CONTROLS[12:] + b"HN", b"MR.\x7f"),
           b";60076412345\x01\x1f67890123=2512198\x0b70515?",
           b"+11\x0e00 1 1234\x1a5678 10\x1f000?"), b"\n"),
    ("a NUL ends what track 1 splits", swipe(track1(b"DOE", b"JO\x00HN", b"MR.")), b"\n"),
    ("quotes, backslashes and a slash", swipe(track1(b'D"OE\\', b'\\"JOHN"', b"M/R.")), b"\n"),
    ("quote and backslash in tracks 2 and 3",
     swipe(t2=b';600764"23456789\\123=251219870515?', t3=b'+1100 1 1234"678 1\\000?'), b"\n"),
    ("Thai text", swipe(track1("สมชาย".encode(), "ใจดี".encode(), "นาย".encode())), b"\n"),
    ("an astral character", swipe(track1(b"DOE" + ASTRAL, ASTRAL + b"JOHN", b"MR.")), b"\n"),
    # The decoders take characters at fixed UTF-16 positions, which may cut a pair in half.
    ("an astral character cut in half: a lone low surrogate begins the cid",
     swipe(t2=b";60076" + ASTRAL + b"890123456789=251219870515?"), b"\n"),
    ("an astral character cut in half: a lone high surrogate ends the expire_date",
     swipe(t2=b";6007641234567890123=251" + ASTRAL + b"9870515?"), b"\n"),
    ("invalid UTF-8: stray bytes",
     swipe(track1(b"D\xffOE", b"JO\x80HN", b"MR.\xfe")), b"\n"),
    ("invalid UTF-8: overlong, encoded surrogate, past U+10FFFF, five bytes",
     swipe(track1(b"D\xc0\xafOE", b"JO\xed\xa0\x80HN", b"M\xf4\x90\x80\x80R.\xf8\x88\x80\x80\x80")),
     b"\n"),
    ("invalid UTF-8: a sequence cut short inside a field and at the line's end",
     swipe(track1(b"DOE\xe0\xb8", b"JOHN", b"MR.")) + b"\xe0\xb8", b"\n"),
    ("invalid UTF-8 in track 2 and 3 fields",
     swipe(t2=b";600764\xff234567890123=2512198\xe0\xb805?",
           t3=b"+1100 1 123\xc3(5678 10000?"), b"\n"),
    ("a byte order mark alone is a swipe without tracks", BOM, b"\n"),
    ("a byte order mark inside a field", swipe(track1(b"DOE", BOM + b"JOHN", b"MR.")), b"\n"),
    ("a very long name field (crosses a 64 KiB read)",
     swipe(track1(b"DOE", b"J" * 70000 + "ก".encode() * 1000 + b"\\\"", b"MR.")), b"\n"),
    ("an error swipe with odd fields", b"%X\x01\"?;6007641234567890123=251219870229?+1 \\2?",
     b"\n"),
    ("only spaces and tabs", b" \t  \t", b"\n"),
    # A spreadsheet that splits on ";", "," or Tab begins a cell after each of them.
    ("a crafted card: formulas after a semicolon, a comma and a Tab in the name",
     swipe(track1(b'DOE; "@3"', b"JOHN,+4\t-5", b";=2")), b"\n"),
    ("the example after empty lines, last line without an ending", b"\n\n" + EXAMPLE, b""),
]


def main():
    out = sys.stdout.buffer
    for _, line, ending in CASES:
        out.write(line + ending)


if __name__ == "__main__":
    main()
