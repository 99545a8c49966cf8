/*
 * Dovrel: the capacitor family's vocabulary, the values that the records
 * of dovrel/records.h hold for a capacitor: its variants, what its
 * parameter slots and element values mean, and the kinds and tag of its
 * solver elements.
 *
 * Plain C (C99 and later) and C++.
 */
#ifndef DOVREL_CAPACITOR_H
#define DOVREL_CAPACITOR_H

/* Variants of a capacitor (CompoVariant, the variant arguments). */
#define DOVREL_VARIANT_STANDARD 0
#define DOVREL_VARIANT_POLARIZED 1
#define DOVREL_VARIANT_VARIABLE 2

/* Parameter text slots of a component record (ParamTexts[k]); the slots
   from 4 on are unused. */
#define DOVREL_SLOT_CAPACITANCE 0
#define DOVREL_SLOT_MAX_VOLTAGE 1
#define DOVREL_SLOT_SERIES 2
#define DOVREL_SLOT_POSITION 3

/* Values of a solver element (ElemValues[k]); the entries from 3 on are
   zero. */
#define DOVREL_VALUE_CAPACITANCE 0 /* F */
#define DOVREL_VALUE_MAX_VOLTAGE 1 /* V, 0 = no limit */
#define DOVREL_VALUE_POSITION 2    /* %, variable capacitors */

/* Kinds of a solver element (ElemKind). Only the polarized capacitor's is
   evaluated by the module (CalCompo); the host evaluates the others. */
#define DOVREL_KIND_POLARIZED 1
#define DOVREL_KIND_STANDARD 10
#define DOVREL_KIND_VARIABLE 24

/* The fixed tag of the solver elements that the host evaluates itself. */
#define DOVREL_ELEMENT_TAG 780174372u /* 0x2E808424 */

#endif /* DOVREL_CAPACITOR_H */
