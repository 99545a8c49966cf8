#!/usr/bin/env python3
"""Generates a family's bitmap resources IMAG1 ... IMAGn from its
bitmaps.txt, their one source (one column of rows per picture): .bmp files
and an .rc script for the Windows build, and a C++ table of the same
232-byte device-independent bitmaps for the native build."""
import os
import struct
import sys

SIZE = 16


def read_source(path):
    palette, rows = [], {}
    with open(path, encoding="ascii") as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "palette":
                palette += [int(w, 16) for w in words[1:]]
            else:
                rows[int(words[0])] = words[1:]
    if len(palette) != 16 or sorted(rows) != list(range(SIZE)):
        sys.exit(f"{path}: need 16 palette colours and rows 0 to 15")
    columns = len(rows[0])
    if columns == 0 or any(len(rows[r]) != columns for r in rows):
        sys.exit(f"{path}: every row has one column per picture")
    pictures = []
    for i in range(columns):
        picture = [rows[r][i] for r in range(SIZE)]
        if any(len(row) != SIZE for row in picture):
            sys.exit(f"{path}: every row has 16 pixels")
        pictures.append(picture)
    return palette, pictures


def dib(palette, picture):
    """BITMAPINFOHEADER, the palette as blue-green-red-0, then the pixels
    bottom-up, two per byte with the left one in the high half."""
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, SIZE * SIZE // 2, 0, 0, 0, 0)
    colours = b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0) for c in palette)
    pixels = b"".join(bytes.fromhex(row) for row in reversed(picture))
    data = header + colours + pixels
    assert len(data) == 232
    return data


def main():
    source, out_dir = sys.argv[1:3]
    palette, pictures = read_source(source)
    names = [f"IMAG{i + 1}" for i in range(len(pictures))]
    dibs = [dib(palette, p) for p in pictures]
    os.makedirs(out_dir, exist_ok=True)
    rc_lines = ["// Generated from bitmaps.txt. Do not edit.",
                "LANGUAGE 0x0C, 0x01 // French (France), 1036"]
    for name, data in zip(names, dibs):
        bmp = os.path.join(out_dir, name.lower() + ".bmp")
        file_header = struct.pack("<2sIHHI", b"BM", 14 + len(data), 0, 0, 14 + 40 + 64)
        with open(bmp, "wb") as f:
            f.write(file_header + data)
        rc_lines.append(f'{name} BITMAP "{bmp}"')
    with open(os.path.join(out_dir, "bitmaps.rc"), "w", encoding="ascii") as f:
        f.write("\n".join(rc_lines) + "\n")
    with open(os.path.join(out_dir, "bitmap_table.cpp"), "w", encoding="ascii") as f:
        f.write("// Generated from bitmaps.txt. Do not edit.\n")
        f.write('#include "resources/resource_tables.h"\n\nnamespace dovrel::resources {\nnamespace {\n')
        for name, data in zip(names, dibs):
            body = ",".join(str(b) for b in data)
            f.write(f"const uint8_t {name.lower()}[dib_bytes] = {{{body}}};\n")
        f.write("} // namespace\n\nconst BitmapEntry bitmap_table[] = {\n")
        for name in names:
            f.write(f'    {{u"{name}", {name.lower()}}},\n')
        f.write(f"}};\nconst size_t bitmap_table_size = {len(names)};\n\n}} // namespace dovrel::resources\n")


if __name__ == "__main__":
    main()
