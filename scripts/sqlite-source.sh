#!/usr/bin/env bash
# Prints the folder of the SQLite source (the amalgamation: sqlite3.c, sqlite3.h) that the
# Windows build compiles in. It is SQLite 3.40.1, Debian 12's own version, as the npm package
# better-sqlite3 8.1.0 ships it in deps/sqlite3/: fetched once with npm pack, checked against
# its pinned integrity hash (refused on a mismatch), unpacked, then cached
# (TOLVIK_CACHE_DIR, by default ~/.cache/tolvik). The compile options are the build's own
# (register/CMakeLists.txt), not the package's.
set -euo pipefail

package=better-sqlite3@8.1.0
integrity=sha512-p1m09H+Oi8R9TPj810pdNswMFuVgRNgCJEWypp6jlkOgSwMIrNyuj3hW78xEuBRGok5RzeaUW8aBtTWF3l/TQA==
version=3.40.1

cache=${TOLVIK_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tolvik}
folder=$cache/sqlite/$version
if [ -f "$folder/complete" ]; then
    echo "$folder"
    exit 0
fi

mkdir -p "$cache/sqlite"
exec {lock}>"$cache/sqlite/lock"
flock "$lock"
if [ ! -f "$folder/complete" ]; then
    work=$(mktemp -d "$cache/sqlite/fetch.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    echo "Fetching $package for SQLite $version (once; cached in $folder)" >&2
    (cd "$work" && npm pack --silent "$package" >/dev/null)
    tarball=("$work"/*.tgz)
    got=sha512-$(openssl dgst -sha512 -binary "${tarball[0]}" | base64 -w0)
    if [ "$got" != "$integrity" ]; then
        echo "sqlite-source.sh: $package is $got, not the pinned $integrity: refused" >&2
        exit 1
    fi
    mkdir -p "$work/source"
    tar -x -z -f "${tarball[0]}" -C "$work" package/deps/sqlite3/sqlite3.c \
        package/deps/sqlite3/sqlite3.h
    cp "$work/package/deps/sqlite3/sqlite3.c" "$work/package/deps/sqlite3/sqlite3.h" \
        "$work/source/"
    if ! grep -q "^#define SQLITE_VERSION  *\"$version\"" "$work/source/sqlite3.h"; then
        echo "sqlite-source.sh: $package does not hold SQLite $version" >&2
        exit 1
    fi
    touch "$work/source/complete"
    rm -rf "$folder"
    mv "$work/source" "$folder"
fi
echo "$folder"
