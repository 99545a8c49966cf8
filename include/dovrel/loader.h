/*
 * Loading the module at run time from plain C (C99 and later, and C++).
 *
 * Header-only: every function is static inline, so a host includes this
 * file wherever it needs it and links nothing. On Windows it uses
 * LoadLibraryW and GetProcAddress (link nothing: kernel32 only), elsewhere
 * dlopen and dlsym (link -ldl on older C libraries).
 *
 *     dovrel_api api;
 *     if (dovrel_load("path/to/Dovrel.dll", &api) != DOVREL_LOAD_OK) {
 *         fprintf(stderr, "cannot load: %s\n", api.reason);
 *         return 1;
 *     }
 *     api.PElectro(app_window, host_window, 9, dovrel_module_table(&api));
 *     ...
 *     dovrel_unload(&api);
 *
 * dovrel_load also loads the value-conversion library (by default the file
 * beside the module) and builds the one-entry module table that names it,
 * ready for PElectro.
 *
 * Threads: dovrel_load and dovrel_unload write the struct; in between, any
 * number of threads may read it and call dovrel_module_table at once.
 */
#ifndef DOVREL_LOADER_H
#define DOVREL_LOADER_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "dovrel/dovrel.h"

#ifdef _WIN32
#include <windows.h>
#define DOVREL_MODULE_FILE "Dovrel.dll"
#define DOVREL_UNITCONV_FILE "unitconv.dll"
#else
#include <dlfcn.h>
#include "dovrel/posix.h"
#define DOVREL_MODULE_FILE "Dovrel.so"
#define DOVREL_UNITCONV_FILE "unitconv.so"
#endif

/* The module finds the conversion library by this entry name, on every
   platform. */
#define DOVREL_UNITCONV_ENTRY_NAME "unitconv.dll"

/* Results of dovrel_load; api.missing then names the file or the export,
   api.reason says why. */
enum {
    DOVREL_LOAD_OK = 0,
    DOVREL_LOAD_NO_MODULE = 1,     /* the module's file did not load */
    DOVREL_LOAD_NO_UNITCONV = 2,   /* the conversion library's file did not load */
    DOVREL_LOAD_MISSING_EXPORT = 3 /* an export is missing from one of them */
};

#define DOVREL_LOADER_NAME_UNITS 260
#define DOVREL_LOADER_REASON_UNITS 640

typedef struct dovrel_api {
    /* Every export of DOVREL_EXPORTS, in its order. */
#define DOVREL_LOADER_MEMBER(name) dovrel_##name##_fn name;
    DOVREL_EXPORTS(DOVREL_LOADER_MEMBER)
#undef DOVREL_LOADER_MEMBER
    /* The conversion library's two exports. */
    dovrel_str_vix_to_float_fn StrVixToFloat;
    dovrel_str_to_str_vix_fn StrToStrVix;
#ifndef _WIN32
    /* The native build's failure handler; null when the module has none. */
    dovrel_failure_handler (*set_failure_handler)(dovrel_failure_handler handler, void *context);
#endif

    void *module;   /* HMODULE, or the dlopen handle */
    void *unitconv; /* the same for the conversion library */

    /* After a failed load: the file or export that is missing, and why, in
       the form of the host kit's: for a file, its path, ": " and the
       system's reason (dlerror's text; on Windows FormatMessage's text for
       GetLastError's code and "(error N)"); for an export,
       "missing export " and its name. UTF-8, zero-terminated. */
    char missing[DOVREL_LOADER_NAME_UNITS];
    char reason[DOVREL_LOADER_REASON_UNITS];

    /* The module table, a host dynamic array of one entry: the reference
       count and the count lie in the 12 bytes before the entry. Pass
       dovrel_module_table(&api) to PElectro; dovrel_load sets `table`. */
    dovrel_module_entry *table;
    struct {
        int32_t reserved;
        int32_t ref_count; /* entry minus 12 */
        int64_t count;     /* entry minus 8 */
        dovrel_module_entry entry;
    } table_block;
} dovrel_api;

DOVREL_STATIC_ASSERT(offsetof(dovrel_api, table_block.entry) -
                             offsetof(dovrel_api, table_block.ref_count) ==
                         DOVREL_ARRAY_REFCOUNT_OFFSET,
                     loader_table_ref_count);
DOVREL_STATIC_ASSERT(offsetof(dovrel_api, table_block.entry) -
                             offsetof(dovrel_api, table_block.count) ==
                         DOVREL_ARRAY_COUNT_OFFSET,
                     loader_table_count);
/* Exports are found as addresses and copied into function pointers. */
DOVREL_STATIC_ASSERT(sizeof(void *) == sizeof(dovrel_PElectro_fn), loader_pointer_size);

