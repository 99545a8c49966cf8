/* The loader is plain C: a host written in C99 includes it. */
#include "dovrel/loader.h"

int dovrel_loader_c99_check(const char *path)
{
    dovrel_api api;
    const int loaded = dovrel_load(path, &api);
    if (loaded == DOVREL_LOAD_OK) dovrel_unload(&api);
    return loaded;
}
