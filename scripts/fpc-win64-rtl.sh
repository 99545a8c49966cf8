#!/usr/bin/env bash
# Prints the folder of Free Pascal's win64 run-time units, built once from
# the fpc-source package for the installed compiler (Debian's fpc ships
# only the native units). The units are cached outside the checkout, keyed
# by the compiler's version: ${XDG_CACHE_HOME:-$HOME/.cache}/dovrel/.
set -euo pipefail

version=$(fpc -iV)
source_dir=/usr/share/fpcsrc/$version/rtl
cache=${XDG_CACHE_HOME:-$HOME/.cache}/dovrel/fpc-$version-win64-rtl
if [ -f "$cache/sysutils.ppu" ]; then
    echo "$cache"
    exit 0
fi
[ -d "$source_dir" ] || { echo "fpc-source for fpc $version is not installed" >&2; exit 1; }

# Built in a folder of its own and moved into place whole, so that runs
# side by side never see half a run-time.
mkdir -p "$(dirname "$cache")"
work=$(mktemp -d "$cache.XXXXXX")
trap 'rm -rf "$work"' EXIT
options=(-Twin64 -Px86_64 -n -O2 -FU"$work" -Fu"$work" -Fi../inc -Fi../x86_64 -Fi../win)
cd "$source_dir/win64"
{
    ppcx64 "${options[@]}" -Us -Sg system.pp
    ppcx64 "${options[@]}" -I../objpas ../objpas/objpas.pp
    # buildrtl names every unit of the run-time (sysutils, windows, math,
    # dynlibs, classes, ...).
    ppcx64 "${options[@]}" -Fi../objpas/sysutils -Fi../objpas/classes -Fu../x86_64 -I../win \
        -I../objpas -I../win/wininc -Fu../win/wininc -Fu../win -I../inc -Fu../inc -Fu../objpas buildrtl
} >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
rm -f "$work/build.log"
chmod 755 "$work"
mv -T "$work" "$cache" 2>/dev/null || true # another run may have moved its own first
trap - EXIT
rm -rf "$work"
echo "$cache"
