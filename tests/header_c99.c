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
