// Exact accounting of the heap blocks that the module itself takes, so
// that a block left after a normal call is seen however small it is.
// Natively an interposer of the allocator's functions notes each block
// taken on a thread while it is in a call into the module (the traced
// exports mark the calls; the host's code that the module calls back is
// left out); on Windows the module's own imports of the allocator's
// functions are redirected, so only its blocks are noted at all.
#pragma once

#include <cstdint>
#include <string>

namespace validate {

struct HeapBlocks {
    int64_t blocks = 0; // taken since the start and not given back
    int64_t bytes = 0;  // their sizes
    uint64_t taken = 0; // every block taken since the start
};

// False where the accounting cannot run (a sanitizer's allocator).
bool heap_accounting_available();

// Starts noting afresh. The module must be loaded; `conversion_path` is
// the host's library, whose blocks are not the module's.
void start_heap_accounting(const std::string &conversion_path);
// What was noted since the start; noting stops.
HeapBlocks stop_heap_accounting();

// Marks the calling thread as in a call into the module (natively; a
// no-op on Windows).
struct ModuleCall {
    ModuleCall();
    ~ModuleCall();
};
// Marks the host's code that the module calls back (its window).
struct HostCallback {
    HostCallback();
    ~HostCallback();
};

} // namespace validate
