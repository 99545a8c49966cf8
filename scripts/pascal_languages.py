#!/usr/bin/env python3
"""Writes include/dovrel/dovrel_languages.inc, the Pascal unit's language
constants, from the one list in include/dovrel/languages.h, read as the
texts generator reads it (modulekit/resources/contract_lists.py).

    pascal_languages.py           writes the file
    pascal_languages.py --check   exits 1 when the file is not what it would write
"""
import pathlib
import sys

root = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(root / "modulekit/resources"))
from contract_lists import languages  # noqa: E402  (the generators' one reader)

header = root / "include/dovrel/languages.h"
target = root / "include/dovrel/dovrel_languages.inc"

entries, fallback = languages(header)
fallback_name = next(name for code, name, _ in entries if code == fallback)
last = len(entries) - 1
lines = ["{ The module's languages, made from dovrel/languages.h by",
         "  scripts/pascal_languages.py: change the list there. }",
         "const"]
lines += [f"  DOVREL_LANGUAGE_{name} = {code};" for code, name, _ in entries]
lines += [f"  DOVREL_LANGUAGE_COUNT = {len(entries)};",
          f"  DOVREL_LANGUAGE_FALLBACK = DOVREL_LANGUAGE_{fallback_name};",
          "  { Codes in increasing order; any other code gets English texts. }",
          f"  DOVREL_LANGUAGES: array[0..{last}] of Word = ("
          + ", ".join(str(code) for code, _, _ in entries) + ");",
          f"  DOVREL_LANGUAGE_NAMES: array[0..{last}] of string = ("
          + ", ".join(f"'{text}'" for _, _, text in entries) + ");"]
text = "\n".join(lines) + "\n"

if len(sys.argv) > 1 and sys.argv[1] == "--check":
    if not target.exists() or target.read_text() != text:
        sys.exit(f"{target} is not made from {header}: run scripts/pascal_languages.py")
    print("the Pascal language constants match dovrel/languages.h")
else:
    target.write_text(text)
