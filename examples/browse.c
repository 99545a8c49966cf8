/*
 * A catalogue browser in plain C: the module's identity, its printable
 * listing, its pictures (written as .bmp files) and the control of a
 * variable capacitor, in the language asked for. A line number that the
 * listing does not have is a range failure, caught with dovrel_try.
 *
 *     browse [module-path [language [picture-folder]]]
 *
 * The module path defaults to Dovrel.dll (Dovrel.so natively); pictures
 * are written only when a folder is given. The exit status is 0 only when
 * every answer was as the host guide says.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dovrel/dovrel.h"
#include "dovrel/loader.h"
#include "dovrel/try.h"

enum { LINE_CAPACITY = 200 }; /* PrintCompo's buffer holds this many units */

static dovrel_api api;
static uint16_t language = DOVREL_LANGUAGE_ENGLISH;
static int unexpected;

static void expect(int ok, const char *what)
{
    if (!ok) {
        ++unexpected;
        printf("  UNEXPECTED: %s\n", what);
    }
}

/* Zero-terminated UTF-16 to UTF-8 for printing (the module's texts are all
   in the Basic Multilingual Plane). */
static const char *utf8(const dovrel_char *text)
{
    static char out[4 * LINE_CAPACITY];
    size_t n = 0;
    for (; *text != 0 && n + 4 < sizeof out; ++text) {
        unsigned u = *text;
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

static void heading(const char *title) { printf("\n== %s\n", title); }

/* ---- identity ------------------------------------------------------------ */

static void identity(void)
{
    uint8_t texts[5][256];
    static const char *const names[5] = {"description", "author", "version", "web address",
                                         "module name"};
    int i;
    heading("Identity");
    api.Identity(texts[0], 255, texts[1], 255, texts[2], 255, texts[3], 255, texts[4], 255);
    for (i = 0; i < 5; ++i) {
        /* Length-prefixed ASCII, no terminating zero. */
        printf("  %-12s %.*s\n", names[i], texts[i][0], (const char *)texts[i] + 1);
    }
    expect(texts[4][0] == 6 && memcmp(texts[4] + 1, "Dovrel", 6) == 0, "module name Dovrel");
}

/* ---- the printable listing ----------------------------------------------- */

struct listing_call {
    int32_t line;
    dovrel_char text[LINE_CAPACITY];
    double first, second;
    uint8_t end;
};

static void print_line(void *context)
{
    struct listing_call *call = (struct listing_call *)context;
    api.PrintCompo(0, call->text, LINE_CAPACITY, call->line, language, 0, &call->first,
                   &call->second, &call->end);
}

static void listing(void)
{
    struct listing_call call;
    uint32_t code = 0;
    heading("Printable listing (PrintCompo)");
    /* Lines from 0 until the end flag: the heading (numbers -1, -1), the
       three variants and the identity line (0, -1). */
    for (call.line = 0;; ++call.line) {
        call.text[0] = '#';
        call.text[1] = 0;
        call.first = call.second = 99;
        call.end = 0;
        print_line(&call);
        if (call.end) break;
        printf("  line %d  (%g, %g)  %s\n", call.line, call.first, call.second, utf8(call.text));
        expect(call.first == (call.line == 0 ? -1.0 : 0.0) && call.second == -1.0,
               "the two numbers of a line");
    }
    expect(call.line == 5, "five lines before the end flag");
    /* Past the end the buffer and the numbers are left as they were. */
    expect(call.text[0] == '#' && call.first == 99 && call.second == 99,
           "the buffer and the numbers untouched past the end");

    call.line = -1;
    expect(dovrel_try(print_line, &call, &code) == DOVREL_TRY_FAILED &&
               code == DOVREL_FAILURE_RANGE,
           "line -1 is a range failure");
    printf("  line -1: failure %08lX, caught\n", (unsigned long)code);
}

/* ---- pictures as .bmp files ----------------------------------------------- */

/* A picture's device-independent bitmap: the 40-byte information header,
   16 palette entries and 16 rows of 8 bytes, bottom row first. */
enum { DIB_HEADER = 40, DIB_PALETTE = 64, DIB_PIXELS = 128 };
enum { DIB_BYTES = DIB_HEADER + DIB_PALETTE + DIB_PIXELS, FILE_HEADER = 14 };

#ifdef _WIN32
static int picture_dib(dovrel_bitmap picture, uint8_t *dib)
{
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD palette[16];
    } info;
    HDC screen = GetDC(NULL);
    int lines;
    memset(&info, 0, sizeof info);
    info.header.biSize = sizeof info.header;
    info.header.biWidth = 16;
    info.header.biHeight = 16;
    info.header.biPlanes = 1;
    info.header.biBitCount = 4;
    info.header.biCompression = BI_RGB;
    lines = GetDIBits(screen, picture, 0, 16, dib + DIB_HEADER + DIB_PALETTE, (BITMAPINFO *)&info,
                      DIB_RGB_COLORS);
    ReleaseDC(NULL, screen);
    memcpy(dib, &info, DIB_HEADER + DIB_PALETTE);
    return lines == 16;
}
#else
static int picture_dib(dovrel_bitmap picture, uint8_t *dib)
{
    memcpy(dib, ((const dovrel_posix_bitmap *)picture)->dib, DIB_BYTES);
    return 1;
}
#endif

static void put32(uint8_t *at, uint32_t value)
{
    at[0] = (uint8_t)value;
    at[1] = (uint8_t)(value >> 8);
    at[2] = (uint8_t)(value >> 16);
    at[3] = (uint8_t)(value >> 24);
}

/* A .bmp file is the file header ("BM", the file size, 0, the pixels'
   offset 14 + 40 + 64 = 118) followed by the DIB. */
static int write_bmp(const char *path, const uint8_t *dib)
{
    uint8_t header[FILE_HEADER] = {'B', 'M'};
    FILE *file = fopen(path, "wb");
    int ok;
    if (file == NULL) return 0;
    put32(header + 2, FILE_HEADER + DIB_BYTES);
    put32(header + 10, FILE_HEADER + DIB_HEADER + DIB_PALETTE);
    ok = fwrite(header, 1, sizeof header, file) == sizeof header &&
         fwrite(dib, 1, DIB_BYTES, file) == DIB_BYTES;
    return fclose(file) == 0 && ok;
}

/* The palette index of the pixel at (x, y), row 0 at the top. */
static unsigned pixel(const uint8_t *dib, int x, int y)
{
    const uint8_t byte = dib[DIB_HEADER + DIB_PALETTE + (15 - y) * 8 + x / 2];
    return x % 2 == 0 ? byte >> 4 : byte & 0x0Fu;
}

static void pictures(const char *folder)
{
    static const char *const names[4] = {"family", "standard", "polarized", "variable"};
    dovrel_bitmap picture = NULL;
    int index;
    heading("Palette pictures (ImagCompo)");
    for (index = 0; index < 4; ++index) {
        uint8_t dib[DIB_BYTES];
        const uint8_t *magenta;
        api.ImagCompo(index, &picture, 0);
        expect(picture != NULL && picture_dib(picture, dib), "a picture");
        api.SupImage(&picture);
        if (unexpected != 0) return;
        /* Palette entry 13 (blue, green, red, 0) is magenta: the symbols'
           background, which a host draws as transparent. */
        magenta = dib + DIB_HEADER + 4 * 13;
        expect(magenta[0] == 0xFF && magenta[1] == 0 && magenta[2] == 0xFF, "entry 13 magenta");
        printf("  %d %-9s background %s\n", index, names[index],
               pixel(dib, 15, 15) == 13 ? "magenta" : "white");
        expect((pixel(dib, 15, 15) == 13) == (index != 0), "white family, magenta symbols");
        if (folder != NULL) {
            char path[1024];
            snprintf(path, sizeof path, "%s/%s.bmp", folder, names[index]);
            expect(write_bmp(path, dib), "the .bmp file written");
        }
    }
    picture = (dovrel_bitmap)&picture; /* not null, to see it cleared */
    api.ImagCompo(4, &picture, 0);
    expect(picture == NULL, "index 4 gives no picture");
}

/* ---- the control of a variable capacitor ---------------------------------- */

static void copy_text(uint16_t *slot, const char *ascii)
{
    size_t i;
    for (i = 0; ascii[i] != 0 && i < DOVREL_PARAM_SLOT_UNITS; ++i) slot[i] = (uint16_t)ascii[i];
    if (i < DOVREL_PARAM_SLOT_UNITS) slot[i] = 0;
}

static void control(void)
{
    /* The record is read through its address only: no host dynamic array
       is needed around it. */
    static dovrel_component component;
    dovrel_control record;
    uint8_t result;
    heading("Control of a variable capacitor (TypeCompoVisual)");
    component.CompoVariant = DOVREL_VARIANT_VARIABLE;
    copy_text(component.ParamTexts[0], "220p");
    copy_text(component.ParamTexts[3], "37.5");
    memset(&record, 0, sizeof record);
    result = api.TypeCompoVisual(&component, &record, 0);
    printf("  result %u: from %g to %g %s, position %ld %%, colour %06lX, code %u, flags %u %u\n",
           result, record.ControlMin, record.ControlMax, utf8(record.ControlUnit),
           (long)record.ControlPosition, (unsigned long)record.ControlColour, record.ControlCode,
           record.ControlFlagA, record.ControlFlagB);
    expect(result == 3 && record.ControlMin == 1e-12 && record.ControlMax > 2.19e-10 &&
               record.ControlMax < 2.21e-10 && record.ControlPosition == 38 &&
               record.ControlColour == 0xFFFFFFu && record.ControlCode == 3,
           "the control of 220p at 37.5 %");

    component.CompoVariant = DOVREL_VARIANT_POLARIZED;
    record.ControlCode = 77;
    expect(api.TypeCompoVisual(&component, &record, 0) == 0 && record.ControlCode == 77,
           "no control for a polarized capacitor, the record untouched");
}

int main(int argc, char **argv)
{
    if (argc > 2) language = (uint16_t)atoi(argv[2]);
    if (dovrel_load(argc > 1 ? argv[1] : NULL, &api) != DOVREL_LOAD_OK) {
        fprintf(stderr, "cannot load the module: %s\n", api.reason);
        return 2;
    }
    if (!dovrel_try_install(api.module)) {
        fprintf(stderr, "the module has no failure handler\n");
        return 2;
    }
    /* No windows: error reports are dropped, which this browser can afford. */
    api.PElectro(NULL, NULL, language, dovrel_module_table(&api));
    identity();
    listing();
    pictures(argc > 3 ? argv[3] : NULL);
    control();
    dovrel_unload(&api);
    printf("\n%s\n", unexpected == 0 ? "browse complete" : "browse FAILED");
    return unexpected == 0 ? 0 : 1;
}
