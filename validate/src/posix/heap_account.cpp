// The allocator's functions, replaced in this program: each passes to the
// C library's own and notes the blocks that the module takes.
#include "../heap_account.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "../process_figures.h"

namespace validate {

// A sanitizer's allocator takes these functions for itself.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DOVREL_VALIDATE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DOVREL_VALIDATE_SANITIZED 1
#endif
#ifndef DOVREL_VALIDATE_SANITIZED
#define DOVREL_VALIDATE_INTERPOSER 1
#endif

namespace {

// Kept per thread, so blocks taken on another thread count only if that thread has a ModuleCall of
// its own.
thread_local int module_depth = 0, host_depth = 0;

#ifdef DOVREL_VALIDATE_INTERPOSER
// An open-addressed table of the noted blocks, in static memory (the
// allocator cannot use itself).
constexpr unsigned table_bits = 18;
constexpr size_t table_size = size_t{1} << table_bits;
struct Slot {
    void *block;
    size_t size;
};
Slot table[table_size];
// Marks a slot whose block was freed. A search stops at null, so clearing the slot instead would
// hide blocks that had been placed further along by probing past it.
void *const removed = reinterpret_cast<void *>(1);
std::atomic_flag busy = ATOMIC_FLAG_INIT;
std::atomic<bool> armed{false};
std::atomic<int64_t> live{0};
int64_t live_bytes = 0;
uint64_t taken = 0;

// A spin lock over the table and its totals. It is not recursive, so nothing done under it may
// allocate: note would spin on a flag its own thread holds.
struct Locked {
    Locked()
    {
        while (busy.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Locked() { busy.clear(std::memory_order_release); }
};

size_t slot_of(const void *block)
{
    // Drops the four low bits, zero in 16-byte aligned blocks, then keeps the top 18 bits of the
    // product (a shift by 46), giving 0 to 262143.
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15ull >>
                               (64 - table_bits));
}

// A host callback inside a module call makes this false, so the host's own blocks are not charged
// to the module.
bool counting() { return module_depth > 0 && host_depth == 0 && armed.load(std::memory_order_relaxed); }

void note(void *block, size_t size)
{
    if (block == nullptr) return;
    const Locked lock;
    ++taken;
    for (size_t i = slot_of(block), n = 0; n < table_size; i = (i + 1) % table_size, ++n)
        if (table[i].block == nullptr || table[i].block == removed) {
            table[i] = {block, size};
            live.fetch_add(1, std::memory_order_relaxed);
            live_bytes += static_cast<int64_t>(size);
            return;
        }
}

// True when the block was noted.
bool forget(void *block)
{
    if (block == nullptr || live.load(std::memory_order_relaxed) == 0) return false;
    const Locked lock;
    for (size_t i = slot_of(block), n = 0; n < table_size && table[i].block != nullptr;
         i = (i + 1) % table_size, ++n)
        if (table[i].block == block) {
            table[i].block = removed;
            live.fetch_sub(1, std::memory_order_relaxed);
            live_bytes -= static_cast<int64_t>(table[i].size);
            return true;
        }
    return false;
}
#endif

} // namespace

ModuleCall::ModuleCall() { ++module_depth; }
ModuleCall::~ModuleCall() { --module_depth; }
HostCallback::HostCallback() { ++host_depth; }
HostCallback::~HostCallback() { --host_depth; }

#ifdef DOVREL_VALIDATE_INTERPOSER
bool heap_accounting_available() { return true; }

void start_heap_accounting(const std::string &)
{
    const Locked lock;
    for (Slot &slot : table) slot = {nullptr, 0};
    live = 0;
    live_bytes = 0;
    taken = 0;
    armed = true;
}

HeapBlocks stop_heap_accounting()
{
    // Disarmed first; the lock then waits for a note in progress. The slots stay filled, so later
    // frees are still matched.
    armed = false;
    const Locked lock;
    return {live.load(), live_bytes, taken};
}
#else
bool heap_accounting_available() { return false; }
void start_heap_accounting(const std::string &) {}
HeapBlocks stop_heap_accounting() { return {}; }
#endif

} // namespace validate

#ifdef DOVREL_VALIDATE_INTERPOSER
extern "C" {
// The C library's own entry points. Calling malloc by name from the replacement would enter it
// again without end.
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);

void *malloc(size_t size)
{
    void *block = __libc_malloc(size);
    if (validate::counting()) validate::note(block, size);
    return block;
}

void *calloc(size_t count, size_t size)
{
    void *block = __libc_calloc(count, size);
    // An overflowing product makes calloc return null, which note ignores, so a wrapped size is
    // not recorded.
    if (validate::counting()) validate::note(block, count * size);
    return block;
}

void *realloc(void *block, size_t size)
{
    void *moved = __libc_realloc(block, size);
    // On failure the old block stays valid and keeps its note. A null result for size 0 goes on,
    // since the C library has then freed the block.
    if (moved == nullptr && size != 0) return nullptr;
    const bool noted = validate::forget(block);
    if (moved != nullptr && (noted || validate::counting())) validate::note(moved, size);
    return moved;
}

void free(void *block)
{
    // Forgotten before it is freed: afterwards another thread could be given the same address and
    // note it, and this call would erase that note.
    validate::forget(block);
    __libc_free(block);
}

void *memalign(size_t alignment, size_t size)
{
    void *block = __libc_memalign(alignment, size);
    if (validate::counting()) validate::note(block, size);
    return block;
}

void *aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void **into, size_t alignment, size_t size)
{
    void *block = memalign(alignment, size);
    if (block == nullptr) return ENOMEM;
    *into = block;
    return 0;
}
}
#endif
