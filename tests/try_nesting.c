/* dovrel_try nested through the host's window procedure: an outer call
   (CalCompo on an element of the wrong kind) holds the lock while it sends
   its error report, and the window procedure calls back into the module
   (or into a second module) with a call that fails. Each failure goes to
   the innermost catch of the thread, every lock that a skipped call took
   is released, and a host's own exception with a failure's code is not
   taken for the module's. After each case a second thread gets the lock
   at once and the floating-point settings are those the host set (a VCL
   host's: SSE 0x1900, x87 0x1332). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "dovrel/dovrel.h"
#include "dovrel/try.h"
#include "try_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <pthread.h>
#endif

/* ---- the floating-point settings of a VCL host -------------------------- */

#if defined(__x86_64__) || defined(_M_X64)
#define HOST_MXCSR 0x1900u
#define HOST_X87 0x1332u
#define DEFAULT_MXCSR 0x1F80u
#define DEFAULT_X87 0x037Fu

static void set_float_settings(unsigned mxcsr, unsigned x87)
{
    unsigned short control = (unsigned short)x87;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(control));
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

static int float_settings_are_the_hosts(void)
{
    unsigned mxcsr = 0;
    unsigned short x87 = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    __asm__ volatile("fnstcw %0" : "=m"(x87));
    return (mxcsr & 0xFFC0u) == HOST_MXCSR && (x87 & 0x1F3Fu) == HOST_X87;
}
#define SET_HOST_SETTINGS() set_float_settings(HOST_MXCSR, HOST_X87)
#define SET_DEFAULT_SETTINGS() set_float_settings(DEFAULT_MXCSR, DEFAULT_X87)
#else
static int float_settings_are_the_hosts(void) { return 1; }
#define SET_HOST_SETTINGS() ((void)0)
#define SET_DEFAULT_SETTINGS() ((void)0)
#endif

/* ---- a second module ------------------------------------------------------ */

static dovrel_GetCompo_fn second_GetCompo;

#ifdef _WIN32
static int load_second_module(const char *program)
{
    HMODULE second;
    (void)program;
    second = LoadLibraryA("Resist.dll"); /* beside the program */
    if (second == NULL) return 0;
    second_GetCompo = (dovrel_GetCompo_fn)(void (*)(void))GetProcAddress(second, "GetCompo");
    return second_GetCompo != NULL;
}
#else
static int load_second_module(const char *program)
{
    char path[4096];
    const char *slash = strrchr(program, '/');
    size_t folder = slash != NULL ? (size_t)(slash - program) + 1 : 0;
    void *second, *found;
    if (folder + sizeof "Resist.so" > sizeof path) return 0;
    memcpy(path, program, folder);
    memcpy(path + folder, "Resist.so", sizeof "Resist.so");
    second = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (second == NULL) return 0;
    found = dlsym(second, "GetCompo");
    memcpy(&second_GetCompo, &found, sizeof found);
    return second_GetCompo != NULL && dovrel_try_install(second) == 1;
}
#endif

/* ---- what the window procedure does with an error report -------------- */

enum callback_action {
    INNER_CATCH,          /* a failing call inside its own dovrel_try */
    UNCAUGHT,             /* a failing call without one */
    INNER_IN_OTHER_FILE,  /* a dovrel_try in another source file */
    SECOND_MODULE_CATCH,  /* the second module's failing call, in a dovrel_try */
    SECOND_MODULE_UNCAUGHT,
    HOST_OWN_OVERFLOW     /* the host raises 0xC0000095 itself (Windows) */
};

static enum callback_action action;
static int inner_result;
static uint32_t inner_code;
static int reports;

static void catalogue_without_room(void *context)
{
    dovrel_char text[4];
    (void)context;
    GetCompo(text, 0, 9, 0);
}

static void second_catalogue_without_room(void *context)
{
    dovrel_char text[4];
    (void)context;
    second_GetCompo(text, 0, 9, 0);
}

