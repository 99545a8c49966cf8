// The module-wide lock outside Windows: a recursive pthread mutex, created
// when the shared library is loaded and destroyed when it is unloaded, as
// the Windows build does with its critical section.
#include <pthread.h>

#include "platform/platform.h"

namespace dovrel::platform {
namespace {

// On a cache line of its own, which the waiting threads read.
alignas(64) pthread_mutex_t module_lock;

__attribute__((constructor)) void create_lock()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&module_lock, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

__attribute__((destructor)) void delete_lock() { pthread_mutex_destroy(&module_lock); }

} // namespace

void lock_enter() noexcept { pthread_mutex_lock(&module_lock); }
void lock_leave() noexcept { pthread_mutex_unlock(&module_lock); }

} // namespace dovrel::platform
