#!/bin/sh
# Checks Dovrel.dll as Windows sees it: it exports exactly the names of the
# .def file, undecorated, and imports only system libraries.
# usage: check_dll.sh OBJDUMP DLL DEF
set -eu
objdump=$1 dll=$2 def=$3
dump=$(mktemp)
trap 'rm -f "$dump"' EXIT
"$objdump" -p "$dll" > "$dump"

expected=$(sed -n '/^EXPORTS/,$p' "$def" | tail -n +2 | awk 'NF {print $1}' | sort)
actual=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' "$dump" | awk '/\[/ && NF >= 3 {print $NF}' | grep -v Table | sort)
if [ "$expected" != "$actual" ]; then
    echo "exports differ from the .def file"
    echo "expected:"; echo "$expected"
    echo "actual:"; echo "$actual"
    exit 1
fi

imports=$(awk '/DLL Name:/ {print tolower($3)}' "$dump" | sort -u)
for name in $imports; do
    case $name in
        kernel32.dll|user32.dll|gdi32.dll|msvcrt.dll|advapi32.dll|ntdll.dll|api-ms-win-*) ;;
        *) echo "imports a non-system library: $name"; exit 1 ;;
    esac
done
echo "exports: $(echo "$actual" | tr '\n' ' ')"
echo "imports: $(echo "$imports" | tr '\n' ' ')"
