// What a test needs to play the host. The host side itself comes from the
// host kit (host dynamic arrays, the recording error-channel window, the
// module table, failure capture, UTF conversion); this adds what the
// tests share on top of it, calling the module's exports directly.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dovrel/dovrel.h"
#include "hostkit/error_window.h"
#include "hostkit/exports.h"
#include "hostkit/failure.h"
#include "hostkit/host_array.h"
#include "hostkit/library.h"
#include "hostkit/module_table.h"
#include "hostkit/utf.h"

namespace dovrel::test {

using hostkit::ChannelMessage;
using hostkit::ErrorWindow;
using hostkit::failure_of;
using hostkit::HostArray;
using hostkit::ModuleTable;
using hostkit::utf8;

inline std::u16string u16(std::string_view utf8_text) { return hostkit::utf16(utf8_text); }

// The value-conversion library beside the test program, loaded once.
const hostkit::Library &unitconv_library();
dovrel_module unitconv_module();

// Its two functions (null where it lacks one, or is missing).
const hostkit::ConversionExports &unitconv_exports();

// Registers the module with `window` and a table holding unitconv (or no
// table when with_unitconv is false; the library handle is then left as an
// earlier registration found it).
void register_host(const ErrorWindow &window, uint16_t language = 9, bool with_unitconv = true);

// True when another thread can take the module-wide lock right now (it
// makes a locked call with language 9 and waits up to `wait`, five seconds
// unless said otherwise).
bool lock_is_free(std::chrono::milliseconds wait = std::chrono::seconds(5));

// The offsets at which two records differ, for a readable failure.
template <class Record>
std::vector<size_t> differing_bytes(const Record &a, const Record &b)
{
    std::vector<size_t> offsets;
    const auto *pa = reinterpret_cast<const unsigned char *>(&a);
    const auto *pb = reinterpret_cast<const unsigned char *>(&b);
    for (size_t i = 0; i < sizeof a; ++i)
        if (pa[i] != pb[i]) offsets.push_back(i);
    return offsets;
}

// A component record filled with a byte pattern, with the given variant
// and parameter texts in slots 0, 1, 2, 3 ...
dovrel_component make_component(uint16_t variant, std::vector<std::u16string_view> slots = {},
                                 uint8_t fill = 0);

} // namespace dovrel::test
