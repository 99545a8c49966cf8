// The module's heap on Windows. Every block that it hands out while one of
// its exports runs on the thread is linked to that thread's calls, so that
// the boundary can free what a structured exception leaves behind: such an
// exception skips the destructors of the module's frames. A block freed as
// usual is unlinked first. Blocks handed out outside any export (at load)
// or in the host's callback are linked to nothing.
//
// The DLL carries its own C++ run-time, so these definitions serve the
// module's allocations only, never the host's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/win32/thread_calls.h"

namespace dovrel::platform {
namespace {

static_assert(sizeof(TemporaryBlock) % alignof(std::max_align_t) == 0);

void unlink(TemporaryBlock *block) noexcept
{
    if (block->newer == nullptr) return;
    block->newer->older = block->older;
    if (block->older != nullptr) block->older->newer = block->newer;
    block->newer = nullptr;
}

void *allocate(std::size_t size) noexcept
{
    if (size > SIZE_MAX - sizeof(TemporaryBlock)) return nullptr;
    void *memory = std::malloc(size + sizeof(TemporaryBlock));
    if (memory == nullptr) return nullptr;
    auto *block = static_cast<TemporaryBlock *>(memory);
    block->newer = nullptr;
    ThreadCalls &calls = thread_calls();
    if (inside_call(calls)) {
        block->newer = &calls.newest;
        block->older = calls.newest.older;
        if (block->older != nullptr) block->older->newer = block;
        calls.newest.older = block;
        block->number = ++calls.count;
    }
    return block + 1;
}

void *allocate_or_throw(std::size_t size)
{
    for (;;) {
        if (void *memory = allocate(size)) return memory;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void release(void *memory) noexcept
{
    if (memory == nullptr) return;
    auto *block = static_cast<TemporaryBlock *>(memory) - 1;
    unlink(block);
    std::free(block);
}

} // namespace

void free_temporaries_since(ThreadCalls &calls, uint64_t count) noexcept
{
    while (TemporaryBlock *block = calls.newest.older) {
        if (block->number <= count) break;
        unlink(block);
        std::free(block);
    }
}

void keep_temporaries_since(ThreadCalls &calls, uint64_t count) noexcept
{
    while (TemporaryBlock *block = calls.newest.older) {
        if (block->number <= count) break;
        unlink(block);
    }
}

} // namespace dovrel::platform

using dovrel::platform::allocate;
using dovrel::platform::allocate_or_throw;
using dovrel::platform::release;

void *operator new(std::size_t size) { return allocate_or_throw(size); }
void *operator new[](std::size_t size) { return allocate_or_throw(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void operator delete(void *memory) noexcept { release(memory); }
void operator delete[](void *memory) noexcept { release(memory); }
void operator delete(void *memory, std::size_t) noexcept { release(memory); }
void operator delete[](void *memory, std::size_t) noexcept { release(memory); }
void operator delete(void *memory, const std::nothrow_t &) noexcept { release(memory); }
void operator delete[](void *memory, const std::nothrow_t &) noexcept { release(memory); }
