#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: realistic swipes and the texts around them.

Usage: make_corpus.py OUTPUT_DIR. Creates OUTPUT_DIR/reader, OUTPUT_DIR/integer and
OUTPUT_DIR/decoder, one file per seed, in the input layout each target reads.
The same seeds come out on every run.
"""
import random
import sys
from pathlib import Path

rng = random.Random(20261216)

EXAMPLE = "%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?"
NAMES = ["DOE", "SMITH", "O'NEIL", "SOMCHAI", "JAIDEE", "NA AYUTTHAYA", "LI"]
FIRST = ["JOHN", "MALEE", "SOMSAK", "ANN", "PRAYUT"]
TITLES = ["MR.", "MRS.", "MISS", ""]
CLASSES = ["11", "12", "13", "14", "21", "22", "23", "24", "30", "40", "50", "99"]
PROVINCES = ["001", "100", "101", "105", "150", "999"]
# What a reader types when a Thai keyboard layout is active instead of an English one.
THAI_KEYS = str.maketrans(dict(zip("%^?;+0123456789", "๔ูฦว๙จๅ/-ภถุึคต")))


def digits(n):
    return "".join(rng.choice("0123456789") for _ in range(n))


def birth_date():
    kind = rng.random()
    if kind < 0.7:
        return f"{rng.randint(1930, 2008):04d}{rng.randint(1, 12):02d}{rng.randint(1, 28):02d}"
    return rng.choice(["19870230", "19870500", "00000515", "1987-115", "XXXX0515",
                       "1987 515", "$7C30515", "20000229", "19000229", "25300515"])


def swipe(caret=True):
    last, first, title = rng.choice(NAMES), rng.choice(FIRST), rng.choice(TITLES)
    if caret:
        track1 = f"%^{last}${first}${title}^^?"
    else:
        track1 = f"%{last} {first} {title}?"
    track2 = f";600764{digits(13)}={rng.randint(20, 35):02d}{rng.randint(1, 12):02d}{birth_date()}?"
    track3 = (f"+{rng.choice(CLASSES)}00 {rng.choice('123')} {digits(8)} "
              f"{rng.choice(PROVINCES)}00?")
    return track1 + track2 + track3


def swipes():
    yield EXAMPLE + "\r"
    yield EXAMPLE.replace("%^DOE$JOHN$MR.^^?", "%DOE JOHN MR.?")
    yield EXAMPLE.lower()
    yield "ABC" + EXAMPLE
    yield EXAMPLE.split("+")[0]                      # no track 3
    yield EXAMPLE.replace("%", "")                   # no track 1
    yield "?%DOE?;123= =456?+1100 1?"                # end before start, blank item
    yield EXAMPLE.replace("MR.", "MR.\0JUNK")
    yield EXAMPLE.replace(" ", "\r\n")
    yield EXAMPLE.translate(THAI_KEYS)
    yield EXAMPLE + EXAMPLE
    yield "%" + "A" * 300 + "?" + EXAMPLE[EXAMPLE.index(";"):]
    for _ in range(24):
        yield swipe(caret=rng.random() < 0.7)
    for _ in range(6):
        s = list(swipe())
        for _ in range(rng.randint(1, 4)):       # a damaged stripe: a few characters lost
            del s[rng.randrange(len(s))]
        yield "".join(s)


def utf16(text):
    return text.encode("utf-16-le", "surrogatepass")


def short_text(text):
    return bytes([len(text)]) + utf16(text)


def track_header(trim=True, start=None, end=None, separator=None, skip=None):
    flags = (0 if trim else 1)
    body = b""
    for bit, value in ((2, start), (4, end), (8, separator), (16, skip)):
        if value is not None:
            flags |= bit
            body += short_text(value)
    return bytes([flags]) + body


def reader_seeds():
    for s in swipes():
        yield b"\x00" + utf16(s)
    default = track_header()
    # Sentinels of several characters, empty and odd separators, skip texts, no trimming.
    yield (b"\x01" + track_header(start="%%", end="??") + track_header(start=";;", end="??")
           + track_header(start="++", end="??") + utf16(EXAMPLE.replace("?", "??")
           .replace("%", "%%").replace(";", ";;").replace("+", "++")))
    yield (b"\x01" + default + track_header(separator="") + track_header(separator="")
           + utf16(EXAMPLE))
    yield (b"\x01" + default + track_header(separator="\u0e01") + track_header(separator="'")
           + utf16(EXAMPLE))
    yield (b"\x01" + default + track_header(skip="0") + track_header(skip="x", trim=False)
           + utf16(EXAMPLE.replace(" 1 ", " 1X ")))
    yield (b"\x01" + track_header(trim=False) + track_header(trim=False, separator=" ")
           + track_header(trim=False) + utf16("%\t A ?;123 = =456?+ 1100  1 ?"))
    yield (b"\x01" + track_header(start="", end="") + default + default + utf16(EXAMPLE))
    yield (b"\x01" + track_header(start="?", end="%") + default + default + utf16(EXAMPLE))


INTEGER_TEXTS = [
    "#13#10", "#1#2#3", "#$41", "#0x41", "# 65", "X#65", "abc", "", "#65601", "#-1", "#0",
    "#13#", "#13##10", "#13 #10", "0", "7", "  42", "+5", "-5", "- 5", "+-5", "\t5",
    "2147483647", "2147483648", "-2147483648", "-2147483649", "$FFFFFFFF", "$100000000",
    "-$80000000", "-$FFFFFFFF", "0x7fffffff", "0X", "0x", "x", "$", "-", "+", "$-1",
    "0x0x5", "0005", "00000000000000000000000000000000000001", "12a", "1 ", "$7C3",
]


def integer_seeds():
    for text in INTEGER_TEXTS:
        yield b"\x00" + text.encode("latin-1")
    yield b"\x01" + utf16("#\u0e51\u0e53")          # Thai digits are not digits
    yield b"\x01" + utf16("#65#\ud800")


def decoder_seeds():
    lines = [s for s in swipes() if "\0" not in s and "\r" not in s and "\n" not in s]
    yield ("\n".join(lines[:8]) + "\n").encode("utf-8")
    yield ("\r\n".join(lines[8:16]) + "\r\n").encode("utf-8")
    yield "\r".join(lines[16:20]).encode("utf-8")
    yield ("\n\n" + EXAMPLE + "\n\r\n\r" + EXAMPLE).encode("utf-8")
    yield EXAMPLE.encode("utf-8") + b"\xff\xfe\xc3(\xe0\x80\x80\n" + b"\xed\xa0\x80" + b"\n"
    yield b"\x00" + EXAMPLE.encode("utf-8") + b"\x00\n"
    yield EXAMPLE.translate(THAI_KEYS).encode("utf-8") + b"\n"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_corpus.py OUTPUT_DIR")
    out = Path(sys.argv[1])
    for name, seeds in (("reader", reader_seeds()), ("integer", integer_seeds()),
                        ("decoder", decoder_seeds())):
        folder = out / name
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.iterdir():
            old.unlink()
        for i, seed in enumerate(seeds):
            (folder / f"seed-{i:03d}").write_bytes(seed)


if __name__ == "__main__":
    main()
