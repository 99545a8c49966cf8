/*
 * A complete host in plain C: one polarized capacitor from the palette to
 * its destruction, then a range failure caught and a normal call after it.
 *
 *     host [module-path [language]]
 *
 * The module path defaults to Dovrel.dll (Dovrel.so natively), found the
 * way the platform finds libraries; unitconv is loaded from beside it.
 * Every step checks what the module answered; the exit status is 0 only
 * when all did as expected.
 */
#include <locale.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dovrel/dovrel.h"
#include "dovrel/loader.h"
#include "dovrel/try.h"

/* Sizes this host chooses for its arrays and buffers. */
enum { SETTINGS_ENTRIES = DOVREL_SETTINGS_RESISTANCE_ENTRY + 1 }; /* CalCompo reads entry 19 */
enum { TEXT_CAPACITY = 200 };    /* characters; buffers hold one unit more */
enum { MESSAGE_CAPACITY = 1000 };

static dovrel_api api;
static int unexpected;

static void expect(int ok, const char *what)
{
    if (!ok) {
        ++unexpected;
        printf("  UNEXPECTED: %s\n", what);
    }
}

/* ---- UTF-16 texts ------------------------------------------------------- */

/* UTF-8 (the source's own texts) to zero-terminated UTF-16, BMP only. */
static void to_units(const char *utf8, dovrel_char *out, size_t capacity)
{
    const unsigned char *s = (const unsigned char *)utf8;
    size_t n = 0;
    while (*s != 0 && n + 1 < capacity) {
        unsigned unit = *s++;
        if (unit >= 0xE0) {
            unit = (unit & 0x0Fu) << 12 | (s[0] & 0x3Fu) << 6 | (s[1] & 0x3Fu);
            s += 2;
        } else if (unit >= 0xC0) {
            unit = (unit & 0x1Fu) << 6 | (*s++ & 0x3Fu);
        }
        out[n++] = (dovrel_char)unit;
    }
    out[n] = 0;
}

/* Zero-terminated UTF-16 (at most `units` units) to UTF-8 for printing;
   the module's texts are all in the BMP. */
static const char *utf8_n(const dovrel_char *text, size_t units)
{
    static char out[4 * MESSAGE_CAPACITY];
    size_t n = 0, i;
    for (i = 0; i < units && text[i] != 0 && n + 4 < sizeof out; ++i) {
        unsigned u = text[i];
        if (u < 0x80) {
            out[n++] = (char)u;
        } else if (u < 0x800) {
            out[n++] = (char)(0xC0 | u >> 6);
            out[n++] = (char)(0x80 | (u & 0x3F));
        } else {
            out[n++] = (char)(0xE0 | u >> 12);
            out[n++] = (char)(0x80 | (u >> 6 & 0x3F));
            out[n++] = (char)(0x80 | (u & 0x3F));
        }
    }
    out[n] = 0;
    return out;
}
#define utf8(text) utf8_n((text), (size_t)-1)

static int units_equal(const dovrel_char *text, const char *expected_utf8)
{
    dovrel_char expected[TEXT_CAPACITY + 1];
    size_t i;
    to_units(expected_utf8, expected, TEXT_CAPACITY + 1);
    for (i = 0; expected[i] != 0; ++i)
        if (text[i] != expected[i]) return 0;
    return text[i] == 0;
}

/* The next ";"-ended item of a list: its start, with *length its units;
   null when no ";" follows. */
static const dovrel_char *next_item(const dovrel_char **list, size_t *length)
{
    const dovrel_char *start = *list, *end = start;
    while (*end != 0 && *end != ';') ++end;
    if (*end != ';') return NULL;
    *length = (size_t)(end - start);
    *list = end + 1;
    return start;
}

/* ---- host dynamic arrays ------------------------------------------------ */

/* 16 bytes before element 0: 4 unused, the reference count 12 bytes
   before element 0, the count 8 bytes before it. Element 0 is 16-aligned. */
static void *array_new(size_t count, size_t element_size)
{
    unsigned char *block = (unsigned char *)calloc(1, 16 + count * element_size);
    int32_t references = 1;
    int64_t stored = (int64_t)count;
    if (block == NULL) {
        fputs("out of memory\n", stderr);
        exit(2);
    }
    memcpy(block + 16 - DOVREL_ARRAY_REFCOUNT_OFFSET, &references, 4);
    memcpy(block + 16 - DOVREL_ARRAY_COUNT_OFFSET, &stored, 8);
    return block + 16;
}

static void array_free(void *element0)
{
    if (element0 != NULL) free((unsigned char *)element0 - 16);
}