/* The array variable of the module table, for PElectro's fourth argument.
   dovrel_load sets it, so on the struct that it filled this only reads and
   threads may call it at once. It points into *api: on a copy of the
   struct, the first call (made before the copy is shared between threads)
   points the copy's variable at the copy's own entry. */
static inline dovrel_module_entry **dovrel_module_table(dovrel_api *api)
{
    if (api->table != &api->table_block.entry) api->table = &api->table_block.entry;
    return &api->table;
}

/* ---- the platform's library calls ------------------------------------- */

/* Appends `text` to the zero-terminated `buffer` of `size` bytes, cutting
   it where the buffer ends. */
static inline void dovrel_loader_append(char *buffer, size_t size, const char *text)
{
    size_t used = strlen(buffer), length = strlen(text);
    if (used + length >= size) length = size - 1 - used;
    memcpy(buffer + used, text, length);
    buffer[used + length] = '\0';
}

#ifdef _WIN32
/* "path: text (error N)" for the system's error code `code`: the system's
   text without its closing full stop and line end, or "path: error N"
   when the system has none. */
static inline void dovrel_loader_system_reason(const char *path, DWORD code, char *reason,
                                               size_t size)
{
    wchar_t text[DOVREL_LOADER_REASON_UNITS / 2];
    char utf8[DOVREL_LOADER_REASON_UNITS];
    char number[16], *digit = number + sizeof number - 1;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                                  code, 0, text, sizeof text / sizeof text[0], NULL);
    int units = 0;
    while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' ||
                          text[length - 1] == L' ' || text[length - 1] == L'.'))
        --length;
    if (length > 0)
        units = WideCharToMultiByte(CP_UTF8, 0, text, (int)length, utf8, (int)sizeof utf8 - 1,
                                    NULL, NULL);
    utf8[units] = '\0';
    /* The code's decimal digits, written from the last one back. */
    *digit = '\0';
    do {
        *--digit = (char)('0' + code % 10);
        code /= 10;
    } while (code != 0);
    reason[0] = '\0';
    dovrel_loader_append(reason, size, path);
    dovrel_loader_append(reason, size, ": ");
    if (utf8[0] != '\0') {
        dovrel_loader_append(reason, size, utf8);
        dovrel_loader_append(reason, size, " (");
    }
    dovrel_loader_append(reason, size, "error ");
    dovrel_loader_append(reason, size, digit);
    if (utf8[0] != '\0') dovrel_loader_append(reason, size, ")");
}
#endif

/* Loads the library at `path`; when it cannot, writes the system's reason
   into `reason` (`size` bytes) and returns null. */
static inline void *dovrel_loader_open(const char *path, char *reason, size_t size)
{
#ifdef _WIN32
    wchar_t wide[DOVREL_LOADER_NAME_UNITS];
    HMODULE library;
    int i;
    if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, DOVREL_LOADER_NAME_UNITS) == 0) {
        dovrel_loader_system_reason(path, GetLastError(), reason, size);
        return NULL;
    }
    /* LoadLibraryW wants backslashes in a path. */
    for (i = 0; wide[i] != 0; ++i)
        if (wide[i] == L'/') wide[i] = L'\\';
    library = LoadLibraryW(wide);
    if (library == NULL) dovrel_loader_system_reason(path, GetLastError(), reason, size);
    return (void *)library;
#else
    void *library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        /* dlerror's text already starts with the path. */
        const char *text = dlerror();
        reason[0] = '\0';
        if (text == NULL) {
            dovrel_loader_append(reason, size, path);
            text = ": cannot load";
        }
        dovrel_loader_append(reason, size, text);
    }
    return library;
#endif
}

static inline void dovrel_loader_close(void *library)
{
    if (library == NULL) return;
#ifdef _WIN32
    FreeLibrary((HMODULE)library);
#else
    dlclose(library);
#endif
}

/* The address of an export, stored into the function pointer at `slot`
   (memcpy: ISO C has no cast between data and function pointers).
   Returns 0 when the export is missing. */
static inline int dovrel_loader_find(void *library, const char *name, void *slot)
{
#ifdef _WIN32
    FARPROC found = GetProcAddress((HMODULE)library, name);
#else
    void *found = dlsym(library, name);
#endif
    if (found == NULL) return 0;
    memcpy(slot, &found, sizeof found);
    return 1;
}

/* After a failed load: names what is missing and says why. */
static inline void dovrel_loader_note(dovrel_api *api, const char *what, const char *reason)
{
    api->missing[0] = '\0';
    dovrel_loader_append(api->missing, sizeof api->missing, what);
    api->reason[0] = '\0';
    dovrel_loader_append(api->reason, sizeof api->reason, reason);
}

/* ---- loading ----------------------------------------------------------- */

/* Releases both libraries; the struct is all zero afterwards. */
static inline void dovrel_unload(dovrel_api *api)
{
    dovrel_loader_close(api->module);
    dovrel_loader_close(api->unitconv);
    memset(api, 0, sizeof *api);
}

