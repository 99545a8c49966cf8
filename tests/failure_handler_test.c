/* A plain-C host catches the module's range failures natively: its failure
   handler receives the code once the module has released its lock and
   freed its temporaries, and leaves the call with siglongjmp; the next
   calls work and another thread takes the lock at once. */
#define _GNU_SOURCE
#include <pthread.h>
#include <setjmp.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "dovrel/dovrel.h"

static sigjmp_buf back_to_host;
static uint32_t received_code;
static int handler_calls;
static int failures;

static void expect(int condition, const char *what)
{
    if (!condition) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

static void leave_the_call(uint32_t code, void *context)
{
    received_code = code;
    ++handler_calls;
    expect(context == &back_to_host, "the handler gets its context");
    siglongjmp(back_to_host, 1);
}

/* GetCompo with a capacity of 0: a range failure under the lock. */
static void catalogue_without_room(void)
{
    dovrel_char buffer[4];
    GetCompo(buffer, 0, DOVREL_LANGUAGE_ENGLISH, 0);
}

/* CalCompo on a solver element table that the host left empty: a range
   failure under the lock, at the first index check. */
static void step_without_elements(void)
{
    dovrel_element *elements = NULL;
    double *none = NULL;
    double result = 0;
    uint16_t status = 0;
    dovrel_char messages[8] = {0};
    CalCompo(2, NULL, &elements, DOVREL_LANGUAGE_ENGLISH, 0, 0, &none, &none, &result, &none, 0, &none, 0, 0, 0, 1e-3,
             0, messages, 7, 0, &status, &none);
}

static void *locked_call(void *unused)
{
    dovrel_char buffer[64];
    (void)unused;
    GetCompo(buffer, 63, DOVREL_LANGUAGE_ENGLISH, 0);
    return NULL;
}

/* Whether another thread makes a locked call within five seconds. */
static int lock_is_free(void)
{
    pthread_t thread;
    struct timespec deadline;
    if (pthread_create(&thread, NULL, locked_call, NULL) != 0) return 0;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 5;
    return pthread_timedjoin_np(thread, NULL, &deadline) == 0;
}

static void catch_failure(void (*call)(void), const char *name)
{
    handler_calls = 0;
    received_code = 0;
    if (sigsetjmp(back_to_host, 1) == 0) {
        call();
        fprintf(stderr, "FAILED: %s returned normally\n", name);
        ++failures;
        return;
    }
    expect(handler_calls == 1, "the handler is called once");
    expect(received_code == DOVREL_FAILURE_RANGE, "the handler receives the range failure's code");
    expect(lock_is_free(), "another thread takes the lock after the jump");
}

int main(void)
{
    dovrel_char buffer[64];
    expect(dovrel_set_failure_handler(leave_the_call, &back_to_host) == NULL,
           "no handler at first");

    catch_failure(catalogue_without_room, "GetCompo");
    catch_failure(step_without_elements, "CalCompo");

    /* The next normal call works. */
    memset(buffer, 0, sizeof buffer);
    GetCompo(buffer, 63, DOVREL_LANGUAGE_ENGLISH, 0);
    expect(buffer[0] == 'P', "GetCompo works after the failures");

    expect(dovrel_set_failure_handler(NULL, NULL) == leave_the_call,
           "setting returns the previous handler");
    if (failures == 0) puts("failure handler: all passed");
    return failures == 0 ? 0 : 1;
}
