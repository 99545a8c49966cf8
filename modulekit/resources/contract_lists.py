"""The lists of the contract's headers (include/dovrel/), as the generators
read them: each list is an X-macro whose entries stand one to a line."""
import re


def _read(header):
    with open(header, encoding="utf-8") as f:
        return f.read()


def _entries(header, macro):
    """The argument texts of each X(...) entry of `macro`'s definition."""
    text = _read(header)
    found = re.search(r"^#define %s\(X\)((?:.*\\\n)*.*)$" % re.escape(macro), text, re.M)
    if found is None:
        raise SystemExit(f"{header}: no definition of {macro}(X)")
    return [entry.strip() for entry in re.findall(r"\bX\(([^)]*)\)", found.group(1))]


def languages(header):
    """DOVREL_LANGUAGES of dovrel/languages.h: (code, NAME, "Name") tuples,
    and the fallback language's code."""
    result = []
    for entry in _entries(header, "DOVREL_LANGUAGES"):
        code, name, text = (part.strip() for part in entry.split(",", 2))
        result.append((int(code), name, text.strip('"')))
    named = re.search(r"\bDOVREL_LANGUAGE_FALLBACK = DOVREL_LANGUAGE_(\w+)", _read(header))
    codes = {name: code for code, name, _ in result}
    if named is None or named.group(1) not in codes:
        raise SystemExit(f"{header}: DOVREL_LANGUAGE_FALLBACK names none of DOVREL_LANGUAGES")
    return result, codes[named.group(1)]
