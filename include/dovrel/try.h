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
 * Calls nest: a failure goes to the innermost dovrel_try of its thread,
 * whichever file, module or loaded library it is in, also when it is in
 * the host's window procedure answering an error report of an outer call;
 * every call of the module that the failure leaves releases its lock. Only
 * the module's own failures are caught: on Windows a host's exception with
 * the same code (it lacks the module's mark, DOVREL_FAILURE_MARK) goes on.
 * The function must not leave a dovrel_try itself (longjmp past it).
 *
 * How it catches, by compiler:
 *   - MSVC and clang-cl: __try/__except.
 *   - clang for mingw-w64: __try/__except, which needs -fms-extensions.
 *   - mingw-w64 GCC, which has no __try: a small function in assembly with
 *     a frame handler of its own, which the system's search for a handler
 *     finds like an __except filter, and which unwinds to its frame the way
 *     __except does (RtlUnwindEx). Each file has its own copy.
 *   - elsewhere (Linux): the module's failure handler, which leaves the
 *     call with siglongjmp (longjmp in strict ISO C modes), never past a
 *     call of a module that waits for the host's callback: from there the
 *     module's C++ exception carries the failure out of the callback, so
 *     the host's frames in between need unwind tables (the default on
 *     x86-64; -fasynchronous-unwind-tables elsewhere). The handler tells up
 *     to 16 modules apart.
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

#ifdef _WIN32
/* Whether a structured exception is one of the module's two failures: its
   code, and the module's mark in its information (a host's own exception
   with the same code is not the module's). */
static inline int dovrel_try_is_failure_(const EXCEPTION_RECORD *record)
{
    return dovrel_try_catches((uint32_t)record->ExceptionCode) &&
           record->NumberParameters >= DOVREL_FAILURE_PARAMETERS &&
           record->ExceptionInformation[0] == DOVREL_FAILURE_MARK;
}
#endif

#if defined(_WIN32) && (defined(_MSC_VER) || defined(__clang__))
/* ---- __try/__except ---------------------------------------------------- */

#if defined(__clang__) && !defined(_MSC_VER) && __is_identifier(__try)
#error "dovrel/try.h: clang for mingw-w64 needs -fms-extensions for __try"
#endif

/* The code is taken in the filter: in the handler block the mingw-w64
   headers' GetExceptionCode() gives 0. */
static inline int dovrel_try_filter_(const EXCEPTION_POINTERS *exception, volatile uint32_t *caught)
{
    if (!dovrel_try_is_failure_(exception->ExceptionRecord)) return EXCEPTION_CONTINUE_SEARCH;
    *caught = (uint32_t)exception->ExceptionRecord->ExceptionCode;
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
    } __except (dovrel_try_filter_(GetExceptionInformation(), &caught)) {
    }
    if (failure_code != NULL) *failure_code = caught;
    return caught != 0 ? DOVREL_TRY_FAILED : DOVREL_TRY_RETURNED;
}
#ifdef __clang__
#pragma clang diagnostic pop
#endif

#elif defined(_WIN32) && defined(__GNUC__)
/* ---- mingw-w64 GCC: a frame of the header's own, with its handler ----- */

/* GCC has no __try, but it assembles the unwind directives of a function
   written in assembly: dovrel_try_call_ calls function(context) in a frame
   whose handler (dovrel_try_on_exception_) is found by the system's own
   search for a handler, innermost frame first, as an __except filter is.
   It takes only the module's failures; then the system's unwinding leaves
   every frame in between, the module's included (whose handlers release
   the lock that a skipped call holds), and resumes at dovrel_try_resume_
   with 1 in eax. The handler data is the resume point's offset in the
   function (a difference: gas gets an .rva of a label in a COMDAT section
   wrong); the home
   slot of the third argument holds the address of the code's variable.
   Every file that includes this header has a copy, of which the linker
   keeps one (a COMDAT section). */