static void on_error_text(void)
{
    ++reports;
    switch (action) {
    case INNER_CATCH:
        inner_result = dovrel_try(catalogue_without_room, NULL, &inner_code);
        break;
    case UNCAUGHT: catalogue_without_room(NULL); break;
    case INNER_IN_OTHER_FILE: inner_result = caught_in_another_file() ? 1 : 0; break;
    case SECOND_MODULE_CATCH:
        inner_result = dovrel_try(second_catalogue_without_room, NULL, &inner_code);
        break;
    case SECOND_MODULE_UNCAUGHT: second_catalogue_without_room(NULL); break;
    case HOST_OWN_OVERFLOW:
#ifdef _WIN32
        RaiseException(DOVREL_FAILURE_OVERFLOW, EXCEPTION_NONCONTINUABLE, 0, NULL);
#endif
        break;
    }
}

static dovrel_char error_buffer[DOVREL_ERROR_BUFFER_UNITS + 16];

static intptr_t host_message(uint32_t message)
{
    if (message == DOVREL_WM_ERROR_BUFFER) return (intptr_t)error_buffer;
    if (message == DOVREL_WM_ERROR_TEXT) on_error_text();
    return 0;
}

#ifdef _WIN32
static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message >= DOVREL_WM_ERROR_TEXT && message <= DOVREL_WM_ERROR_DONE)
        return (LRESULT)host_message(message);
    return DefWindowProcW(window, message, wparam, lparam);
}

static dovrel_window make_host_window(void)
{
    WNDCLASSW type;
    memset(&type, 0, sizeof type);
    type.lpfnWndProc = window_procedure;
    type.hInstance = GetModuleHandleW(NULL);
    type.lpszClassName = L"dovrel_try_nesting";
    RegisterClassW(&type);
    return CreateWindowExW(0, L"dovrel_try_nesting", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                           type.hInstance, NULL);
}
#else
static intptr_t posix_send(void *context, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    (void)context;
    (void)wparam;
    (void)lparam;
    return host_message(message);
}

static dovrel_posix_window posix_window = {posix_send, NULL};
static dovrel_window make_host_window(void) { return &posix_window; }
#endif

/* ---- the outer call -------------------------------------------------------- */

/* A host dynamic array of one solver element of kind 10, which CalCompo
   refuses with error 8 while it holds the lock. */
static union {
    double align;
    unsigned char bytes[16 + sizeof(dovrel_element)];
} element_array;

static dovrel_element *one_element(void)
{
    const int32_t references = 1;
    const int64_t count = 1;
    dovrel_element *element = (dovrel_element *)(void *)(element_array.bytes + 16);
    memcpy(element_array.bytes + 16 - DOVREL_ARRAY_REFCOUNT_OFFSET, &references, sizeof references);
    memcpy(element_array.bytes + 16 - DOVREL_ARRAY_COUNT_OFFSET, &count, sizeof count);
    memset(element, 0, sizeof *element);
    element->ElemKind = 10;
    return element;
}

static void step_of_the_wrong_kind(void *context)
{
    dovrel_element *elements = one_element();
    double *none = NULL;
    double result = 0;
    uint16_t status = 0;
    dovrel_char messages[8] = {0};
    (void)context;
    CalCompo(2, NULL, &elements, 9, 0, 0, &none, &none, &result, &none, 0, &none, 0, 0, 0, 1e-3, 0,
             messages, 7, 0, &status, &none);
}

/* ---- a second thread gets the lock at once ------------------------------- */

static void catalogue_call(void)
{
    dovrel_char text[64] = {0};
    GetCompo(text, 63, 9, 0);
}

#ifdef _WIN32
static DWORD WINAPI second_thread(void *unused)
{
    (void)unused;
    catalogue_call();
    return 0;
}

static int second_thread_gets_through(void)
{
    HANDLE thread = CreateThread(NULL, 0, second_thread, NULL, 0, NULL);
    int through;
    if (thread == NULL) return 0;
    through = WaitForSingleObject(thread, 5000) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return through;
}
#else
static volatile int second_done;

static void *second_thread(void *unused)
{
    (void)unused;
    catalogue_call();
    __atomic_store_n(&second_done, 1, __ATOMIC_RELEASE);
    return NULL;
}

static int second_thread_gets_through(void)
{
    pthread_t thread;
    const time_t start = time(NULL);
    second_done = 0;
    if (pthread_create(&thread, NULL, second_thread, NULL) != 0) return 0;
    /* (Strict C99 has no sleep: the wait spins, a few seconds at most.) */
    while (!__atomic_load_n(&second_done, __ATOMIC_ACQUIRE) && time(NULL) - start < 5)
        ;
    if (!second_done) return 0; /* the thread stays blocked: the test has failed */
    pthread_join(thread, NULL);
    return 1;
}
#endif

