#!/usr/bin/env python3
"""A host in Python with ctypes: registers, reads the catalogue and the
descriptors, steps a polarized capacitor, then catches a range failure and
an overflow failure and goes on.

    host.py MODULE CATCH_PART

MODULE is the native module (Dovrel.so), CATCH_PART the small C part built
from catch.c, which makes the calls that may fail inside dovrel_try: a
failure cannot cross the frames of ctypes and the interpreter.
"""
import ctypes
import sys

DOVREL_FAILURE_RANGE = 0xC000008C
DOVREL_FAILURE_OVERFLOW = 0xC0000095
DOVREL_WM_ERROR_BUFFER = 0x405
DOVREL_WM_ERROR_TEXT = 0x404
DOVREL_VARIANT_POLARIZED = 1
DOVREL_MODE_TRANSIENT = 2
INTEGERS, DOUBLES = 22, 8  # what the C part passes to every export


class DovrelFailure(Exception):
    """A range or overflow failure; the module has released its lock."""

    def __init__(self, export, code):
        kind = {DOVREL_FAILURE_RANGE: "range", DOVREL_FAILURE_OVERFLOW: "overflow"}.get(code, "other")
        super().__init__(f"{export}: {kind} failure {code:08X}")
        self.code = code


class RangeFailure(DovrelFailure, IndexError):
    pass


class OverflowFailure(DovrelFailure, OverflowError):
    pass


class Module:
    """The module's exports, called through the C part."""

    def __init__(self, module_path, catch_path):
        self.library = ctypes.CDLL(module_path)
        self.catch = ctypes.CDLL(catch_path)
        self.catch.dovrel_py_install.argtypes = [ctypes.c_void_p]
        self.catch.dovrel_py_call.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_uint64),
                                              ctypes.POINTER(ctypes.c_double),
                                              ctypes.POINTER(ctypes.c_uint64),
                                              ctypes.POINTER(ctypes.c_uint32)]
        if self.catch.dovrel_py_install(self.library._handle) != 1:
            raise OSError("the module has no failure handler")

    def call(self, export, *arguments):
        """Calls an export with integers, pointers (ctypes objects) and
        floats in the order it declares them; returns its result."""
        integers = (ctypes.c_uint64 * INTEGERS)()
        doubles = (ctypes.c_double * DOUBLES)()
        i = d = 0
        for argument in arguments:
            if isinstance(argument, float):
                doubles[d] = argument
                d += 1
            else:
                if argument is None:
                    value = 0
                elif isinstance(argument, int):
                    value = argument & 0xFFFFFFFFFFFFFFFF
                else:
                    value = ctypes.cast(argument, ctypes.c_void_p).value or 0
                integers[i] = value
                i += 1
        result, code = ctypes.c_uint64(), ctypes.c_uint32()
        function = ctypes.cast(getattr(self.library, export), ctypes.c_void_p)
        if self.catch.dovrel_py_call(function, integers, doubles, ctypes.byref(result),
                                     ctypes.byref(code)) == 1:
            kind = {DOVREL_FAILURE_RANGE: RangeFailure,
                    DOVREL_FAILURE_OVERFLOW: OverflowFailure}.get(code.value, DovrelFailure)
            raise kind(export, code.value)
        return result.value


def host_array(ctype, count):
    """A host dynamic array: the 64-bit count 8 bytes before element 0 and a
    32-bit reference count 12 bytes before it; returns (block, variable),
    the variable holding element 0's address."""
    block = (ctypes.c_uint8 * (16 + count * ctypes.sizeof(ctype)))()
    ctypes.c_int32.from_buffer(block, 4).value = 1
    ctypes.c_int64.from_buffer(block, 8).value = count
    variable = ctypes.c_void_p(ctypes.addressof(block) + 16)
    return block, variable


def utf16_buffer(units):
    return (ctypes.c_uint16 * (units + 1))()


