/*
 * Catching the module's range and overflow failures from plain C (C99 and
 * later, and C++), without recovery code of the host's own.
 *
 * Header-only, like dovrel/loader.h: include it where you call the module
 * and link nothing more.
 *
 *     static void step(void *context) { ... calls into the module ... }
 *
 *     dovrel_try_install(api.module);          once per loaded module
 *     uint32_t code;
 *     if (dovrel_try(step, &my_data, &code) == DOVREL_TRY_FAILED)
 *         ... code is DOVREL_FAILURE_RANGE or DOVREL_FAILURE_OVERFLOW ...
 *
 * dovrel_try runs function(context). When the call ends with one of the
 * module's two failures (DOVREL_FAILURE_RANGE, DOVREL_FAILURE_OVERFLOW),
 * the module has already released its lock and freed the call's
 * temporaries; dovrel_try then returns DOVREL_TRY_FAILED with the code
 * instead of letting the failure end the program, and the module is ready
 * for the next call. Anything else (another exception, a no-memory
 * failure) goes on as without dovrel_try.
 *
 * Calls may run on several threads at once: each thread has its own catch.
 * Calls nest: a failure goes to the innermost dovrel_try of its thread.
 * The function must not leave a dovrel_try itself (longjmp past it).
 *
 * How it catches, by compiler:
 *   - MSVC and clang-cl: __try/__except.
 *   - clang for mingw-w64: __try/__except, which needs -fms-extensions.
 *   - mingw-w64 GCC, which has no __try: a vectored exception handler that
 *     resumes the thread in a __builtin_longjmp. GCC only (clang for
 *     mingw-w64 miscompiles it: use -fms-extensions there). It cannot work
 *     under CET shadow stacks: a host linked with /CETCOMPAT must be built
 *     with a compiler that has __try.
 *   - elsewhere (Linux): the module's failure handler, which leaves the
 *     call with siglongjmp (longjmp in strict ISO C modes).
 */
#ifndef DOVREL_TRY_H
#define DOVREL_TRY_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "dovrel/dovrel.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <setjmp.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What dovrel_try returns. */
#define DOVREL_TRY_RETURNED 0   /* the function returned; the code is 0 */
#define DOVREL_TRY_FAILED 1     /* a range or overflow failure, its code stored */
#define DOVREL_TRY_NOT_READY -1 /* dovrel_try_install has not succeeded; nothing ran */

typedef void (*dovrel_try_function)(void *context);

/* The two failures that dovrel_try catches. */
static inline int dovrel_try_catches(uint32_t code)
{
    return code == DOVREL_FAILURE_RANGE || code == DOVREL_FAILURE_OVERFLOW;
}

#if defined(_WIN32) && (defined(_MSC_VER) || defined(__clang__))
/* ---- __try/__except ---------------------------------------------------- */

#if defined(__clang__) && !defined(_MSC_VER) && __is_identifier(__try)
#error "dovrel/try.h: clang for mingw-w64 needs -fms-extensions for __try"
#endif

/* The code is taken in the filter: in the handler block the mingw-w64
   headers' GetExceptionCode() gives 0. */
static inline int dovrel_try_filter_(uint32_t code, volatile uint32_t *caught)
{
    if (!dovrel_try_catches(code)) return EXCEPTION_CONTINUE_SEARCH;
    *caught = code;
    return EXCEPTION_EXECUTE_HANDLER;
}

/* Nothing to install; the module's handle is not needed. */
static inline int dovrel_try_install(void *module)
{
    (void)module;
    return 1;
}

#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wlanguage-extension-token" /* __try under -pedantic */
#endif
static inline int dovrel_try(dovrel_try_function function, void *context, uint32_t *failure_code)
{
    volatile uint32_t caught = 0;
    __try {
        function(context);
    } __except (dovrel_try_filter_((uint32_t)GetExceptionCode(), &caught)) {
    }
    if (failure_code != NULL) *failure_code = caught;
    return caught != 0 ? DOVREL_TRY_FAILED : DOVREL_TRY_RETURNED;
}
#ifdef __clang__
#pragma clang diagnostic pop
#endif

