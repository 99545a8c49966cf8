/* dovrel_try from a plain-C host linked to the module: each failure comes
   back as its code and the module goes on working; a normal call returns;
   catches nest and are per thread; natively nothing runs before
   dovrel_try_install; on Windows an exception that is not the module's
   goes on past it.

       try_tests              the cases below
       try_tests pass-on      raises a foreign exception inside dovrel_try:
                              the process's last-chance filter must see it */
#include <stdio.h>
#include <string.h>

#include "dovrel/dovrel.h"
#include "dovrel/try.h"
#include "try_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

int try_failures;

static void expect(int condition, const char *what)
{
    if (!condition) {
        printf("FAILED: %s\n", what);
        ++try_failures;
    }
}

/* ---- calls into the module ---------------------------------------------- */

static void catalogue(void *context)
{
    dovrel_char *text = (dovrel_char *)context;
    GetCompo(text, 63, DOVREL_LANGUAGE_ENGLISH, 0);
}

static void catalogue_without_room(void *context)
{
    dovrel_char text[4];
    (void)context;
    GetCompo(text, 0, DOVREL_LANGUAGE_ENGLISH, 0); /* a capacity below 1 */
}

static void picture_past_the_last(void *context)
{
    dovrel_bitmap picture = NULL;
    (void)context;
    ImagCompo(2147483647, &picture, 0); /* index + 1 overflows */
}

static void step_without_elements(void *context)
{
    dovrel_element *elements = NULL;
    double *none = NULL;
    double result = 0;
    uint16_t status = 0;
    dovrel_char messages[8] = {0};
    (void)context;
    CalCompo(2, NULL, &elements, DOVREL_LANGUAGE_ENGLISH, 0, 0, &none, &none, &result, &none, 0, &none, 0, 0, 0, 1e-3, 0,
             messages, 7, 0, &status, &none);
}

/* A failure inside a catch that is itself inside one: the inner catch
   takes it, the outer call goes on and returns. */
static void nested_failure(void *context)
{
    uint32_t *inner_code = (uint32_t *)context;
    int result = dovrel_try(catalogue_without_room, NULL, inner_code);
    expect(result == DOVREL_TRY_FAILED, "the inner catch takes the failure");
}

/* ---- the cases ----------------------------------------------------------- */

struct try_case {
    const char *name;
    dovrel_try_function call;
    int result;
    uint32_t code;
};

static const struct try_case cases[] = {
    {"GetCompo with room", catalogue, DOVREL_TRY_RETURNED, 0},
    {"GetCompo with a capacity of 0", catalogue_without_room, DOVREL_TRY_FAILED,
     DOVREL_FAILURE_RANGE},
    {"ImagCompo(2147483647)", picture_past_the_last, DOVREL_TRY_FAILED, DOVREL_FAILURE_OVERFLOW},
    {"CalCompo on an empty element table", step_without_elements, DOVREL_TRY_FAILED,
     DOVREL_FAILURE_RANGE},
};

static void run_cases(void)
{
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        dovrel_char text[64] = {0};
        uint32_t code = 12345;
        int result = dovrel_try(cases[i].call, text, &code);
        if (result != cases[i].result || code != cases[i].code) {
            printf("FAILED: %s: result %d, code %08lX\n", cases[i].name, result,
                   (unsigned long)code);
            ++try_failures;
        }
        /* After each, the module works and its lock is free. */
        memset(text, 0, sizeof text);
        expect(dovrel_try(catalogue, text, NULL) == DOVREL_TRY_RETURNED && text[0] == 'P',
               "GetCompo after the case");
    }
}

static void run_nested(void)
{
    uint32_t inner = 0, outer = 1;
    expect(dovrel_try(nested_failure, &inner, &outer) == DOVREL_TRY_RETURNED && outer == 0 &&
               inner == DOVREL_FAILURE_RANGE,
           "a nested catch: the inner takes the failure, the outer returns");
    /* The outer catch is back in place for a failure of its own. */
    expect(dovrel_try(picture_past_the_last, NULL, &outer) == DOVREL_TRY_FAILED &&
               outer == DOVREL_FAILURE_OVERFLOW,
           "the outer catch after the nested one");
}

