#!/usr/bin/env python3
"""Writes the licence of the font the Windows program ships, from Debian's copyright file.

    font-licence.py COPYRIGHT FONT_PATTERN OUTPUT

COPYRIGHT is a machine-readable Debian copyright file (fonts-font-awesome's); the paragraph
whose Files field names FONT_PATTERN gives the copyright holders and the licence's name, and
the stand-alone License paragraph of that name gives its text.
"""

import sys


def paragraphs(text):
    """The paragraphs of a Deb822 file, each a dict of field name to value (lines joined)."""
    result = []
    for block in text.split("\n\n"):
        fields = {}
        name = None
        for line in block.splitlines():
            if not line.strip():
                continue
            if line[0] in " \t" and name:
                fields[name].append(line[1:])
            else:
                name, _, value = line.partition(":")
                fields[name] = [value.strip()]
        if fields:
            result.append(fields)
    return result


def text_of(lines):
    """A multi-line field's text: a lone "." stands for an empty line."""
    return "\n".join("" if line.strip() == "." else line for line in lines).strip("\n")


def main():
    copyright_path, pattern, output = sys.argv[1:]
    with open(copyright_path, encoding="utf-8") as f:
        entries = paragraphs(f.read())
    files = next(p for p in entries if pattern in " ".join(p.get("Files", [])).split())
    licence = files["License"][0]
    body = next(p for p in entries if "Files" not in p and p.get("License", [""])[0] == licence)
    holders = [h.strip() for h in files["Copyright"] if h.strip()]
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("Font Awesome (fontawesome-webfont.ttf)\n\n")
        f.write("Copyright " + "\nCopyright ".join(holders) + "\n\n")
        f.write("Licence: " + licence + "\n\n")
        f.write(text_of(body["License"][1:]) + "\n")


if __name__ == "__main__":
    main()
