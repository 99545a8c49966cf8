#!/usr/bin/env python3
"""Lists the text offsets that a family's texts.tsv has English texts for
(every language falls back on English) as a C++ header that family.h
reads, so that a table naming an offset without a text does not build."""
import sys

from gen_texts import ENGLISH, read_texts

if __name__ == "__main__":
    source, header = sys.argv[1:3]
    offsets = sorted({i % 1000 for i, _ in read_texts(source) if i // 1000 == ENGLISH})
    with open(header, "w", encoding="ascii") as f:
        f.write("// Generated from texts.tsv. Do not edit.\n#pragma once\n\n")
        f.write("#include <array>\n#include <cstdint>\n\n")
        f.write("namespace dovrel::kit::family_texts {\n\n")
        f.write(f"inline constexpr std::array<uint16_t, {len(offsets)}> english_offsets{{\n")
        f.write("".join(f"    {offset},\n" for offset in offsets))
        f.write("};\n\n} // namespace dovrel::kit::family_texts\n")
