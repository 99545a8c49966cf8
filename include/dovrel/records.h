/*
 * Dovrel: the layouts of the host's records that the module reads and
 * writes in place, each field at the offset that the host uses, and the
 * handles that the exports pass. A static assertion pins every offset and
 * size, so a compiler that lays a record out differently stops the build.
 *
 * Plain C (C99 and later) and C++.
 */
#ifndef DOVREL_RECORDS_H
#define DOVREL_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include "dovrel/abi.h"

/* Handles. On Windows these are HWND, HMODULE and HBITMAP; elsewhere
   dovrel/posix.h says what they point to. */
typedef void *dovrel_window;
typedef void *dovrel_module;
typedef void *dovrel_bitmap;

/* ------------------------------------------------------------------------
 * Host dynamic arrays. An array variable holds null (empty) or the address
 * of element 0; the 64-bit signed element count lies in the 8 bytes before
 * element 0 and a 32-bit reference count in the 4 bytes before the count.
 * The 12 header bytes are packed, so no C struct describes them: they are
 * read and written at these offsets.
 * ------------------------------------------------------------------------ */
#define DOVREL_ARRAY_HEADER_BYTES 12
#define DOVREL_ARRAY_COUNT_OFFSET 8    /* bytes before element 0 */
#define DOVREL_ARRAY_REFCOUNT_OFFSET 12 /* bytes before element 0 */

/* Module table entry: one library the host has loaded (64 bytes). */
typedef struct dovrel_module_entry {
    uint16_t EntryName[17]; /* file name, UTF-16, zero-terminated when shorter */
    uint8_t reserved34[6];
    uint64_t EntryHandle; /* the library's module handle */
    uint8_t reserved48[16];
} dovrel_module_entry;
DOVREL_ASSERT_OFFSET(dovrel_module_entry, EntryName, 0);
DOVREL_ASSERT_OFFSET(dovrel_module_entry, EntryHandle, 40);
DOVREL_ASSERT_SIZE(dovrel_module_entry, 64);

/* Pin entry of a component record (12 bytes). */
typedef struct dovrel_pin {
    int16_t PinX; /* pixels from the symbol's top-left corner */
    int16_t PinY;
    uint8_t host4[7]; /* the host's */
    uint8_t PinFlag;
} dovrel_pin;
DOVREL_ASSERT_OFFSET(dovrel_pin, PinX, 0);
DOVREL_ASSERT_OFFSET(dovrel_pin, PinY, 2);
DOVREL_ASSERT_OFFSET(dovrel_pin, PinFlag, 11);
DOVREL_ASSERT_SIZE(dovrel_pin, 12);

#define DOVREL_PARAM_SLOTS 20
#define DOVREL_PARAM_SLOT_UNITS 16
#define DOVREL_NAME_PREFIX_UNITS 10

/* Component record: one placed part (6680 bytes); the capacitor's values
   of its fields are in dovrel/capacitor.h. */
typedef struct dovrel_component {
    uint32_t CompoTag;
    uint16_t CompoVariant; /* DOVREL_VARIANT_*, dovrel/capacitor.h */
    uint16_t NamePrefix[DOVREL_NAME_PREFIX_UNITS];
    uint8_t host26[10];
    int16_t SymbolWidth;
    int16_t SymbolHeight;
    uint8_t host40[4];
    uint16_t CompoNumber;
    uint8_t host46[4];
    int16_t PinCount;
    dovrel_pin Pins[2];
    uint8_t host76[5590];
    /* slot k: DOVREL_SLOT_*, dovrel/capacitor.h; each at most 16 units,
       zero-terminated when shorter */
    uint16_t ParamTexts[DOVREL_PARAM_SLOTS][DOVREL_PARAM_SLOT_UNITS];
    uint8_t host6306[374];
} dovrel_component;
DOVREL_ASSERT_OFFSET(dovrel_component, CompoTag, 0);
DOVREL_ASSERT_OFFSET(dovrel_component, CompoVariant, 4);
DOVREL_ASSERT_OFFSET(dovrel_component, NamePrefix, 6);
DOVREL_ASSERT_OFFSET(dovrel_component, SymbolWidth, 36);
DOVREL_ASSERT_OFFSET(dovrel_component, SymbolHeight, 38);
DOVREL_ASSERT_OFFSET(dovrel_component, CompoNumber, 44);
DOVREL_ASSERT_OFFSET(dovrel_component, PinCount, 50);
DOVREL_ASSERT_OFFSET(dovrel_component, Pins, 52);
DOVREL_ASSERT_OFFSET(dovrel_component, ParamTexts, 5666);
DOVREL_ASSERT_SIZE(dovrel_component, 6680);

#define DOVREL_ELEM_VALUES 10

/* Solver element record: one entry of the solver element table (152 bytes).
   Bytes 20-23, 31-35, 43 and 48-71 are the host's; the module never writes
   them. */