/* Several threads, each alternating failing and normal calls: each sees
   its own results, and none waits on a lock left behind. */
enum { THREADS = 4, ROUNDS = 200 };

static int thread_round_trips(void)
{
    int round, ok = 1;
    for (round = 0; round < ROUNDS; ++round) {
        dovrel_char text[64] = {0};
        uint32_t code = 0;
        const int even = round % 2 == 0;
        int result = dovrel_try(even ? catalogue_without_room : picture_past_the_last, NULL, &code);
        ok &= result == DOVREL_TRY_FAILED &&
              code == (even ? DOVREL_FAILURE_RANGE : DOVREL_FAILURE_OVERFLOW);
        ok &= dovrel_try(catalogue, text, &code) == DOVREL_TRY_RETURNED && code == 0 &&
              text[0] == 'P';
    }
    return ok;
}

#ifdef _WIN32
static DWORD WINAPI thread_main(void *result)
{
    *(int *)result = thread_round_trips();
    return 0;
}

static void run_threads(void)
{
    HANDLE threads[THREADS];
    int results[THREADS] = {0}, i;
    for (i = 0; i < THREADS; ++i)
        threads[i] = CreateThread(NULL, 0, thread_main, &results[i], 0, NULL);
    for (i = 0; i < THREADS; ++i) {
        expect(threads[i] != NULL && WaitForSingleObject(threads[i], 60000) == WAIT_OBJECT_0,
               "a thread ends");
        expect(results[i], "a thread's catches are its own");
        if (threads[i] != NULL) CloseHandle(threads[i]);
    }
}

/* ---- an exception that is not the module's ------------------------------ */

#define FOREIGN_CODE 0xE0D0F001u

static LONG WINAPI last_chance(EXCEPTION_POINTERS *exception)
{
    if (exception->ExceptionRecord->ExceptionCode == FOREIGN_CODE) {
        puts("passed on: the foreign exception reached the last-chance filter");
        fflush(stdout);
        ExitProcess(0);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

static void raise_foreign(void *context)
{
    (void)context;
    RaiseException(FOREIGN_CODE, EXCEPTION_NONCONTINUABLE, 0, NULL);
}

static int pass_on(void)
{
    uint32_t code = 0;
    SetUnhandledExceptionFilter(last_chance);
    dovrel_try(raise_foreign, NULL, &code);
    printf("FAILED: dovrel_try returned from a foreign exception with %08lX\n",
           (unsigned long)code);
    return 1;
}
#else
static void *thread_main(void *result)
{
    *(int *)result = thread_round_trips();
    return NULL;
}

static void run_threads(void)
{
    pthread_t threads[THREADS];
    int results[THREADS] = {0}, started[THREADS] = {0}, i;
    for (i = 0; i < THREADS; ++i)
        started[i] = pthread_create(&threads[i], NULL, thread_main, &results[i]) == 0;
    for (i = 0; i < THREADS; ++i) {
        expect(started[i], "a thread starts");
        if (started[i]) pthread_join(threads[i], NULL);
        expect(results[i], "a thread's catches are its own");
    }
}
#endif

static int ran;
static void mark_ran(void *context)
{
    (void)context;
    ran = 1;
}

int main(int argc, char **argv)
{
    uint32_t code = 7;
    /* Natively nothing runs before the install; on Windows there is
       nothing to install. */
    int before = dovrel_try(mark_ran, NULL, &code);
#ifdef _WIN32
    expect(before == DOVREL_TRY_RETURNED && ran && code == 0, "ready without dovrel_try_install");
#else
    expect(before == DOVREL_TRY_NOT_READY && !ran, "before dovrel_try_install nothing runs");
#endif

    expect(dovrel_try_install(NULL) == 1, "dovrel_try_install");
    expect(dovrel_try_install(NULL) == 1, "dovrel_try_install a second time");
#ifdef _WIN32
    if (argc > 1 && strcmp(argv[1], "pass-on") == 0) return pass_on();
#else
    (void)argc;
#endif
    run_cases();
    run_nested();
    expect(caught_in_another_file(), "a catch in another file of the program");
    run_threads();
    run_nesting(argv[0]);
    if (try_failures == 0) puts("dovrel_try: all passed");
    return try_failures == 0 ? 0 : 1;
}
