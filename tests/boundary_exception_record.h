/* The record of a structured exception that ended a call (Windows). */
#ifndef DOVREL_TEST_BOUNDARY_EXCEPTION_RECORD_H
#define DOVREL_TEST_BOUNDARY_EXCEPTION_RECORD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct dovrel_test_exception {
    uint32_t code;
    uint32_t flags;
    uint32_t count;
    uintptr_t parameters[15];
} dovrel_test_exception;

/* 1 with the record when an exception ended call(context), else 0. */
int dovrel_test_exception_of(void (*call)(void *), void *context, dovrel_test_exception *caught);

#ifdef __cplusplus
}
#endif

#endif