def units(buffer):
    data = bytes(buffer)
    return data.decode("utf-16-le").split("\0", 1)[0]


# The error channel natively: the host window is a record of a send
# function and its context.
SEND = ctypes.CFUNCTYPE(ctypes.c_ssize_t, ctypes.c_void_p, ctypes.c_uint32, ctypes.c_size_t,
                        ctypes.c_ssize_t)


class PosixWindow(ctypes.Structure):
    _fields_ = [("send", SEND), ("context", ctypes.c_void_p)]


error_buffer = utf16_buffer(64)
reports = []


@SEND
def send(context, message, wparam, lparam):
    if message == DOVREL_WM_ERROR_BUFFER:
        return ctypes.addressof(error_buffer)
    if message == DOVREL_WM_ERROR_TEXT:
        reports.append(units((ctypes.c_uint16 * 64).from_address(wparam)))
    return 0


def main():
    module = Module(sys.argv[1], sys.argv[2])
    window = PosixWindow(send, None)
    module.call("PElectro", None, ctypes.pointer(window), 9, None)

    catalogue = utf16_buffer(200)
    module.call("GetCompo", catalogue, 200, 9, 0)
    print("catalogue:", units(catalogue))

    # A step of a polarized capacitor of 4.7 µF at 5 V after 0 V, h = 1 ms.
    block_c, components = host_array(ctypes.c_uint8 * 6680, 1)
    ctypes.c_uint16.from_address(components.value + 4).value = DOVREL_VARIANT_POLARIZED
    block_e, elements = host_array(ctypes.c_uint8 * 152, 1)
    ctypes.c_uint16.from_address(elements.value + 4).value = 1      # ElemKind
    ctypes.c_double.from_address(elements.value + 72).value = 4.7e-6  # Capacitance
    arrays = [host_array(ctypes.c_double, 20) for _ in range(5)]
    currents, saved, voltages, previous, settings = (variable for _, variable in arrays)
    ctypes.c_double.from_address(voltages.value).value = 5.0
    step_result = ctypes.c_double()
    status = ctypes.c_uint16()
    messages = utf16_buffer(100)
    module.call("CalCompo", DOVREL_MODE_TRANSIENT, ctypes.byref(components), ctypes.byref(elements),
                9, 0, 0, ctypes.byref(currents), ctypes.byref(saved), ctypes.byref(step_result),
                ctypes.byref(voltages), 0, ctypes.byref(previous), 0, 0, 0, 1e-3, 0, messages, 100,
                0, ctypes.byref(status), ctypes.byref(settings))
    print(f"step: current {step_result.value:.4g} A")

    # A range failure: element 1 of a table of 1.
    try:
        module.call("CalCompo", DOVREL_MODE_TRANSIENT, ctypes.byref(components),
                    ctypes.byref(elements), 9, 0, 1, ctypes.byref(currents), ctypes.byref(saved),
                    ctypes.byref(step_result), ctypes.byref(voltages), 0, ctypes.byref(previous),
                    0, 0, 0, 1e-3, 0, messages, 100, 0, ctypes.byref(status),
                    ctypes.byref(settings))
        print("UNEXPECTED: CalCompo for element 1 of 1 returned")
    except RangeFailure as failure:
        print("caught:", failure)

    # An overflow failure: the picture after index 2147483647.
    picture = ctypes.c_void_p()
    try:
        module.call("ImagCompo", 2147483647, ctypes.byref(picture), 0)
        print("UNEXPECTED: ImagCompo(2147483647) returned")
    except OverflowFailure as failure:
        print("caught:", failure)

    # And on: the lock is free, the module answers.
    catalogue = utf16_buffer(200)
    module.call("GetCompo", catalogue, 200, 9, 0)
    print("then GetCompo:", units(catalogue))
    if reports:
        print("UNEXPECTED: error reports", reports)
    print("story complete" if units(catalogue).startswith("P") and not reports else "story FAILED")


if __name__ == "__main__":
    main()
