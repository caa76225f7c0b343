# Sourced by the Windows tests' scripts: the Wine prefix they share and the arguments after it.
#   source wine-prefix.sh "$@"   sets root (the tree), prefix and args (what follows
#                                [--prefix DIR]); with none, prints the usage and exits 2.
# The prefix is DIR, else $WINEPREFIX, else build-windows/wineprefix of this tree.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
prefix=${WINEPREFIX:-$root/build-windows/wineprefix}
if [ "${1:-}" = --prefix ]; then
    prefix=$2
    shift 2
fi
if [ $# -eq 0 ]; then
    echo "usage: $0 [--prefix DIR] ${wine_prefix_usage:-COMMAND} [ARGUMENTS...]" >&2
    exit 2
fi
# Wine takes only an absolute path.
prefix=$(realpath -m "$prefix")
args=("$@")
