/*
 * Dovrel: the module's exports. Each is written here once, as a function
 * type dovrel_<export>_type with the constants that it uses beside it;
 * DOVREL_EXPORTS is the one list of them, with what each does with the
 * module-wide lock and the language code. From that list this header
 * declares each export and its pointer type dovrel_<export>_fn
 * (the type that a host gives GetProcAddress's or dlsym's result), and the
 * loader, the host kit and the module's build make their tables and the
 * module's export list (its .def) from it.
 *
 * "not read" arguments occupy their positions and are ignored. An "array
 * variable" argument is the address of the host's variable that holds the
 * address of element 0 (or null), see dovrel/records.h.
 *
 * Each comment says whether the call runs inside the module's boundary:
 * "inside" when it works under the default floating-point settings
 * (CalCompo under the caller's), and a failed check or an exhausted heap
 * inside it reaches the host as a failure of dovrel/errors.h once the
 * module has released its lock and its temporaries; "outside" when it has
 * no boundary: it only returns a constant or copies constant texts, and
 * checks nothing.
 *
 * Plain C (C99 and later) and C++.
 */
#ifndef DOVREL_EXPORTS_H
#define DOVREL_EXPORTS_H

#include <stdint.h>

#include "dovrel/abi.h"
#include "dovrel/records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What an export does with the module-wide lock, which serialises the
   calls that hold it. */
enum dovrel_lock_note {
    DOVREL_TAKES_NO_LOCK = 0,
    DOVREL_HOLDS_LOCK = 1,        /* for the whole call */
    DOVREL_HOLDS_LOCK_IN_PART = 2 /* while it reads the family's texts */
};

/* What an export does with the module-wide language code, which a call
   that stores it overwrites for all threads. */
enum dovrel_language_note {
    DOVREL_IGNORES_LANGUAGE = 0,
    DOVREL_READS_LANGUAGE = 1,              /* the current one, unchanged */
    DOVREL_STORES_LANGUAGE = 2,             /* its language argument */
    DOVREL_STORES_LANGUAGE_AFTER_CHECKS = 3 /* the same, once its own checks pass */
};

/* Every export of the module, in the order of the interface, one to a
   line: DOVREL_EXPORTS(X) calls X(name) once per export, and
   DOVREL_EXPORT_NOTES(X) calls X(name, lock note, language note). Tools
   that are not C read the lines of DOVREL_EXPORT_LIST_. */
#define DOVREL_EXPORT_LIST_(X, A)                                                          \
    X(A, PElectro, DOVREL_HOLDS_LOCK, DOVREL_STORES_LANGUAGE)                              \
    X(A, Identity, DOVREL_TAKES_NO_LOCK, DOVREL_IGNORES_LANGUAGE)                          \
    X(A, GetCompo, DOVREL_HOLDS_LOCK, DOVREL_STORES_LANGUAGE)                              \
    X(A, GetValCompo, DOVREL_HOLDS_LOCK, DOVREL_STORES_LANGUAGE)                           \
    X(A, GetTypOp, DOVREL_TAKES_NO_LOCK, DOVREL_IGNORES_LANGUAGE)                          \
    X(A, RInCompo, DOVREL_TAKES_NO_LOCK, DOVREL_IGNORES_LANGUAGE)                          \
    X(A, CtlValCompo, DOVREL_HOLDS_LOCK, DOVREL_STORES_LANGUAGE_AFTER_CHECKS)              \
    X(A, ImagCompo, DOVREL_TAKES_NO_LOCK, DOVREL_IGNORES_LANGUAGE)                         \
    X(A, DonneCompo, DOVREL_HOLDS_LOCK, DOVREL_IGNORES_LANGUAGE)                           \
    X(A, SupImage, DOVREL_HOLDS_LOCK, DOVREL_IGNORES_LANGUAGE)                             \
    X(A, PointCompo, DOVREL_TAKES_NO_LOCK, DOVREL_IGNORES_LANGUAGE)                        \
    X(A, MakeCompo, DOVREL_HOLDS_LOCK, DOVREL_STORES_LANGUAGE)                             \
    X(A, ChangeCompo, DOVREL_HOLDS_LOCK, DOVREL_STORES_LANGUAGE)                           \
    X(A, NumChgCompo, DOVREL_HOLDS_LOCK, DOVREL_READS_LANGUAGE)                            \
    X(A, PrintCompo, DOVREL_HOLDS_LOCK_IN_PART, DOVREL_STORES_LANGUAGE)                    \
    X(A, TypeCompoVisual, DOVREL_TAKES_NO_LOCK, DOVREL_READS_LANGUAGE)                     \
    X(A, InitParCompo, DOVREL_HOLDS_LOCK, DOVREL_STORES_LANGUAGE_AFTER_CHECKS)             \
    X(A, CalCompo, DOVREL_HOLDS_LOCK, DOVREL_STORES_LANGUAGE)                              \
    X(A, CalOpera, DOVREL_HOLDS_LOCK, DOVREL_STORES_LANGUAGE)
