#!/usr/bin/env python3
"""Generates the module's string table from texts.tsv, the one source of
the texts: an .rc STRINGTABLE for the Windows build and a C++ table for the
native build. The languages are the contract's (dovrel/languages.h)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import contract_lists  # noqa: E402


def read_texts(path, languages, fallback):
    texts = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            language, offset, text = line.split("\t", 2)
            if int(language) not in languages:
                known = ", ".join(str(code) for code in languages)
                sys.exit(f"{path}:{number}: language code {int(language)} is none of the "
                         f"module's languages ({known}, from dovrel/languages.h): "
                         f"its texts could never be shown")
            if any(ord(c) > 0xFFFF for c in text):
                sys.exit(f"{path}:{number}: text outside the 16-bit range")
            texts.append((int(language) * 1000 + int(offset), text))
    ids = [i for i, _ in texts]
    if len(set(ids)) != len(ids):
        sys.exit(f"{path}: duplicate text identifier")
    return sorted(texts + fallback_texts(texts, languages, fallback))


def fallback_texts(texts, languages, fallback):
    """The fallback language's text under each language that lacks that
    offset, so that a family may give only some languages."""
    given = {i for i, _ in texts}
    own = [(i % 1000, text) for i, text in texts if i // 1000 == fallback]
    return [(language * 1000 + offset, text)
            for language in languages for offset, text in own
            if language * 1000 + offset not in given]


def write_rc(texts, path):
    # windres does not decode UTF-8 in wide strings: every unit is written
    # as a hex escape, which also keeps quotes and blanks exact.
    with open(path, "w", encoding="ascii") as f:
        f.write("// Generated from texts.tsv. Do not edit.\n")
        f.write("LANGUAGE 0x09, 0x01 // English (United States)\n")
        f.write("STRINGTABLE\nBEGIN\n")
        for ident, text in texts:
            escaped = "".join(f"\\x{ord(c):04x}" for c in text)
            f.write(f'  {ident}, L"{escaped}"\n')
        f.write("END\n")


def write_cpp(texts, path):
    with open(path, "w", encoding="ascii") as f:
        f.write("// Generated from texts.tsv. Do not edit.\n")
        f.write('#include "resources/resource_tables.h"\n\n')
        f.write("namespace dovrel::resources {\n\n")
        f.write(f"const TextEntry text_table[{len(texts)}] = {{\n")
        for ident, text in texts:
            literal = "".join(c if 0x20 <= ord(c) < 0x7F and c not in '"\\?' else f"\\u{ord(c):04x}"
                              for c in text)
            f.write(f'    {{{ident}, u"{literal}"}},\n')
        f.write("};\n")
        f.write(f"const size_t text_table_size = {len(texts)};\n\n")
        f.write("} // namespace dovrel::resources\n")


if __name__ == "__main__":
    languages_header, source, rc_path, cpp_path = sys.argv[1:5]
    listed, fallback = contract_lists.languages(languages_header)
    table = read_texts(source, [code for code, _, _ in listed], fallback)
    write_rc(table, rc_path)
    write_cpp(table, cpp_path)
