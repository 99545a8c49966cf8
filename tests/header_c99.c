/* The public header is plain C: a host written in C99 includes it. */
#include "dovrel/dovrel.h"

int dovrel_header_c99_check(void)
{
    dovrel_component component;
    dovrel_element element;
    component.CompoVariant = 1;
    element.ElemKind = 1;
    return (int)(sizeof component + sizeof element) + component.CompoVariant + element.ElemKind;
}

/* Each pointer type takes its export without a conversion: a mismatch in
   any argument is an incompatible-pointer diagnostic, an error here. */
#define POINTER_TAKES_EXPORT(name) dovrel_##name##_fn name##_pointer = name;
#define POINTER_ADDRESS(name) (const void *)&name##_pointer,
int dovrel_header_c99_pointer_types(void)
{
    DOVREL_EXPORTS(POINTER_TAKES_EXPORT)
    dovrel_str_vix_to_float_fn str_vix_to_float = StrVixToFloat;
    dovrel_str_to_str_vix_fn str_to_str_vix = StrToStrVix;
    const void *all[] = {
        DOVREL_EXPORTS(POINTER_ADDRESS)
        (const void *)&str_vix_to_float, (const void *)&str_to_str_vix,
    };
    return (int)(sizeof all / sizeof all[0]);
}

/* The counts made from the lists, in C. */
DOVREL_STATIC_ASSERT(DOVREL_EXPORT_COUNT == 19, export_count);
DOVREL_STATIC_ASSERT(DOVREL_LANGUAGE_COUNT == 13, language_count);
