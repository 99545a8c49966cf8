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

/* Zero-filled storage of this thread for the calls under way on it. */
#define DOVREL_THREAD_CALLS_BYTES 64

/* This thread's scratch context for the boundary's handler, which unwinds
   one frame in it (boundary_handler.cpp). */
struct _CONTEXT *dovrel_unwind_scratch(void);

/* Runs call(context): 0 when it returned, or 1 with the exception that
   ended it (the calls into the conversion library). */
int dovrel_seh_call(void (*call)(void *), void *context, dovrel_foreign_exception *exception);

#ifdef __cplusplus
}
#endif

#endif