__asm__("\t.section\t.text$dovrel_try_call_,\"x\"\n"
        "\t.linkonce\tdiscard\n"
        "\t.globl\tdovrel_try_call_\n"
        "\t.def\tdovrel_try_call_;\t.scl\t2;\t.type\t32;\t.endef\n"
        "\t.seh_proc\tdovrel_try_call_\n"
        "dovrel_try_call_:\n"
        "\tpushq\t%rbp\n"
        "\t.seh_pushreg\t%rbp\n"
        "\tsubq\t$32, %rsp\n"
        "\t.seh_stackalloc\t32\n"
        "\t.seh_endprologue\n"
        "\tmovq\t%r8, 64(%rsp)\n" /* the caller's home slot of r8 */
        "\tmovq\t%rcx, %rax\n"
        "\tmovq\t%rdx, %rcx\n"
        "\tcall\t*%rax\n"
        "\txorl\t%eax, %eax\n"
        "dovrel_try_resume_:\n"
        "\taddq\t$32, %rsp\n"
        "\tpopq\t%rbp\n"
        "\tret\n"
        "\t.seh_handler\tdovrel_try_on_exception_, @except\n"
        "\t.seh_handlerdata\n"
        "\t.long\tdovrel_try_resume_ - dovrel_try_call_\n"
        "\t.section\t.text$dovrel_try_call_,\"x\"\n"
        "\t.seh_endproc\n"
        "\t.text\n"); /* GCC puts a file's top-level asm first, in .text */

/* 0 when function(context) returned, 1 when a failure of the module ended
   it, its code in *code. */
int dovrel_try_call_(dovrel_try_function function, void *context, volatile uint32_t *code);

/* The home slot of r8 in the frame of dovrel_try_call_: 8 bytes above its
   return address, which lies above the saved rbp and 32 bytes of calls'
   home slots. */
#define DOVREL_TRY_CODE_SLOT_ 64

__attribute__((used)) static EXCEPTION_DISPOSITION dovrel_try_on_exception_(
    EXCEPTION_RECORD *record, void *frame, CONTEXT *context, DISPATCHER_CONTEXT *dispatch)
{
    volatile uint32_t *code;
    (void)context;
    /* While the stack unwinds, this frame has nothing to clean up. */
    if ((record->ExceptionFlags & EXCEPTION_UNWIND) != 0 || !dovrel_try_is_failure_(record))
        return ExceptionContinueSearch;
    memcpy(&code, (char *)frame + DOVREL_TRY_CODE_SLOT_, sizeof code);
    *code = (uint32_t)record->ExceptionCode;
    RtlUnwindEx(frame,
                (void *)(uintptr_t)(dispatch->ImageBase + dispatch->FunctionEntry->BeginAddress +
                                    *(const DWORD *)dispatch->HandlerData),
                record, (void *)(uintptr_t)1, dispatch->ContextRecord, dispatch->HistoryTable);
    return ExceptionContinueSearch; /* not reached: the unwinding resumes in the frame */
}

/* Nothing to install; the module's handle is not needed. */
static inline int dovrel_try_install(void *module)
{
    (void)module;
    return 1;
}