#elif defined(_WIN32) && defined(__GNUC__)
/* ---- mingw-w64 GCC: a vectored exception handler ----------------------- */

/* One catch under way on a thread, innermost first. */
typedef struct dovrel_try_frame_ {
    void *resume[5]; /* __builtin_setjmp buffer */
    volatile uint32_t code;
    struct dovrel_try_frame_ *outer;
} dovrel_try_frame_;

/* This file's thread's innermost frame lives in a slot of the system's
   thread-local storage: GCC's __thread would need libwinpthread-1.dll.
   Each file that includes this header has its own slot and handler; a
   handler passes on what happens outside its own frames. */
static DWORD dovrel_try_slot_ = TLS_OUT_OF_INDEXES;
static volatile LONG dovrel_try_state_ = 0; /* 0 none, 1 installing, 2 ready */

__attribute__((noinline, noreturn)) static void dovrel_try_resume_(dovrel_try_frame_ *frame)
{
    __builtin_longjmp(frame->resume, 1);
}

static LONG CALLBACK dovrel_try_on_exception_(EXCEPTION_POINTERS *exception)
{
    const DWORD last_error = GetLastError(); /* TlsGetValue sets it */
    dovrel_try_frame_ *frame = (dovrel_try_frame_ *)TlsGetValue(dovrel_try_slot_);
    CONTEXT *registers = exception->ContextRecord;
    const uint32_t code = (uint32_t)exception->ExceptionRecord->ExceptionCode;
    SetLastError(last_error);
    if (frame == NULL || !dovrel_try_catches(code)) return EXCEPTION_CONTINUE_SEARCH;
    frame->code = code;
    /* Continue in dovrel_try_resume_(frame) on the raising stack, below the
       frame that raised, 16-byte aligned as after a call. Returning
       EXCEPTION_CONTINUE_EXECUTION makes the system leave its dispatch by
       loading this context, so no dispatch frame is left behind (the
       non-continuable flag binds frame-based handlers, not vectored ones).
       The frames that the jump skips hold nothing to clean up: the module
       has finished its cleanup before it raises. */
    registers->Rsp = ((registers->Rsp - 256) & ~(DWORD64)15) - 8;
    registers->Rip = (DWORD64)(uintptr_t)dovrel_try_resume_;
    registers->Rcx = (DWORD64)(uintptr_t)frame;
    return EXCEPTION_CONTINUE_EXECUTION;
}

/* Registers this file's handler, once; any thread may call it, and
   dovrel_try does at its first catch. The module's handle is not needed.
   Returns 1 when dovrel_try is ready. */
static inline int dovrel_try_install(void *module)
{
    (void)module;
    for (;;) {
        const LONG state = InterlockedCompareExchange(&dovrel_try_state_, 1, 0);
        if (state == 2) return 1;
        if (state == 1) {
            Sleep(0); /* another thread is installing */
            continue;
        }
        dovrel_try_slot_ = TlsAlloc();
        if (dovrel_try_slot_ == TLS_OUT_OF_INDEXES ||
            AddVectoredExceptionHandler(1, dovrel_try_on_exception_) == NULL) {
            if (dovrel_try_slot_ != TLS_OUT_OF_INDEXES) TlsFree(dovrel_try_slot_);
            dovrel_try_slot_ = TLS_OUT_OF_INDEXES;
            InterlockedExchange(&dovrel_try_state_, 0);
            return 0;
        }
        InterlockedExchange(&dovrel_try_state_, 2);
        return 1;
    }
}

static inline int dovrel_try(dovrel_try_function function, void *context, uint32_t *failure_code)
{
    dovrel_try_frame_ frame;
    /* Each file registers its own handler, at its first catch if need be. */
    if (dovrel_try_state_ != 2 && !dovrel_try_install(NULL)) return DOVREL_TRY_NOT_READY;
    frame.code = 0;
    frame.outer = (dovrel_try_frame_ *)TlsGetValue(dovrel_try_slot_);
    TlsSetValue(dovrel_try_slot_, &frame);
    if (__builtin_setjmp(frame.resume) == 0) function(context);
    TlsSetValue(dovrel_try_slot_, frame.outer);
    if (failure_code != NULL) *failure_code = frame.code;
    return frame.code != 0 ? DOVREL_TRY_FAILED : DOVREL_TRY_RETURNED;
}

