#!/usr/bin/env python3
"""Checks a module's NAME before anything is made of it: a file stem
(letters, digits, "_" and "-", beginning with a letter or digit, not a
device name of Windows) whose NAME.dll fits the 10 characters that the
error texts leave to the module's file name, counted as the host counts
them, in UTF-16 units. Prints the reason and fails otherwise."""
import os
import sys

FILE_NAME_UNITS = 10
DEVICE_NAMES = {"CON", "PRN", "AUX", "NUL"} | {f"{port}{n}" for port in ("COM", "LPT")
                                               for n in range(1, 10)}


def reason(name):
    if not name or not name[0].isalnum() or not all(c.isalnum() or c in "_-" for c in name):
        return (f'"{name}" is not a file stem: use letters, digits, "_" and "-", '
                f"beginning with a letter or digit")
    if name.upper() in DEVICE_NAMES:
        return f'"{name}" is a device name on Windows, not a file stem'
    file_name = name + ".dll"
    units = len(file_name.encode("utf-16-le")) // 2
    if units > FILE_NAME_UNITS:
        return (f"{file_name} has {units} characters, more than the {FILE_NAME_UNITS} that "
                f"the error texts leave to the module's file name")
    return None


if __name__ == "__main__":
    found = reason(os.fsencode(sys.argv[1]).decode("utf-8"))
    if found:
        sys.exit(found)