#define DOVREL_EXPORT_NAME_(X, name, lock, language) X(name)
#define DOVREL_EXPORT_NOTED_(X, name, lock, language) X(name, lock, language)
#define DOVREL_EXPORTS(X) DOVREL_EXPORT_LIST_(DOVREL_EXPORT_NAME_, X)
#define DOVREL_EXPORT_NOTES(X) DOVREL_EXPORT_LIST_(DOVREL_EXPORT_NOTED_, X)

/* The number of exports. */
#define DOVREL_EXPORT_ONE_(name) +1
enum { DOVREL_EXPORT_COUNT = 0 DOVREL_EXPORTS(DOVREL_EXPORT_ONE_) };
#undef DOVREL_EXPORT_ONE_

/* ---- registration and identity ------------------------------------------ */

/* Registration: application window, host window (receives error reports),
   language code, the host's module table (an array variable), in which it
   finds the conversion library by the entry name "unitconv.dll".
   Boundary: inside. */
typedef void DOVREL_CALL dovrel_PElectro_type(dovrel_window app_window,
                                              dovrel_window host_window, uint16_t language,
                                              dovrel_module_entry **module_table);
/* Error text 1: an entry before the conversion library's has a null
   handle. */
#define DOVREL_ERROR_NULL_HANDLE 1

/* Identity texts as length-prefixed 8-bit strings. Of each capacity only
   the low 8 bits count; each buffer holds capacity + 1 bytes. The version
   text is "V" followed by DOVREL_VERSION_TEXT of dovrel/version.h.
   Boundary: outside. */
typedef void DOVREL_CALL dovrel_Identity_type(uint8_t *description, uintptr_t description_capacity,
                                              uint8_t *author, uintptr_t author_capacity,
                                              uint8_t *version, uintptr_t version_capacity,
                                              uint8_t *web_address, uintptr_t web_address_capacity,
                                              uint8_t *module_name, uintptr_t module_name_capacity);

/* ---- catalogue ------------------------------------------------------------ */

/* Catalogue text; the buffer holds capacity + 1 units.
   Boundary: inside. */
typedef void DOVREL_CALL dovrel_GetCompo_type(dovrel_char *buffer, int32_t capacity,
                                              uint16_t language, uint16_t unused4);

/* Parameter descriptors of a variant; the buffer holds capacity + 1 units.
   Boundary: inside. */
typedef void DOVREL_CALL dovrel_GetValCompo_type(dovrel_char *buffer, int32_t capacity,
                                                 int32_t variant, uint16_t language);

/* The family's constant operating type (`operating_type` of its table;
   the capacitor's: 2). Boundary: outside. */
typedef uint16_t DOVREL_CALL dovrel_GetTypOp_type(void);

/* The family's constant answer (`internal_resistance_answer`; the
   capacitor's: 1). Boundary: outside. */
