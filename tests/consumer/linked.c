/* A host linked to Dovrel and unitconv at build time: it registers with
   the module table naming the already loaded unitconv, has a value list
   checked (which needs the module to find unitconv) and converts a value
   itself. */
#include <stdio.h>
#include <string.h>

#include "dovrel/dovrel.h"
#include "dovrel/unitconv.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

static dovrel_char *units(const char *ascii, dovrel_char *out)
{
    size_t i = 0;
    for (; ascii[i] != 0; ++i) out[i] = (dovrel_char)(unsigned char)ascii[i];
    out[i] = 0;
    return out;
}

int main(void)
{
    /* Block of the module table: reference count and count before entry 0. */
    struct {
        int32_t reserved;
        int32_t ref_count;
        int64_t count;
        dovrel_module_entry entry;
    } table = {0, 1, 1, {{0}, {0}, 0, {0}}};
    dovrel_module_entry *table_variable = &table.entry;
    dovrel_char list[64], micro_list[64];
    char printed[64];
    size_t i, n = 0;
#ifdef _WIN32
    void *unitconv = GetModuleHandleW(L"unitconv.dll");
#else
    void *unitconv = dlopen("unitconv.so", RTLD_NOW | RTLD_NOLOAD);
#endif
    units("unitconv.dll", table.entry.EntryName);
    table.entry.EntryHandle = (uint64_t)(uintptr_t)unitconv;
    PElectro(NULL, NULL, DOVREL_LANGUAGE_ENGLISH, &table_variable);

    units("4.8?;50;E12;", list);
    list[3] = 0x00B5; /* the micro sign */
    CtlValCompo(list, 63, 1, DOVREL_LANGUAGE_ENGLISH);
    for (i = 0; list[i] != 0 && n + 3 < sizeof printed; ++i) {
        if (list[i] == 0x00B5) {
            printed[n++] = (char)0xC2;
            printed[n++] = (char)0xB5;
        } else {
            printed[n++] = (char)list[i];
        }
    }
    printed[n] = 0;
    printf("linked: %s\n", printed);
    /* E12 rounds 4.8µ to 4.7µ. */
    return unitconv != NULL && strcmp(printed, "4.7\xC2\xB5;50;E12;") == 0 &&
                   StrVixToFloat(units("47", micro_list)) == 47.0
               ? 0
               : 1;
}