static inline int dovrel_try(dovrel_try_function function, void *context, uint32_t *failure_code)
{
    volatile uint32_t caught = 0;
    dovrel_try_call_(function, context, &caught);
    if (failure_code != NULL) *failure_code = caught;
    return caught != 0 ? DOVREL_TRY_FAILED : DOVREL_TRY_RETURNED;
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

/* dovrel_host_callback_frame of a module (dovrel/posix.h). */
typedef const void *(*dovrel_try_callback_frame_fn_)(void);
#define DOVREL_TRY_MODULES_ 16

/* The thread's innermost frame, whether a handler was installed, and the
   modules it was installed in: weak definitions, so that every file of a
   program that includes this header shares one of each, whichever file
   installed the handler. */
__attribute__((weak)) __thread dovrel_try_frame_ *dovrel_try_innermost_;
__attribute__((weak)) volatile int dovrel_try_ready_;
__attribute__((weak)) dovrel_try_callback_frame_fn_ dovrel_try_modules_[DOVREL_TRY_MODULES_];
__attribute__((weak)) int dovrel_try_module_count_;

/* Whether a jump to `frame` leaves no call of a module behind that waits
   for the host's callback: the frame is newer than the newest such call of
   every module (the stack grows down). */
static inline int dovrel_try_reachable_(const dovrel_try_frame_ *frame)
{
    int i;
    const int count = __atomic_load_n(&dovrel_try_module_count_, __ATOMIC_ACQUIRE);
    for (i = 0; i < count && i < DOVREL_TRY_MODULES_; ++i) {
        dovrel_try_callback_frame_fn_ callback_frame =
            __atomic_load_n(&dovrel_try_modules_[i], __ATOMIC_ACQUIRE);
        const void *waiting = callback_frame != NULL ? callback_frame() : NULL;
        if (waiting != NULL && (uintptr_t)(const void *)frame > (uintptr_t)waiting) return 0;
    }
    return 1;
}

static void dovrel_try_on_failure_(uint32_t code, void *context)
{
    dovrel_try_frame_ *frame = dovrel_try_innermost_;
    (void)context;
    /* Returning lets the module raise the failure as it would without a
       handler (a C++ exception, dovrel::failure). Past a call waiting for
       the host's callback, that exception takes the failure to the call,
       which releases its lock and raises it again, calling this handler. */
    if (frame == NULL || !dovrel_try_catches(code) || !dovrel_try_reachable_(frame)) return;
    frame->code = code;
    DOVREL_TRY_LONGJMP_(frame->resume);
}

/* Notes a module's dovrel_host_callback_frame, once. */
static inline void dovrel_try_note_module_(dovrel_try_callback_frame_fn_ callback_frame)
{
    int i, count;
    for (;;) {
        count = __atomic_load_n(&dovrel_try_module_count_, __ATOMIC_ACQUIRE);
        for (i = 0; i < count && i < DOVREL_TRY_MODULES_; ++i)
            if (__atomic_load_n(&dovrel_try_modules_[i], __ATOMIC_ACQUIRE) == callback_frame)
                return;
        if (count >= DOVREL_TRY_MODULES_) return;
        /* Claim the next place by storing into it while it is empty. */
        {
            dovrel_try_callback_frame_fn_ empty = NULL;
            if (__atomic_compare_exchange_n(&dovrel_try_modules_[count], &empty, callback_frame, 0,
                                            __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
                __atomic_fetch_add(&dovrel_try_module_count_, 1, __ATOMIC_ACQ_REL);
                return;
            }
        }
        while (__atomic_load_n(&dovrel_try_module_count_, __ATOMIC_ACQUIRE) == count)
            ; /* another thread is noting a module in that place */
    }
}

/* Installs the failure handler in a module: `module` is its dlopen handle
   (the loader's api.module), or null for a module that the program is
   linked to. The handler is the module's, process-wide: install it once
   in each module the program loads, before calls that may fail. It takes
   the place of a handler installed before. Returns 1 on success, 0 when
   the module has no failure handler (or cannot be searched). Up to 16
   modules at once are told apart for failures in the host's callback; a
   module without dovrel_host_callback_frame is one built before it. */
static inline int dovrel_try_install(void *module)
{
    dovrel_failure_handler (*set_handler)(dovrel_failure_handler, void *);
    dovrel_try_callback_frame_fn_ callback_frame = NULL;
    void *library = module != NULL ? module : dlopen(NULL, RTLD_NOW);
    void *found = library != NULL ? dlsym(library, "dovrel_set_failure_handler") : NULL;
    void *frame_function = library != NULL ? dlsym(library, "dovrel_host_callback_frame") : NULL;
    if (module == NULL && library != NULL) dlclose(library);
    if (found == NULL) return 0;
    if (frame_function != NULL) {
        memcpy(&callback_frame, &frame_function, sizeof callback_frame);
        dovrel_try_note_module_(callback_frame);
    }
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