typedef int32_t DOVREL_CALL dovrel_RInCompo_type(uint64_t unused1, uint64_t unused2,
                                                 uint64_t unused3, uint64_t unused4);

/* Checks and normalises a value list in place; the buffer holds
   capacity + 1 units.
   Boundary: inside. */
typedef void DOVREL_CALL dovrel_CtlValCompo_type(dovrel_char *list, int32_t capacity,
                                                 int32_t variant, uint16_t language);
/* Error texts 3 and 4: the conversion library lacks StrToStrVix or
   StrVixToFloat. */
#define DOVREL_ERROR_CHECK_NO_NORMALISE 3
#define DOVREL_ERROR_CHECK_NO_VALUE 4

/* ---- pictures and geometry --------------------------------------------------- */

/* Palette picture: 0 the family, v + 1 variant v.
   Boundary: inside. */
typedef void DOVREL_CALL dovrel_ImagCompo_type(int32_t index, dovrel_bitmap *bitmap,
                                               uint16_t unused3);

/* Picture of a placed part; non-zero set_geometry also sets its size
   and pins (the family's symbol). Boundary: inside. */
typedef void DOVREL_CALL dovrel_DonneCompo_type(dovrel_bitmap *bitmap, dovrel_component *component,
                                                uint8_t set_geometry);

/* Deletes a picture that the module returned.
   Boundary: inside. */
typedef void DOVREL_CALL dovrel_SupImage_type(dovrel_bitmap *bitmap);

/* Sets the size and pins of a placed part (the family's symbol).
   Boundary: inside. */
typedef void DOVREL_CALL dovrel_PointCompo_type(dovrel_component *component);

/* ---- components ------------------------------------------------------------ */

/* A new component: its size, pins and name prefix.
   Boundary: inside. */
typedef uint8_t DOVREL_CALL dovrel_MakeCompo_type(uint64_t unused1, uint16_t component_index,
                                                  dovrel_component **components, uint64_t unused4,
                                                  uint64_t unused5, uint64_t unused6,
                                                  uint16_t language);

/* The name prefix of a changed component.
   Boundary: inside. */
typedef uint8_t DOVREL_CALL dovrel_ChangeCompo_type(uint64_t unused1, uint16_t component_index,
                                                    uint16_t unused3,
                                                    dovrel_component **components,
                                                    uint64_t unused5, uint64_t unused6,
                                                    uint16_t language);

/* ChangeCompo in the current language.
   Boundary: inside. */
typedef uint8_t DOVREL_CALL dovrel_NumChgCompo_type(uint64_t unused1, uint16_t component_index,
                                                    uint16_t unused3,
                                                    dovrel_component **components,
                                                    uint64_t unused5, uint64_t unused6);

/* One line of the printable listing; the buffer holds capacity units.
   Boundary: inside. */
typedef uint8_t DOVREL_CALL dovrel_PrintCompo_type(uint64_t unused1, dovrel_char *buffer,
                                                   int32_t capacity, int32_t line,
                                                   uint16_t language, uint64_t unused6,
                                                   double *first_number, double *second_number,
                                                   uint8_t *end_flag);

/* Control description of a part that has one (the family's
   `describe_control`; of the capacitors, the variable one). The module
   copies the component record first and reads only its copy.
   Boundary: inside. */
typedef uint8_t DOVREL_CALL dovrel_TypeCompoVisual_type(const dovrel_component *component,
                                                        dovrel_control *control,
                                                        uint64_t unused3);
/* Error text 2: the conversion library lacks StrVixToFloat. */
#define DOVREL_ERROR_VISUAL_NO_VALUE 2

/* ---- simulation ------------------------------------------------------------ */

/* Solver element construction. `values` is the host's converted values
   (address of entry 0 of a host dynamic array of doubles, or null), used
   only when values_supplied is non-zero.
   Boundary: inside. */
