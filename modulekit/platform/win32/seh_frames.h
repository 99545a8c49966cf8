/* The module's structured exception frames (seh_frames.c). */
#ifndef DOVREL_SEH_FRAMES_H
#define DOVREL_SEH_FRAMES_H

#include "dovrel/dovrel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A structured exception as it was raised: code, flags and parameters. */
typedef struct dovrel_foreign_exception {
    uint32_t code;
    uint32_t flags;
    uint32_t count;
    uintptr_t parameters[15];
} dovrel_foreign_exception;

/* The floating-point control words that a caller had at an export's
   entry. */
typedef struct dovrel_float_settings {
    uint32_t mxcsr;
    uint16_t x87_control;
    uint16_t x87_status;
    int x87_switched; /* 0: the x87 unit was left as the caller had it */
} dovrel_float_settings;

/* Zero-filled storage of this thread for the calls under way on it. */
#define DOVREL_THREAD_CALLS_BYTES 64
void *dovrel_thread_calls(void);

/* Runs body(context); when an exception ends it, puts `caller`'s settings
   (unless null) into the exception's context, which the host's handler
   resumes with, and calls unwound(entry) while the stack unwinds. */
void dovrel_boundary_frame(void (*body)(void *), void *context, void (*unwound)(void *),
                           void *entry, const dovrel_float_settings *caller);

/* Runs call(context): 0 when it returned, or 1 with the exception that
   ended it (the calls into the conversion library). */
int dovrel_seh_call(void (*call)(void *), void *context, dovrel_foreign_exception *exception);

#ifdef __cplusplus
}
#endif

#endif
