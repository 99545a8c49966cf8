#!/usr/bin/env python3
"""Lists the text offsets that a family's texts.tsv has texts for in the
fallback language (dovrel/languages.h; every language falls back on it)
as a C++ header that family.h reads, so that a table naming an offset
without a text does not build."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import contract_lists  # noqa: E402
from gen_texts import read_texts  # noqa: E402

if __name__ == "__main__":
    languages_header, source, header = sys.argv[1:4]
    languages, fallback = contract_lists.languages(languages_header)
    codes = [code for code, _, _ in languages]
    offsets = sorted({i % 1000 for i, _ in read_texts(source, codes, fallback)
                      if i // 1000 == fallback})
    with open(header, "w", encoding="ascii") as f:
        f.write("// Generated from texts.tsv. Do not edit.\n#pragma once\n\n")
        f.write("#include <array>\n#include <cstdint>\n\n")
        f.write("namespace dovrel::kit::family_texts {\n\n")
        f.write(f"inline constexpr std::array<uint16_t, {len(offsets)}> fallback_offsets{{\n")
        f.write("".join(f"    {offset},\n" for offset in offsets))
        f.write("};\n\n} // namespace dovrel::kit::family_texts\n")