typedef uint8_t DOVREL_CALL dovrel_InitParCompo_type(
    uint64_t unused1, uint16_t component_index, uint16_t *element_index,
    dovrel_component **components, dovrel_element **elements, uint64_t unused6,
    uint16_t *element_counter, uint64_t unused8, uint16_t language, const double *values,
    uint8_t values_supplied);
/* Error texts 9 and 10: the conversion library lacks StrVixToFloat; the
   supplied values array is empty. */
#define DOVREL_ERROR_INIT_NO_VALUE 9
#define DOVREL_ERROR_EMPTY_VALUES 10

/* One solver step of an element that the module evaluates (the family's
   `stepping_kind`; the capacitor's: DOVREL_KIND_POLARIZED).
   Boundary: inside. */
typedef uint8_t DOVREL_CALL dovrel_CalCompo_type(
    uint16_t mode, dovrel_component **components, dovrel_element **elements, uint16_t language,
    uint64_t unused5, int32_t element_index, double **currents, double **saved_voltages,
    double *step_result, double **voltages, int32_t value_index, double **previous_voltages,
    uint64_t unused13, uint64_t unused14, uint64_t unused15, double step_length,
    uint64_t unused17, dovrel_char *messages, int32_t message_capacity, uint64_t unused20,
    uint16_t *status, double **settings);

/* CalCompo's analysis modes; any other value is error 7. What a mode
   means to the solver is the host's; these are what the module does. */
#define DOVREL_MODE_VOLTAGE 1     /* current written, step result V */
#define DOVREL_MODE_TRANSIENT 2   /* current written, step result I */
#define DOVREL_MODE_ZERO_3 3      /* step result 0 only */
#define DOVREL_MODE_ZERO_4 4      /* step result 0 only */
#define DOVREL_MODE_CHECKING 5    /* current written, destruction checked */
#define DOVREL_MODE_STATUS_ONLY 6 /* status word 4 only */

/* CalCompo's analysis settings: the entry by which a family may replace
   its part by a very high resistance (the capacitor: equal to 2.0, 10^15
   ohms in its place; its array then needs at least entry + 1 entries). */
#define DOVREL_SETTINGS_RESISTANCE_ENTRY 19

/* Status words that CalCompo writes in modes 5 and 6. */
#define DOVREL_STATUS_CHECKED 3         /* destruction checked */
#define DOVREL_STATUS_HIGH_RESISTANCE 4 /* a high resistance, or mode 6 */

/* CalCompo's error texts 7 and 8: a mode outside 1 to 6; an element not of
   the kind that the module evaluates (the family's `stepping_kind`; the
   capacitor's: DOVREL_KIND_POLARIZED), or any element of a module that
   evaluates none. */
#define DOVREL_ERROR_BAD_MODE 7
#define DOVREL_ERROR_BAD_KIND 8

/* Operating values of one solver element.
   Boundary: inside. */
typedef uint8_t DOVREL_CALL dovrel_CalOpera_type(uint64_t unused1, dovrel_element **elements,
                                                 uint64_t unused3, uint64_t unused4,
                                                 uint16_t language, uint64_t unused6,
                                                 int32_t element_index, uint64_t unused8,
                                                 dovrel_op_values *record);

/* ---- the declarations, from the one list -------------------------------------- */

/* Each export, declared through its function type. */
#define DOVREL_DECLARE_EXPORT(name) DOVREL_API dovrel_##name##_type name;
DOVREL_EXPORTS(DOVREL_DECLARE_EXPORT)
#undef DOVREL_DECLARE_EXPORT

/* dovrel_<export>_fn: the type of a pointer to <export>, as a host finds
   it at run time (GetProcAddress, dlsym). */
#define DOVREL_DECLARE_EXPORT_POINTER(name) typedef dovrel_##name##_type *dovrel_##name##_fn;
DOVREL_EXPORTS(DOVREL_DECLARE_EXPORT_POINTER)
#undef DOVREL_DECLARE_EXPORT_POINTER

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* DOVREL_EXPORTS_H */
