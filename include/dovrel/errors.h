/*
 * Dovrel: how the module tells the host that something went wrong. An
 * expected error is a text sent to the host window (the error channel);
 * a failed check ends the call abnormally (a failure). The numbers of the
 * error texts are beside the exports that report them, in
 * dovrel/exports.h.
 *
 * Plain C (C99 and later) and C++.
 */
#ifndef DOVREL_ERRORS_H
#define DOVREL_ERRORS_H

/* ------------------------------------------------------------------------
 * Error channel. An error report is three synchronous messages to the host
 * window: ERROR_BUFFER (wParam DOVREL_ERROR_WPARAM, lParam 0), whose reply
 * is the address of a writable buffer of at least 46 UTF-16 units; the
 * module copies the zero-terminated error text into it; then ERROR_TEXT and
 * ERROR_DONE, each with wParam the buffer's address and lParam 0. The last
 * number of the text is the error's number.
 * ------------------------------------------------------------------------ */
#define DOVREL_WM_USER 0x0400u
#define DOVREL_WM_ERROR_BUFFER (DOVREL_WM_USER + 5u) /* 1029 */
#define DOVREL_WM_ERROR_TEXT (DOVREL_WM_USER + 4u)   /* 1028 */
#define DOVREL_WM_ERROR_DONE (DOVREL_WM_USER + 6u)   /* 1030 */
#define DOVREL_ERROR_WPARAM 10000u
#define DOVREL_ERROR_BUFFER_UNITS 46

/* ------------------------------------------------------------------------
 * Failures. A failed index or range check, or a failed overflow check, ends
 * the call abnormally after the module has released its lock and its
 * temporaries. On Windows this is a non-continuable structured exception
 * with one of these codes (STATUS_ARRAY_BOUNDS_EXCEEDED and
 * STATUS_INTEGER_OVERFLOW). A structured exception raised inside the
 * conversion library reaches the host with its own code, after the same
 * cleanup. Outside Windows, dovrel/posix.h says how a failure arrives.
 * ------------------------------------------------------------------------ */
#define DOVREL_FAILURE_RANGE 0xC000008Cu
#define DOVREL_FAILURE_OVERFLOW 0xC0000095u
#define DOVREL_FAILURE_NO_MEMORY 0xC0000017u

/* A failure's exception information on Windows: DOVREL_FAILURE_PARAMETERS
   parameters, the first DOVREL_FAILURE_MARK ("DOVREL" in ASCII, low byte
   first) and the second the handle of the module that raised it. They tell
   the module's failures apart from the host's own exceptions with the same
   codes. */
#define DOVREL_FAILURE_PARAMETERS 2
#define DOVREL_FAILURE_MARK 0x4C4552564F44u

#endif /* DOVREL_ERRORS_H */