static int32_t array_references(const void *element0)
{
    int32_t references;
    memcpy(&references, (const unsigned char *)element0 - DOVREL_ARRAY_REFCOUNT_OFFSET, 4);
    return references;
}

/* ---- the error channel -------------------------------------------------- */

static dovrel_char error_buffer[64];
static int error_reports;

static intptr_t answer(uint32_t message, uintptr_t wparam)
{
    if (message == DOVREL_WM_ERROR_BUFFER) return (intptr_t)error_buffer;
    if (message == DOVREL_WM_ERROR_TEXT) {
        ++error_reports;
        printf("  [error channel] %s\n", utf8((const dovrel_char *)wparam));
    }
    return 0;
}

#ifdef _WIN32
static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message >= DOVREL_WM_ERROR_TEXT && message <= DOVREL_WM_ERROR_DONE)
        return (LRESULT)answer(message, (uintptr_t)wparam);
    return DefWindowProcW(window, message, wparam, lparam);
}

static dovrel_window open_error_channel(void)
{
    WNDCLASSW window_class;
    memset(&window_class, 0, sizeof window_class);
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = GetModuleHandleW(NULL);
    window_class.lpszClassName = L"DovrelExampleHost";
    RegisterClassW(&window_class);
    /* A message-only window: the module's sends reach it synchronously. */
    return CreateWindowExW(0, window_class.lpszClassName, L"host", 0, 0, 0, 0, 0, HWND_MESSAGE,
                           NULL, window_class.hInstance, NULL);
}
#else
static intptr_t posix_send(void *context, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    (void)context;
    (void)lparam;
    return answer(message, wparam);
}

static dovrel_posix_window posix_window = {posix_send, NULL};

static dovrel_window open_error_channel(void) { return &posix_window; }
#endif

/* ---- the story ---------------------------------------------------------- */

static uint16_t language = DOVREL_LANGUAGE_ENGLISH;
static dovrel_component *components; /* array variables: element 0 or null */
static dovrel_element *elements;
static dovrel_bitmap pictures[5];

static void heading(const char *title) { printf("\n== %s\n", title); }

static void register_host(void)
{
    uint8_t texts[5][256];
    heading("Registration (PElectro) and identity");
    api.PElectro(NULL, open_error_channel(), language, dovrel_module_table(&api));
    api.Identity(texts[0], 255, texts[1], 255, texts[2], 255, texts[3], 255, texts[4], 255);
    /* Identity texts are length-prefixed, without a terminating zero. */
    printf("  %.*s %.*s (%.*s)\n", texts[4][0], (const char *)texts[4] + 1, texts[2][0],
           (const char *)texts[2] + 1, texts[0][0], (const char *)texts[0] + 1);
    expect(texts[4][0] == 6 && memcmp(texts[4] + 1, "Dovrel", 6) == 0, "module name Dovrel");
}

static void catalogue(void)
{
    dovrel_char text[TEXT_CAPACITY + 1];
    const dovrel_char *rest = text, *item;
    size_t length;
    int variants = 0;
    heading("Catalogue (GetCompo)");
    api.GetCompo(text, TEXT_CAPACITY, language, 0);
    /* Items "P<family>;" then "I<variant name>;" for variants 0, 1, 2. */
    while ((item = next_item(&rest, &length)) != NULL) {
        if (item[0] == 'P') {
            printf("  family     %s\n", utf8_n(item + 1, length - 1));
        } else {
            printf("  variant %d  %s\n", variants, utf8_n(item + 1, length - 1));
            ++variants;
        }
    }
    expect(variants == 3, "three variants in the catalogue");
}

/* The value list of the defaults, from the descriptors of a variant. */
static void descriptors(dovrel_char *defaults)
{
    dovrel_char text[TEXT_CAPACITY + 1];
    const dovrel_char *rest = text, *name, *typed, *unit;
    size_t name_length, typed_length, unit_length, n = 0;
    unsigned slot = 0;
    heading("Parameter descriptors of the polarized capacitor (GetValCompo)");
    api.GetValCompo(text, TEXT_CAPACITY, DOVREL_VARIANT_POLARIZED, language);
    /* Three items per parameter: name; type letters and default; unit. */
    while ((name = next_item(&rest, &name_length)) != NULL &&
           (typed = next_item(&rest, &typed_length)) != NULL &&
           (unit = next_item(&rest, &unit_length)) != NULL) {
        char name_text[64];
        snprintf(name_text, sizeof name_text, "%s", utf8_n(name, name_length));
        printf("  slot %u  %-14s %s", slot++, name_text,
               typed[0] == 'f' ? "number" : "name  ");
        printf("  default %-5s", utf8_n(typed + 2, typed_length - 2));
        printf("  unit %s\n", utf8_n(unit, unit_length));
        memcpy(defaults + n, typed + 2, (typed_length - 2) * sizeof *defaults);
        n += typed_length - 2;
        defaults[n++] = ';';
    }
    defaults[n] = 0;
    printf("  value list of the defaults: %s\n", utf8(defaults));
    expect(units_equal(defaults, "10µ;0;E24;"), "defaults 10µ;0;E24;");
}

