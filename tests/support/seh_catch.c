/* Runs a call inside a structured exception frame and reports the code of
   an exception that ends it. Compiled by clang for the Windows build. */
#include <windows.h>

int dovrel_test_seh_run(void (*call)(void *), void *context, unsigned long *code)
{
    __try {
        call(context);
        return 0;
    } __except (EXCEPTION_EXECUTE_HANDLER) {
        *code = GetExceptionCode();
        return 1;
    }
}
