/* Runs a call inside a structured exception frame and reports the code of
   an exception that ends it. Compiled by clang for the Windows build. */
#include <windows.h>

int hostkit_seh_run(void (*call)(void *), void *context, unsigned long *code)
{
    __try {
        call(context);
        return 0;
    } __except (*code = GetExceptionCode(), EXCEPTION_EXECUTE_HANDLER) {
        /* The code is read in the filter: inside the handler block the
           mingw-w64 headers turn GetExceptionCode into a CRT call that
           yields 0. */
        return 1;
    }
}