/* An export and the member of dovrel_api that receives it. */
typedef struct dovrel_loader_slot {
    const char *name;
    size_t offset;
} dovrel_loader_slot;

/* Finds every export of the list in `library`; on the first one missing
   unloads everything, names it ("missing export X") and returns 0. */
static inline int dovrel_loader_resolve(dovrel_api *api, void *library,
                                        const dovrel_loader_slot *slots, size_t count)
{
    size_t i;
    for (i = 0; i < count; ++i) {
        if (!dovrel_loader_find(library, slots[i].name, (char *)api + slots[i].offset)) {
            char reason[DOVREL_LOADER_REASON_UNITS] = "missing export ";
            dovrel_loader_append(reason, sizeof reason, slots[i].name);
            dovrel_unload(api);
            dovrel_loader_note(api, slots[i].name, reason);
            return 0;
        }
    }
    return 1;
}

/* Loads the module from `module_path` (null: DOVREL_MODULE_FILE) and the
   conversion library from `unitconv_path` (null: DOVREL_UNITCONV_FILE in
   the module's folder, or found as the module was when the path has no
   folder). Paths are UTF-8. On failure nothing stays loaded, api->missing
   names what was missing and api->reason says why. */
static inline int dovrel_load_with(const char *module_path, const char *unitconv_path,
                                   dovrel_api *api)
{
#define DOVREL_LOADER_SLOT(name) {#name, offsetof(dovrel_api, name)},
    static const dovrel_loader_slot module_exports[] = {DOVREL_EXPORTS(DOVREL_LOADER_SLOT)};
    static const dovrel_loader_slot unitconv_exports[] = {
        DOVREL_LOADER_SLOT(StrVixToFloat) DOVREL_LOADER_SLOT(StrToStrVix)};
#undef DOVREL_LOADER_SLOT
    char unitconv_file[DOVREL_LOADER_NAME_UNITS];
    char reason[DOVREL_LOADER_REASON_UNITS];
    size_t i;

    memset(api, 0, sizeof *api);
    if (module_path == NULL) module_path = DOVREL_MODULE_FILE;
    if (unitconv_path == NULL) {
        /* The module's folder: everything up to its last separator. */
        size_t folder = 0, length = strlen(module_path);
        for (i = 0; i < length; ++i)
            if (module_path[i] == '/' || module_path[i] == '\\') folder = i + 1;
        if (folder + sizeof DOVREL_UNITCONV_FILE > sizeof unitconv_file) {
            dovrel_loader_note(api, DOVREL_UNITCONV_FILE,
                               DOVREL_UNITCONV_FILE ": the module's folder is too long a path");
            return DOVREL_LOAD_NO_UNITCONV;
        }
        memcpy(unitconv_file, module_path, folder);
        memcpy(unitconv_file + folder, DOVREL_UNITCONV_FILE, sizeof DOVREL_UNITCONV_FILE);
        unitconv_path = unitconv_file;
    }

    api->module = dovrel_loader_open(module_path, reason, sizeof reason);
    if (api->module == NULL) {
        dovrel_loader_note(api, module_path, reason);
        return DOVREL_LOAD_NO_MODULE;
    }
    api->unitconv = dovrel_loader_open(unitconv_path, reason, sizeof reason);
    if (api->unitconv == NULL) {
        dovrel_unload(api);
        dovrel_loader_note(api, unitconv_path, reason);
        return DOVREL_LOAD_NO_UNITCONV;
    }
    if (!dovrel_loader_resolve(api, api->module, module_exports,
                               sizeof module_exports / sizeof module_exports[0]) ||
        !dovrel_loader_resolve(api, api->unitconv, unitconv_exports,
                               sizeof unitconv_exports / sizeof unitconv_exports[0]))
        return DOVREL_LOAD_MISSING_EXPORT;
#ifndef _WIN32
    dovrel_loader_find(api->module, "dovrel_set_failure_handler", &api->set_failure_handler);
#endif

    /* The one-entry module table: the entry's name stays "unitconv.dll"
       on every platform; its handle is what the loader got. */
    api->table_block.ref_count = 1;
    api->table_block.count = 1;
    for (i = 0; i < sizeof DOVREL_UNITCONV_ENTRY_NAME - 1; ++i)
        api->table_block.entry.EntryName[i] = (uint16_t)DOVREL_UNITCONV_ENTRY_NAME[i];
    api->table_block.entry.EntryHandle = (uint64_t)(uintptr_t)api->unitconv;
    api->table = &api->table_block.entry;
    return DOVREL_LOAD_OK;
}

/* dovrel_load_with with the conversion library beside the module. */
static inline int dovrel_load(const char *module_path, dovrel_api *api)
{
    return dovrel_load_with(module_path, NULL, api);
}

#endif /* DOVREL_LOADER_H */
