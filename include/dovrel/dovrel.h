/*
 * Dovrel: the capacitor family module of a circuit simulation host.
 *
 * This header is the whole contract between a host and the module: the
 * exported operations with their exact argument types, the layouts of the
 * host's records that the module reads and writes, the error-channel
 * messages and the failure codes. The module itself is built from these
 * same declarations, so they cannot drift apart.
 *
 * Plain C (C99 and later) and C++.
 */
#ifndef DOVREL_DOVREL_H
#define DOVREL_DOVREL_H

#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#define DOVREL_CALL __stdcall
#define DOVREL_API
#else
#define DOVREL_CALL
#define DOVREL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define DOVREL_STATIC_ASSERT(cond, name) static_assert(cond, #name)
#else
/* C99 has no static assertion: a negative array size stops the build. */
#define DOVREL_STATIC_ASSERT(cond, name) typedef char dovrel_assert_##name[(cond) ? 1 : -1]
#endif
#define DOVREL_ASSERT_OFFSET(type, field, offset) \
    DOVREL_STATIC_ASSERT(offsetof(type, field) == (offset), type##_##field)
#define DOVREL_ASSERT_SIZE(type, size) DOVREL_STATIC_ASSERT(sizeof(type) == (size), type##_size)

#ifdef __cplusplus
extern "C" {
typedef char16_t dovrel_char; /* one UTF-16 code unit */
#else
typedef uint16_t dovrel_char; /* one UTF-16 code unit */
#endif

/* Handles. On Windows these are HWND, HMODULE and HBITMAP. */
typedef void *dovrel_window;
typedef void *dovrel_module;
typedef void *dovrel_bitmap;

/* ------------------------------------------------------------------------
 * Error channel. An error report is three synchronous messages to the host
 * window: ERROR_BUFFER (wParam DOVREL_ERROR_WPARAM, lParam 0), whose reply
 * is the address of a writable buffer of at least 46 UTF-16 units; the
 * module copies the zero-terminated error text into it; then ERROR_TEXT and
 * ERROR_DONE, each with wParam the buffer's address and lParam 0.
 * ------------------------------------------------------------------------ */
#define DOVREL_WM_USER 0x0400u
#define DOVREL_WM_ERROR_BUFFER (DOVREL_WM_USER + 5u) /* 1029 */
#define DOVREL_WM_ERROR_TEXT (DOVREL_WM_USER + 4u)   /* 1028 */
#define DOVREL_WM_ERROR_DONE (DOVREL_WM_USER + 6u)   /* 1030 */
#define DOVREL_ERROR_WPARAM 10000u
#define DOVREL_ERROR_BUFFER_UNITS 46

/* ------------------------------------------------------------------------
 * Failures. A failed index or range check, or a failed overflow check, ends
 * the call abnormally after the module has released its lock and its
 * temporaries. On Windows this is a non-continuable structured exception
 * with one of these codes (STATUS_ARRAY_BOUNDS_EXCEEDED and
 * STATUS_INTEGER_OVERFLOW). A structured exception raised inside the
 * conversion library reaches the host with its own code, after the same
 * cleanup.
 * ------------------------------------------------------------------------ */
#define DOVREL_FAILURE_RANGE 0xC000008Cu
#define DOVREL_FAILURE_OVERFLOW 0xC0000095u
#define DOVREL_FAILURE_NO_MEMORY 0xC0000017u

/* The fixed tag of the solver elements that the host evaluates itself. */
#define DOVREL_ELEMENT_TAG 780174372u /* 0x2E808424 */

/* Variants of a capacitor (CompoVariant, the variant arguments). */
#define DOVREL_VARIANT_STANDARD 0
#define DOVREL_VARIANT_POLARIZED 1
#define DOVREL_VARIANT_VARIABLE 2

/* Kinds of a solver element (ElemKind). Only the polarized capacitor's is
   evaluated by the module (CalCompo); the host evaluates the others. */
#define DOVREL_KIND_POLARIZED 1
#define DOVREL_KIND_STANDARD 10
#define DOVREL_KIND_VARIABLE 24

/* Analysis modes of CalCompo; any other value is error 7. What a mode
   means to the solver is the host's; these are what the module does. */
#define DOVREL_MODE_VOLTAGE 1     /* current written, step result V */
#define DOVREL_MODE_TRANSIENT 2   /* current written, step result I */
#define DOVREL_MODE_ZERO_3 3      /* step result 0 only */
#define DOVREL_MODE_ZERO_4 4      /* step result 0 only */
#define DOVREL_MODE_CHECKING 5    /* current written, destruction checked */
#define DOVREL_MODE_STATUS_ONLY 6 /* status word 4 only */

/* CalCompo's analysis settings: this entry equal to 2.0 puts 10^15 ohms in
   place of the capacitor; the array then needs at least entry + 1
   entries. */
#define DOVREL_SETTINGS_RESISTANCE_ENTRY 19

/* Status words that CalCompo writes in modes 5 and 6. */
#define DOVREL_STATUS_CHECKED 3         /* destruction checked */
#define DOVREL_STATUS_HIGH_RESISTANCE 4 /* 10^15 ohms, or mode 6 */

/* Numbers of the eight error texts, the last number of each text. */
#define DOVREL_ERROR_NULL_HANDLE 1           /* PElectro */
#define DOVREL_ERROR_VISUAL_NO_VALUE 2       /* TypeCompoVisual: no StrVixToFloat */
#define DOVREL_ERROR_CHECK_NO_NORMALISE 3    /* CtlValCompo: no StrToStrVix */
#define DOVREL_ERROR_CHECK_NO_VALUE 4        /* CtlValCompo: no StrVixToFloat */
#define DOVREL_ERROR_BAD_MODE 7              /* CalCompo: mode outside 1 to 6 */
#define DOVREL_ERROR_BAD_KIND 8              /* CalCompo: element not of kind 1 */
#define DOVREL_ERROR_INIT_NO_VALUE 9         /* InitParCompo: no StrVixToFloat */
#define DOVREL_ERROR_EMPTY_VALUES 10         /* InitParCompo: empty values array */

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

/* Capacitor component record: one placed component (6680 bytes). */
typedef struct dovrel_component {
    uint32_t CompoTag;
    uint16_t CompoVariant; /* 0 standard, 1 polarized, 2 variable */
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
    /* slot k: capacitance, maximum voltage, series, position, then unused;
       each at most 16 units, zero-terminated when shorter */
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
    uint16_t ElemKind; /* 10 standard, 1 polarized, 24 variable */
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
    /* slot 0 capacitance (F), 1 maximum voltage (V, 0 = no limit),
       2 position (%, variable capacitors), 3-9 zero */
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
    double OpValues[8]; /* slot 1: the capacitance of a kind-1 element */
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

/* Control description record of a variable capacitor, filled by
   TypeCompoVisual. Byte 35 and the units of ControlUnit behind its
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

/* ------------------------------------------------------------------------
 * Exports. "not read" arguments occupy their positions and are ignored.
 * An "array variable" argument is the address of the host's variable that
 * holds the address of element 0 (or null).
 * ------------------------------------------------------------------------ */

/* Registration: application window, host window (receives error reports),
   language code, the host's module table.
   Lock: held. Language: stores it. */
DOVREL_API void DOVREL_CALL PElectro(dovrel_window app_window, dovrel_window host_window,
                                     uint16_t language, dovrel_module_entry **module_table);

/* Identity texts as length-prefixed 8-bit strings. Of each capacity only
   the low 8 bits count; each buffer holds capacity + 1 bytes.
   Lock: not taken. Language: not used. */
DOVREL_API void DOVREL_CALL Identity(uint8_t *description, uintptr_t description_capacity,
                                     uint8_t *author, uintptr_t author_capacity,
                                     uint8_t *version, uintptr_t version_capacity,
                                     uint8_t *web_address, uintptr_t web_address_capacity,
                                     uint8_t *module_name, uintptr_t module_name_capacity);

/* Catalogue text; the buffer holds capacity + 1 units.
   Lock: held. Language: stores it. */
DOVREL_API void DOVREL_CALL GetCompo(dovrel_char *buffer, int32_t capacity, uint16_t language,
                                     uint16_t unused4);

/* Parameter descriptors of a variant; the buffer holds capacity + 1 units.
   Lock: held. Language: stores it. */
DOVREL_API void DOVREL_CALL GetValCompo(dovrel_char *buffer, int32_t capacity, int32_t variant,
                                        uint16_t language);

/* Always 2. Lock: not taken. Language: not used. */
DOVREL_API uint16_t DOVREL_CALL GetTypOp(void);

/* Always 1. Lock: not taken. Language: not used. */
DOVREL_API int32_t DOVREL_CALL RInCompo(uint64_t unused1, uint64_t unused2, uint64_t unused3,
                                        uint64_t unused4);

/* Checks and normalises a value list in place; the buffer holds
   capacity + 1 units.
   Lock: held. Language: stores it once both library functions are found. */
DOVREL_API void DOVREL_CALL CtlValCompo(dovrel_char *list, int32_t capacity, int32_t variant,
                                        uint16_t language);

/* Palette picture: 0 the family, v + 1 variant v.
   Lock: not taken. Language: not used. */
DOVREL_API void DOVREL_CALL ImagCompo(int32_t index, dovrel_bitmap *bitmap, uint16_t unused3);

/* Picture of a placed capacitor; non-zero set_geometry also sets its size
   and pins. Lock: held. Language: not used. */
DOVREL_API void DOVREL_CALL DonneCompo(dovrel_bitmap *bitmap, dovrel_component *component,
                                       uint8_t set_geometry);

/* Deletes a picture that the module returned. Lock: held. Language: not
   used. */
DOVREL_API void DOVREL_CALL SupImage(dovrel_bitmap *bitmap);

/* Lock: not taken. Language: not used. */
DOVREL_API void DOVREL_CALL PointCompo(dovrel_component *component);

/* Lock: held. Language: stores it. */
DOVREL_API uint8_t DOVREL_CALL MakeCompo(uint64_t unused1, uint16_t component_index,
                                         dovrel_component **components, uint64_t unused4,
                                         uint64_t unused5, uint64_t unused6, uint16_t language);

/* Lock: held. Language: stores it. */
DOVREL_API uint8_t DOVREL_CALL ChangeCompo(uint64_t unused1, uint16_t component_index,
                                           uint16_t unused3, dovrel_component **components,
                                           uint64_t unused5, uint64_t unused6, uint16_t language);

/* Lock: not taken itself; its call of ChangeCompo takes it. Language:
   reads the current one and passes it on. */
DOVREL_API uint8_t DOVREL_CALL NumChgCompo(uint64_t unused1, uint16_t component_index,
                                           uint16_t unused3, dovrel_component **components,
                                           uint64_t unused5, uint64_t unused6);

/* One line of the printable listing; the buffer holds capacity units.
   Lock: taken while it reads the catalogue's pieces. Language: stored, as
   GetCompo stores it. */
DOVREL_API uint8_t DOVREL_CALL PrintCompo(uint64_t unused1, dovrel_char *buffer, int32_t capacity,
                                          int32_t line, uint16_t language, uint64_t unused6,
                                          double *first_number, double *second_number,
                                          uint8_t *end_flag);

/* Control description of a variable capacitor. The component record is
   passed by value: the module reads only its own copy.
   Lock: not taken. Language: reads the current one. */
DOVREL_API uint8_t DOVREL_CALL TypeCompoVisual(const dovrel_component *component,
                                               dovrel_control *control, uint64_t unused3);

/* Solver element construction. `values` is the host's converted values
   (address of entry 0 of a host dynamic array of doubles, or null), used
   only when values_supplied is non-zero.
   Lock: held. Language: stores it once its checks have passed. */
DOVREL_API uint8_t DOVREL_CALL InitParCompo(uint64_t unused1, uint16_t component_index,
                                            uint16_t *element_index,
                                            dovrel_component **components,
                                            dovrel_element **elements, uint64_t unused6,
                                            uint16_t *element_counter, uint64_t unused8,
                                            uint16_t language, const double *values,
                                            uint8_t values_supplied);

/* One solver step of a polarized capacitor.
   Lock: held. Language: stores it. */
DOVREL_API uint8_t DOVREL_CALL CalCompo(
    uint16_t mode, dovrel_component **components, dovrel_element **elements, uint16_t language,
    uint64_t unused5, int32_t element_index, double **currents, double **saved_voltages,
    double *step_result, double **voltages, int32_t value_index, double **previous_voltages,
    uint64_t unused13, uint64_t unused14, uint64_t unused15, double step_length,
    uint64_t unused17, dovrel_char *messages, int32_t message_capacity, uint64_t unused20,
    uint16_t *status, double **settings);

/* Operating values of one solver element.
   Lock: held. Language: stores it. */
DOVREL_API uint8_t DOVREL_CALL CalOpera(uint64_t unused1, dovrel_element **elements,
                                        uint64_t unused3, uint64_t unused4, uint16_t language,
                                        uint64_t unused6, int32_t element_index,
                                        uint64_t unused8, dovrel_op_values *record);

/* ------------------------------------------------------------------------
 * The exports as a host finds them at run time (GetProcAddress, dlsym):
 * dovrel_<export>_fn is the type of a pointer to <export>.
 * ------------------------------------------------------------------------ */
typedef void(DOVREL_CALL *dovrel_PElectro_fn)(dovrel_window app_window, dovrel_window host_window,
                                              uint16_t language,
                                              dovrel_module_entry **module_table);
typedef void(DOVREL_CALL *dovrel_Identity_fn)(uint8_t *description, uintptr_t description_capacity,
                                              uint8_t *author, uintptr_t author_capacity,
                                              uint8_t *version, uintptr_t version_capacity,
                                              uint8_t *web_address, uintptr_t web_address_capacity,
                                              uint8_t *module_name, uintptr_t module_name_capacity);
typedef void(DOVREL_CALL *dovrel_GetCompo_fn)(dovrel_char *buffer, int32_t capacity,
                                              uint16_t language, uint16_t unused4);
typedef void(DOVREL_CALL *dovrel_GetValCompo_fn)(dovrel_char *buffer, int32_t capacity,
                                                 int32_t variant, uint16_t language);
typedef uint16_t(DOVREL_CALL *dovrel_GetTypOp_fn)(void);
typedef int32_t(DOVREL_CALL *dovrel_RInCompo_fn)(uint64_t unused1, uint64_t unused2,
                                                 uint64_t unused3, uint64_t unused4);
typedef void(DOVREL_CALL *dovrel_CtlValCompo_fn)(dovrel_char *list, int32_t capacity,
                                                 int32_t variant, uint16_t language);
typedef void(DOVREL_CALL *dovrel_ImagCompo_fn)(int32_t index, dovrel_bitmap *bitmap,
                                               uint16_t unused3);
typedef void(DOVREL_CALL *dovrel_DonneCompo_fn)(dovrel_bitmap *bitmap,
                                                dovrel_component *component,
                                                uint8_t set_geometry);
typedef void(DOVREL_CALL *dovrel_SupImage_fn)(dovrel_bitmap *bitmap);
typedef void(DOVREL_CALL *dovrel_PointCompo_fn)(dovrel_component *component);
typedef uint8_t(DOVREL_CALL *dovrel_MakeCompo_fn)(uint64_t unused1, uint16_t component_index,
                                                  dovrel_component **components,
                                                  uint64_t unused4, uint64_t unused5,
                                                  uint64_t unused6, uint16_t language);
typedef uint8_t(DOVREL_CALL *dovrel_ChangeCompo_fn)(uint64_t unused1, uint16_t component_index,
                                                    uint16_t unused3,
                                                    dovrel_component **components,
                                                    uint64_t unused5, uint64_t unused6,
                                                    uint16_t language);
typedef uint8_t(DOVREL_CALL *dovrel_NumChgCompo_fn)(uint64_t unused1, uint16_t component_index,
                                                    uint16_t unused3,
                                                    dovrel_component **components,
                                                    uint64_t unused5, uint64_t unused6);
typedef uint8_t(DOVREL_CALL *dovrel_PrintCompo_fn)(uint64_t unused1, dovrel_char *buffer,
                                                   int32_t capacity, int32_t line,
                                                   uint16_t language, uint64_t unused6,
                                                   double *first_number, double *second_number,
                                                   uint8_t *end_flag);
typedef uint8_t(DOVREL_CALL *dovrel_TypeCompoVisual_fn)(const dovrel_component *component,
                                                        dovrel_control *control,
                                                        uint64_t unused3);
typedef uint8_t(DOVREL_CALL *dovrel_InitParCompo_fn)(
    uint64_t unused1, uint16_t component_index, uint16_t *element_index,
    dovrel_component **components, dovrel_element **elements, uint64_t unused6,
    uint16_t *element_counter, uint64_t unused8, uint16_t language, const double *values,
    uint8_t values_supplied);
typedef uint8_t(DOVREL_CALL *dovrel_CalCompo_fn)(
    uint16_t mode, dovrel_component **components, dovrel_element **elements, uint16_t language,
    uint64_t unused5, int32_t element_index, double **currents, double **saved_voltages,
    double *step_result, double **voltages, int32_t value_index, double **previous_voltages,
    uint64_t unused13, uint64_t unused14, uint64_t unused15, double step_length,
    uint64_t unused17, dovrel_char *messages, int32_t message_capacity, uint64_t unused20,
    uint16_t *status, double **settings);
typedef uint8_t(DOVREL_CALL *dovrel_CalOpera_fn)(uint64_t unused1, dovrel_element **elements,
                                                 uint64_t unused3, uint64_t unused4,
                                                 uint16_t language, uint64_t unused6,
                                                 int32_t element_index, uint64_t unused8,
                                                 dovrel_op_values *record);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* The value-conversion library's two exports and their pointer types. */
#include "dovrel/unitconv.h"

/* Outside Windows: the stand-ins for a window and a bitmap, and how a
   failure reaches the host. */
#ifndef _WIN32
#include "dovrel/posix.h"
#endif

#endif /* DOVREL_DOVREL_H */