static void check_values(dovrel_char *list)
{
    heading("Checking a typed value list (CtlValCompo)");
    to_units("4.8µ;50;E12;", list, TEXT_CAPACITY + 1);
    printf("  typed   %s\n", utf8(list));
    api.CtlValCompo(list, TEXT_CAPACITY, DOVREL_VARIANT_POLARIZED, language);
    /* 4.8µ rounds to 4.7µ in E12; the texts come back normalised. */
    printf("  checked %s\n", utf8(list));
}

static void place(const dovrel_char *values)
{
    const dovrel_char *rest = values, *item;
    size_t length, slot = 0;
    int index;
    heading("Placing a polarized capacitor (ImagCompo, MakeCompo, DonneCompo)");
    for (index = 0; index < 4; ++index) api.ImagCompo(index, &pictures[index], 0);
    components = (dovrel_component *)array_new(1, sizeof *components);
    components[0].CompoTag = 0x0C0A0001u;
    components[0].CompoVariant = DOVREL_VARIANT_POLARIZED;
    components[0].CompoNumber = 1;
    expect(api.MakeCompo(0, 0, &components, 0, 0, 0, language) == 1, "MakeCompo gives 1");
    api.DonneCompo(&pictures[4], &components[0], 0);
    printf("  %s%u: %d x %d pixels, pins at (%d, %d) and (%d, %d)\n",
           utf8_n(components[0].NamePrefix, DOVREL_NAME_PREFIX_UNITS), components[0].CompoNumber,
           components[0].SymbolWidth, components[0].SymbolHeight, components[0].Pins[0].PinX,
           components[0].Pins[0].PinY, components[0].Pins[1].PinX, components[0].Pins[1].PinY);
    for (index = 0; index < 5; ++index) expect(pictures[index] != NULL, "a picture");
    /* Item k of the checked list goes into parameter slot k. */
    while ((item = next_item(&rest, &length)) != NULL && slot < DOVREL_PARAM_SLOTS) {
        if (length > DOVREL_PARAM_SLOT_UNITS) length = DOVREL_PARAM_SLOT_UNITS;
        memcpy(components[0].ParamTexts[slot], item, length * sizeof *item);
        ++slot;
    }
}

static void build_element(void)
{
    uint16_t element_index = 0, counter = 0;
    double *values;
    heading("Solver element (InitParCompo)");
    elements = (dovrel_element *)array_new(2, sizeof *elements);
    /* From the parameter texts: the last argument 0. */
    expect(api.InitParCompo(0, 0, &element_index, &components, &elements, 0, &counter, 0,
                            language, NULL, 0) == 1,
           "InitParCompo gives 1");
    printf("  element %u of kind %u: %g F, at most %g V\n", elements[0].ElemNumber,
           elements[0].ElemKind, elements[0].ElemValues[0], elements[0].ElemValues[1]);
    expect(elements[0].ElemKind == DOVREL_KIND_POLARIZED && counter == 1, "kind 1, counter 1");

    /* From values the host converted itself: entry 0 the variant, entry
       k + 1 parameter slot k; the array is passed by value. */
    values = (double *)array_new(3, sizeof *values);
    values[0] = DOVREL_VARIANT_POLARIZED;
    values[1] = elements[0].ElemValues[0];
    values[2] = elements[0].ElemValues[1];
    element_index = 1;
    api.InitParCompo(0, 0, &element_index, &components, &elements, 0, &counter, 0, language,
                     values, 1);
    expect(elements[1].ElemKind == DOVREL_KIND_POLARIZED &&
               elements[1].ElemValues[0] == elements[0].ElemValues[0] && counter == 2,
           "the same element from host-supplied values");
    expect(array_references(values) == 1, "the values array's reference count unchanged");
    array_free(values);
}

