/*
 * Dovrel outside Windows: what stands in for a window and a bitmap, and
 * how a range or overflow failure reaches the host. dovrel/dovrel.h
 * includes this header on every platform but Windows.
 *
 * Plain C (C99 and later) and C++.
 */
#ifndef DOVREL_POSIX_H
#define DOVREL_POSIX_H

#include <stdint.h>

#include "dovrel/abi.h"
#include "dovrel/errors.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A host window is the address of a dovrel_posix_window: the module sends
   a message by calling `send` with `context`, synchronously, like
   SendMessageW, and takes its result as the reply. */
typedef intptr_t (*dovrel_send_message_fn)(void *context, uint32_t message, uintptr_t wparam,
                                           intptr_t lparam);
typedef struct dovrel_posix_window {
    dovrel_send_message_fn send;
    void *context;
} dovrel_posix_window;

/* A bitmap handle is the address of a dovrel_posix_bitmap, owned by the
   host until SupImage. */
#define DOVREL_DIB_BYTES 232
typedef struct dovrel_posix_bitmap {
    uint32_t magic;                /* DOVREL_BITMAP_MAGIC while alive */
    uint8_t dib[DOVREL_DIB_BYTES]; /* header, palette and pixels */
} dovrel_posix_bitmap;
#define DOVREL_BITMAP_MAGIC 0x50414D42u

/* ------------------------------------------------------------------------
 * Failures. Without a handler, a range or overflow failure leaves the
 * export as the C++ exception dovrel::failure below. A host written in C
 * installs a handler instead: it is called with the failure's code (and
 * the context given here) once the module has released its lock and freed
 * the call's temporaries, with only trivial frames of the module between
 * it and the export's caller, so it may leave with longjmp or siglongjmp.
 * When it returns, the module throws dovrel::failure as without a handler.
 *
 * A call made from the host's callback (its window procedure, answering an
 * error report) has the frames of the call that sent the message above it,
 * which hold the lock: a handler must not longjmp past them. It may jump
 * only to a frame newer than dovrel_host_callback_frame() of every module
 * the program has loaded; otherwise it returns, the exception carries the
 * failure out of the callback (the host's frames in between need unwind
 * tables, the default on x86-64), and the call that sent the message ends
 * with the same failure after releasing its lock: the handler is called
 * again, one callback further out. dovrel/try.h does all of this.
 * ------------------------------------------------------------------------ */
typedef void (*dovrel_failure_handler)(uint32_t code, void *context);

/* Process-wide; NULL restores the default (a C++ exception). Returns the
   previous handler. */
DOVREL_API dovrel_failure_handler dovrel_set_failure_handler(dovrel_failure_handler handler,
                                                             void *context);

/* The stack address of the newest call to the host's callback under way
   in this module on the calling thread, or null when there is none. The
   stack grows down on every platform the module is built for: a frame at a
   lower address is newer. */
DOVREL_API const void *dovrel_host_callback_frame(void);

#ifdef __cplusplus
} /* extern "C" */

#include <exception>

namespace dovrel {
/* A range or overflow failure, carrying the same code as the Windows
   exception (DOVREL_FAILURE_RANGE, DOVREL_FAILURE_OVERFLOW). */
class DOVREL_API failure : public std::exception {
public:
    explicit failure(uint32_t code) noexcept : code_(code) {}
    uint32_t code() const noexcept { return code_; }
    const char *what() const noexcept override
    {
        return code_ == DOVREL_FAILURE_RANGE      ? "dovrel: range failure"
               : code_ == DOVREL_FAILURE_OVERFLOW ? "dovrel: overflow failure"
                                                  : "dovrel: failure";
    }

private:
    uint32_t code_;
};
} // namespace dovrel
#endif

#endif /* DOVREL_POSIX_H */
