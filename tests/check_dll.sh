#!/bin/sh
# Checks that Dovrel.dll exports exactly the names of the .def file,
# undecorated. (That it imports only system libraries is the validator's
# library.imports check.)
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

echo "exports: $(echo "$actual" | tr '\n' ' ')"