#elif defined(_WIN32)
#error "dovrel/try.h: this compiler has neither __try nor GCC's __builtin_setjmp"

#else
/* ---- natively: the module's failure handler ---------------------------- */

/* sigsetjmp without saving the signal mask where POSIX is declared; the
   plain ISO C pair in strict modes such as -std=c99, where <setjmp.h>
   hides sigjmp_buf. The handler runs outside any signal handler, so both
   are sound. */
#if defined(_POSIX_C_SOURCE) || defined(_XOPEN_SOURCE) || defined(_DEFAULT_SOURCE) || \
    defined(_GNU_SOURCE) || defined(__APPLE__)
typedef sigjmp_buf dovrel_try_jump_;
#define DOVREL_TRY_SETJMP_(buffer) sigsetjmp(buffer, 0)
#define DOVREL_TRY_LONGJMP_(buffer) siglongjmp(buffer, 1)
#else
typedef jmp_buf dovrel_try_jump_;
#define DOVREL_TRY_SETJMP_(buffer) setjmp(buffer)
#define DOVREL_TRY_LONGJMP_(buffer) longjmp(buffer, 1)
#endif

typedef struct dovrel_try_frame_ {
    dovrel_try_jump_ resume;
    volatile uint32_t code;
    struct dovrel_try_frame_ *outer;
} dovrel_try_frame_;

/* The thread's innermost frame, and whether a handler was installed: weak
   definitions, so that every file of a program that includes this header
   shares one of each, whichever file installed the handler. */
__attribute__((weak)) __thread dovrel_try_frame_ *dovrel_try_innermost_;
__attribute__((weak)) volatile int dovrel_try_ready_;

static void dovrel_try_on_failure_(uint32_t code, void *context)
{
    dovrel_try_frame_ *frame = dovrel_try_innermost_;
    (void)context;
    /* Returning lets the module raise the failure as it would without a
       handler (a C++ exception, dovrel::failure). */
    if (frame == NULL || !dovrel_try_catches(code)) return;
    frame->code = code;
    DOVREL_TRY_LONGJMP_(frame->resume);
}

/* Installs the failure handler in a module: `module` is its dlopen handle
   (the loader's api.module), or null for a module that the program is
   linked to. The handler is the module's, process-wide: install it once
   in each module the program loads, before calls that may fail. It takes
   the place of a handler installed before. Returns 1 on success, 0 when
   the module has no failure handler (or cannot be searched). */
static inline int dovrel_try_install(void *module)
{
    dovrel_failure_handler (*set_handler)(dovrel_failure_handler, void *);
    void *library = module != NULL ? module : dlopen(NULL, RTLD_NOW);
    void *found = library != NULL ? dlsym(library, "dovrel_set_failure_handler") : NULL;
    if (module == NULL && library != NULL) dlclose(library);
    if (found == NULL) return 0;
    memcpy(&set_handler, &found, sizeof set_handler);
    set_handler(dovrel_try_on_failure_, NULL);
    dovrel_try_ready_ = 1;
    return 1;
}

static inline int dovrel_try(dovrel_try_function function, void *context, uint32_t *failure_code)
{
    dovrel_try_frame_ frame;
    if (!dovrel_try_ready_) return DOVREL_TRY_NOT_READY;
    frame.code = 0;
    frame.outer = dovrel_try_innermost_;
    dovrel_try_innermost_ = &frame;
    if (DOVREL_TRY_SETJMP_(frame.resume) == 0) function(context);
    dovrel_try_innermost_ = frame.outer;
    if (failure_code != NULL) *failure_code = frame.code;
    return frame.code != 0 ? DOVREL_TRY_FAILED : DOVREL_TRY_RETURNED;
}
#endif

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* DOVREL_TRY_H */
