/* A second file of the dovrel_try test program: it catches with the
   header's state that the first file installed. */
#include "dovrel/dovrel.h"
#include "dovrel/try.h"
#include "try_support.h"

static void catalogue_without_room(void *context)
{
    dovrel_char text[4];
    (void)context;
    GetCompo(text, 0, DOVREL_LANGUAGE_ENGLISH, 0);
}

int caught_in_another_file(void)
{
    uint32_t code = 0;
    return dovrel_try(catalogue_without_room, NULL, &code) == DOVREL_TRY_FAILED &&
           code == DOVREL_FAILURE_RANGE;
}