typedef struct dovrel_element {
    uint32_t ElemTag;
    uint16_t ElemKind; /* DOVREL_KIND_*, dovrel/capacitor.h */
    uint8_t host6[2];
    int32_t ElemCompoIndex;
    uint32_t ElemAux;
    uint16_t ElemNumber;
    uint16_t ElemEntryCount;
    uint8_t host20[4];
    uint32_t EntryATag;
    uint16_t EntryANumber;
    uint8_t EntryAFlag;
    uint8_t host31[5];
    uint32_t EntryBTag;
    uint16_t EntryBNumber;
    uint8_t EntryBFlag;
    uint8_t host43[1];
    uint16_t ElemAuxA;
    uint16_t ElemAuxB;
    uint8_t host48[24];
    /* entry k: DOVREL_VALUE_*, dovrel/capacitor.h */
    double ElemValues[DOVREL_ELEM_VALUES];
} dovrel_element;
DOVREL_ASSERT_OFFSET(dovrel_element, ElemTag, 0);
DOVREL_ASSERT_OFFSET(dovrel_element, ElemKind, 4);
DOVREL_ASSERT_OFFSET(dovrel_element, ElemCompoIndex, 8);
DOVREL_ASSERT_OFFSET(dovrel_element, ElemAux, 12);
DOVREL_ASSERT_OFFSET(dovrel_element, ElemNumber, 16);
DOVREL_ASSERT_OFFSET(dovrel_element, ElemEntryCount, 18);
DOVREL_ASSERT_OFFSET(dovrel_element, EntryATag, 24);
DOVREL_ASSERT_OFFSET(dovrel_element, EntryANumber, 28);
DOVREL_ASSERT_OFFSET(dovrel_element, EntryAFlag, 30);
DOVREL_ASSERT_OFFSET(dovrel_element, EntryBTag, 36);
DOVREL_ASSERT_OFFSET(dovrel_element, EntryBNumber, 40);
DOVREL_ASSERT_OFFSET(dovrel_element, EntryBFlag, 42);
DOVREL_ASSERT_OFFSET(dovrel_element, ElemAuxA, 44);
DOVREL_ASSERT_OFFSET(dovrel_element, ElemAuxB, 46);
DOVREL_ASSERT_OFFSET(dovrel_element, ElemValues, 72);
DOVREL_ASSERT_SIZE(dovrel_element, 152);

/* Operating values record, filled by CalOpera. Bytes 66-71 and 84-87 are
   never written. */
typedef struct dovrel_op_values {
    double OpValues[8]; /* the family's values in slots 1 to N (the
                           capacitor's: its capacitance in slot 1) */
    uint16_t OpAuxWord;
    uint8_t host66[6];
    uint64_t OpAuxValueA;
    int32_t OpAuxLongA;
    uint8_t host84[4];
    uint64_t OpAuxValueB;
    int32_t OpAuxLongB;
    uint8_t host100[4];
} dovrel_op_values;
DOVREL_ASSERT_OFFSET(dovrel_op_values, OpValues, 0);
DOVREL_ASSERT_OFFSET(dovrel_op_values, OpAuxWord, 64);
DOVREL_ASSERT_OFFSET(dovrel_op_values, OpAuxValueA, 72);
DOVREL_ASSERT_OFFSET(dovrel_op_values, OpAuxLongA, 80);
DOVREL_ASSERT_OFFSET(dovrel_op_values, OpAuxValueB, 88);
DOVREL_ASSERT_OFFSET(dovrel_op_values, OpAuxLongB, 96);
DOVREL_ASSERT_SIZE(dovrel_op_values, 104);

#define DOVREL_CONTROL_UNIT_UNITS 31

/* Control description record of a part that has a control (of the
   capacitors, the variable one), filled by TypeCompoVisual. Byte 35 and the units of ControlUnit behind its
   terminating zero are never written. */
typedef struct dovrel_control {
    double ControlMin;
    double ControlMax;
    uint32_t ControlColour;
    int32_t ControlPosition;
    uint64_t ControlAux;
    uint16_t ControlCode;
    uint8_t ControlFlagA;
    uint8_t host35;
    uint16_t ControlUnit[DOVREL_CONTROL_UNIT_UNITS];
    uint8_t ControlFlagB;
    uint8_t host99[5];
} dovrel_control;
DOVREL_ASSERT_OFFSET(dovrel_control, ControlMin, 0);
DOVREL_ASSERT_OFFSET(dovrel_control, ControlMax, 8);
DOVREL_ASSERT_OFFSET(dovrel_control, ControlColour, 16);
DOVREL_ASSERT_OFFSET(dovrel_control, ControlPosition, 20);
DOVREL_ASSERT_OFFSET(dovrel_control, ControlAux, 24);
DOVREL_ASSERT_OFFSET(dovrel_control, ControlCode, 32);
DOVREL_ASSERT_OFFSET(dovrel_control, ControlFlagA, 34);
DOVREL_ASSERT_OFFSET(dovrel_control, ControlUnit, 36);
DOVREL_ASSERT_OFFSET(dovrel_control, ControlFlagB, 98);
DOVREL_ASSERT_SIZE(dovrel_control, 104);

#endif /* DOVREL_RECORDS_H */
