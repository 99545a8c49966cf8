/* The small C part of the Python host (host.py): it makes the module's
   calls itself, inside dovrel_try, so that a range or overflow failure
   comes back to Python as a code instead of ending the interpreter. (A
   failure cannot cross the frames of ctypes and the interpreter: natively
   it is a C++ exception, or a jump of the failure handler.)

   Natively on x86-64 every export takes only integers and pointers, and
   CalCompo one double besides: in the System V convention integers and
   doubles travel in registers of their own, so one call that passes 22
   integers and 8 doubles serves every export, each taking what it
   declares and ignoring the rest. */
#include <stdint.h>

#include "dovrel/dovrel.h"
#include "dovrel/try.h"

#define DOVREL_PY_INTEGERS 22
#define DOVREL_PY_DOUBLES 8

typedef uint64_t (*any_export)(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t,
                               uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t,
                               uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t,
                               uint64_t, uint64_t, uint64_t, uint64_t, double, double, double,
                               double, double, double, double, double);

struct call {
    any_export function;
    const uint64_t *i;
    const double *d;
    uint64_t result;
};

static void make_call(void *context)
{
    struct call *c = (struct call *)context;
    const uint64_t *i = c->i;
    const double *d = c->d;
    c->result = c->function(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], i[9], i[10], i[11],
                            i[12], i[13], i[14], i[15], i[16], i[17], i[18], i[19], i[20], i[21],
                            d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
}

/* Installs the failure handler in the module (its dlopen handle, which
   ctypes keeps as CDLL._handle). 1 on success. */
__attribute__((visibility("default"))) int dovrel_py_install(void *module)
{
    return dovrel_try_install(module);
}

/* Calls `function` with the integers (DOVREL_PY_INTEGERS of them) and
   doubles (DOVREL_PY_DOUBLES): DOVREL_TRY_RETURNED with *result, or
   DOVREL_TRY_FAILED with the failure's code in *code. */
__attribute__((visibility("default"))) int dovrel_py_call(void *function, const uint64_t *integers,
                                                         const double *doubles, uint64_t *result,
                                                         uint32_t *code)
{
    struct call c;
    int outcome;
    c.function = (any_export)(uintptr_t)function;
    c.i = integers;
    c.d = doubles;
    c.result = 0;
    outcome = dovrel_try(make_call, &c, code);
    *result = c.result;
    return outcome;
}
