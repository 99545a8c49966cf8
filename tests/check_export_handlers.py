"""Checks that every export of Dovrel.dll that runs inside the boundary
carries the boundary's language-specific handler in its own unwind
information: without it a structured exception would pass the export
without its cleanup (the lock kept, the temporaries lost).

usage: check_export_handlers.py NM DLL
"""
import struct
import subprocess
import sys

# The exports that run outside the boundary.
OUTSIDE = {"Identity", "GetTypOp", "RInCompo"}
HANDLER = "__wrap___gxx_personality_seh0"


def main(nm, path):
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    image_base = struct.unpack_from("<Q", data, optional + 24)[0]
    table = []
    for i in range(sections):
        at = optional + optional_size + 40 * i
        virtual_size, address, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
        table.append((address, max(virtual_size, raw_size), raw))

    def offset(rva):
        for address, size, raw in table:
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError(f"RVA {rva:#x} outside every section")

    def directory(index):
        return struct.unpack_from("<II", data, optional + 112 + 8 * index)

    # The export table's names and addresses.
    export_rva, _ = directory(0)
    at = offset(export_rva)
    count_functions, count_names, functions, names, ordinals = struct.unpack_from("<IIIII", data, at + 20)
    exports = {}
    for i in range(count_names):
        name_rva = struct.unpack_from("<I", data, offset(names) + 4 * i)[0]
        name = data[offset(name_rva):data.index(b"\0", offset(name_rva))].decode()
        ordinal = struct.unpack_from("<H", data, offset(ordinals) + 2 * i)[0]
        exports[name] = struct.unpack_from("<I", data, offset(functions) + 4 * ordinal)[0]

    symbols = subprocess.run([nm, path], capture_output=True, text=True, check=True).stdout
    handler = next((int(line.split()[0], 16) - image_base for line in symbols.splitlines()
                    if line.split()[-1:] == [HANDLER]), None)
    if handler is None:
        print(f"the module has no {HANDLER}")
        return 1

    exception_rva, exception_size = directory(3)
    entries = [struct.unpack_from("<III", data, offset(exception_rva) + 12 * i)
               for i in range(exception_size // 12)]

    missing = []
    for name, rva in sorted(exports.items()):
        if name in OUTSIDE:
            continue
        begin, end, unwind = next(e for e in entries if e[0] <= rva < e[1])
        at = offset(unwind)
        flags, codes = data[at] >> 3, data[at + 2]
        while flags & 4:  # chained to the unwind information of the function's start
            begin, end, unwind = struct.unpack_from("<III", data, at + 4 + 2 * ((codes + 1) & ~1))
            at = offset(unwind)
            flags, codes = data[at] >> 3, data[at + 2]
        found = struct.unpack_from("<I", data, at + 4 + 2 * ((codes + 1) & ~1))[0] if flags & 3 else None
        if found != handler or flags & 3 != 3:
            missing.append(name)
    if missing:
        print("exports without the boundary's handler:", " ".join(missing))
        return 1
    print(f"{len(exports) - len(OUTSIDE & exports.keys())} exports carry {HANDLER}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
