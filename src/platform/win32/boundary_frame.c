/* The structured exception frame of an export's boundary, compiled by
   clang, which implements __try/__finally for this target. The termination
   handler runs on the way out of the body: after a normal return it has
   nothing to do; when an exception ends the body it runs while the host's
   handler unwinds the stack (never before the host has chosen to handle
   the exception), and does the cleanup that the GCC-built frames it skips
   cannot do. */
#include <windows.h>

void dovrel_boundary_frame(void (*body)(void *), void *context, void (*unwound)(void *),
                           void *entry)
{
    volatile int finished = 0;
    __try {
        body(context);
        finished = 1;
    } __finally {
        if (!finished) unwound(entry);
    }
}