static void transient(void)
{
    const double source = 63.5, resistance = 1000.0;
    const double rc = resistance * elements[0].ElemValues[0], h = rc / 1000;
    double *voltages = (double *)array_new(1, sizeof(double));
    double *previous = (double *)array_new(1, sizeof(double));
    double *currents = (double *)array_new(1, sizeof(double));
    double *saved = (double *)array_new(1, sizeof(double));
    double *settings = (double *)array_new(SETTINGS_ENTRIES, sizeof(double));
    dovrel_char messages[MESSAGE_CAPACITY + 1] = {0};
    uint16_t status = 0;
    long n;
    heading("Transient to destruction (CalCompo)");
    printf("  %g V through %g ohm, step %g s\n", source, resistance, h);
    for (n = 1; n <= 5000 && messages[0] == 0; ++n) {
        double current = 0, checked = 0;
        /* The solver's next voltage (backward Euler of the RC circuit). */
        voltages[0] = (h * source + rc * previous[0]) / (h + rc);
        api.CalCompo(DOVREL_MODE_TRANSIENT, &components, &elements, language, 0, 0, &currents, &saved,
                     &current, &voltages, 0, &previous, 0, 0, 0, h, 0, messages,
                     MESSAGE_CAPACITY, 0, &status, &settings);
        api.CalCompo(DOVREL_MODE_CHECKING, &components, &elements, language, 0, 0, &currents, &saved,
                     &checked, &voltages, 0, &previous, 0, 0, 0, h, 0, messages,
                     MESSAGE_CAPACITY, 0, &status, &settings);
        expect(status == 3, "status word 3 after checking");
        if (n % 250 == 0) printf("  t %-10.4g V %-10.4g I %.4g\n", n * h, voltages[0], current);
        previous[0] = voltages[0];
    }
    /* Destruction texts accumulate in the buffer; the host empties it. */
    printf("  step %ld, %.4g V: %s\n", n - 1, voltages[0], utf8(messages));
    expect(messages[0] != 0, "a destruction text");
    messages[0] = 0;
    array_free(voltages);
    array_free(previous);
    array_free(currents);
    array_free(saved);
    array_free(settings);
}

static void operating_values(void)
{
    dovrel_op_values record;
    heading("Operating values (CalOpera)");
    api.CalOpera(0, &elements, 0, 0, language, 0, 0, 0, &record);
    printf("  capacitance %g F\n", record.OpValues[1]);
    expect(record.OpValues[1] == elements[0].ElemValues[0], "the element's capacitance");
}

static void release_pictures(void)
{
    int index;
    heading("Releasing the pictures (SupImage)");
    for (index = 0; index < 5; ++index) {
        api.SupImage(&pictures[index]);
        expect(pictures[index] == NULL, "handle null after SupImage");
    }
    printf("  five pictures released\n");
}

/* A step of an element that does not exist: a range failure. */
static void step_past_the_end(void *argument)
{
    double step_result = 0;
    (void)argument;
    api.CalCompo(DOVREL_MODE_TRANSIENT, &components, &elements, language, 0, 2, NULL, NULL,
                 &step_result, NULL, 0, NULL, 0, 0, 0, 1e-3, 0, NULL, 0, 0, NULL, NULL);
}

static void failure_and_on(void)
{
    uint32_t code = 0;
    dovrel_char text[TEXT_CAPACITY + 1];
    heading("A range failure, caught, and a normal call after it");
    if (!dovrel_try_install(api.module)) {
        expect(0, "a way to catch failures");
        return;
    }
    expect(dovrel_try(step_past_the_end, NULL, &code) == DOVREL_TRY_FAILED, "the call fails");
    printf("  CalCompo for element 2 of 2: failure %08lX\n", (unsigned long)code);
    expect(code == DOVREL_FAILURE_RANGE, "a range failure");
    api.GetCompo(text, TEXT_CAPACITY, language, 0);
    printf("  then GetCompo: %s\n", utf8(text));
    expect(text[0] == 'P', "GetCompo after the failure");
}

int main(int argc, char **argv)
{
    dovrel_char values[TEXT_CAPACITY + 1];
    int loaded;
    /* The module formats numbers with the process's locale: take the
       user's, as a Windows host has it. */
    setlocale(LC_ALL, "");
    if (argc > 2) language = (uint16_t)atoi(argv[2]);
    loaded = dovrel_load(argc > 1 ? argv[1] : NULL, &api);
    if (loaded != DOVREL_LOAD_OK) {
        fprintf(stderr, "cannot load the module: %s\n", api.reason);
        return 2;
    }
    register_host();
    catalogue();
    descriptors(values);
    check_values(values);
    place(values);
    build_element();
    transient();
    operating_values();
    release_pictures();
    failure_and_on();
    expect(error_reports == 0, "no error report");

    array_free(elements);
    array_free(components);
    dovrel_unload(&api);
    printf("\n%s\n", unexpected == 0 ? "story complete" : "story FAILED");
    return unexpected == 0 ? 0 : 1;
}