/* ---- the cases ----------------------------------------------------------- */

struct nesting_case {
    const char *name;
    enum callback_action action;
    int outer_result;     /* what the outer dovrel_try returns */
    uint32_t outer_code;
    int inner_result;     /* what the inner one returned (-2: none ran) */
    uint32_t inner_code;
};

static const struct nesting_case nesting_cases[] = {
    {"a failure caught in the window procedure", INNER_CATCH, DOVREL_TRY_RETURNED, 0,
     DOVREL_TRY_FAILED, DOVREL_FAILURE_RANGE},
    {"a failure that leaves the window procedure", UNCAUGHT, DOVREL_TRY_FAILED,
     DOVREL_FAILURE_RANGE, -2, 0},
    {"a failure caught in another file", INNER_IN_OTHER_FILE, DOVREL_TRY_RETURNED, 0, 1, 0},
    {"the second module's failure caught in the window procedure", SECOND_MODULE_CATCH,
     DOVREL_TRY_RETURNED, 0, DOVREL_TRY_FAILED, DOVREL_FAILURE_RANGE},
    {"the second module's failure leaving the window procedure", SECOND_MODULE_UNCAUGHT,
     DOVREL_TRY_FAILED, DOVREL_FAILURE_RANGE, -2, 0},
};

static void expect_case(int condition, const char *name, const char *what)
{
    if (!condition) {
        printf("FAILED: %s: %s\n", name, what);
        fflush(stdout);
        ++try_failures;
    }
}

static void run_nesting_case(const struct nesting_case *test)
{
    uint32_t outer_code = 12345;
    int outer_result, host_settings, through;
    action = test->action;
    inner_result = -2;
    inner_code = 0;
    reports = 0;
    SET_HOST_SETTINGS();
    outer_result = dovrel_try(step_of_the_wrong_kind, NULL, &outer_code);
    host_settings = float_settings_are_the_hosts();
    through = second_thread_gets_through();
    SET_DEFAULT_SETTINGS();
    expect_case(reports == 1, test->name, "one error report");
    expect_case(outer_result == test->outer_result && outer_code == test->outer_code, test->name,
                "the outer catch's result");
    expect_case(inner_result == test->inner_result && inner_code == test->inner_code, test->name,
                "the inner catch's result");
    expect_case(host_settings, test->name, "the host's floating-point settings afterwards");
    expect_case(through, test->name, "a second thread gets the lock at once");
    if (!through) {
        puts("FAILED: the lock stays held; stopping");
        fflush(stdout);
        _Exit(1);
    }
}

#if defined(_WIN32) && defined(__clang__)
/* The host's own exception with the overflow failure's code goes past
   dovrel_try to the host's own __except, with the lock free. */
static void run_host_own_exception(void)
{
    volatile uint32_t caught = 0;
    uint32_t code = 0;
    int through;
    action = HOST_OWN_OVERFLOW;
    SET_HOST_SETTINGS();
    __try {
        dovrel_try(step_of_the_wrong_kind, NULL, &code);
    } __except (GetExceptionCode() == DOVREL_FAILURE_OVERFLOW ? EXCEPTION_EXECUTE_HANDLER
                                                               : EXCEPTION_CONTINUE_SEARCH) {
        caught = DOVREL_FAILURE_OVERFLOW;
    }
    expect_case(caught == DOVREL_FAILURE_OVERFLOW && code == 0, "the host's own 0xC0000095",
                "passes dovrel_try to the host's own handler");
    expect_case(float_settings_are_the_hosts(), "the host's own 0xC0000095",
                "the host's floating-point settings afterwards");
    through = second_thread_gets_through();
    SET_DEFAULT_SETTINGS();
    expect_case(through, "the host's own 0xC0000095", "a second thread gets the lock at once");
}
#else
static void run_host_own_exception(void) {}
#endif

void run_nesting(const char *program)
{
    size_t i;
    const int second = load_second_module(program);
    expect_case(second, "the second module", "loads");
    PElectro(NULL, make_host_window(), 9, NULL);
    for (i = 0; i < sizeof nesting_cases / sizeof nesting_cases[0]; ++i)
        if (second || nesting_cases[i].action < SECOND_MODULE_CATCH)
            run_nesting_case(&nesting_cases[i]);
    run_host_own_exception();
}
