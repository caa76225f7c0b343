#!/usr/bin/env python3
"""Checks tolvik-decode's output: exactly one JSON object per line, in order, each holding every
key of the matching expected object with the same value (other keys are allowed).

usage: check-json-lines.py OUTPUT EXPECTED.json   (EXPECTED: one object or a list of them)
"""
import json
import sys


def main() -> int:
    output_path, expected_path = sys.argv[1:3]
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    if isinstance(expected, dict):
        expected = [expected]
    with open(output_path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    if len(lines) != len(expected):
        print(f"expected {len(expected)} JSON line(s), got {len(lines)}:", *lines, sep="\n")
        return 1
    failed = False
    for number, (line, want) in enumerate(zip(lines, expected), start=1):
        try:
            got = json.loads(line)
        except json.JSONDecodeError as error:
            print(f"line {number} is not JSON ({error}): {line}")
            failed = True
            continue
        for key, value in want.items():
            if key not in got or got[key] != value:
                print(f"line {number}: {key!r} is {got.get(key, '<missing>')!r}, expected {value!r}")
                failed = True
    if not failed:
        print(f"{len(lines)} JSON line(s) as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
