// What the simulation tests share beyond the host fixture: byte-wise
// comparison of records, the locale's decimal separator, a text buffer
// that ends at an inaccessible page, the current language as the module
// shows it, a watch on the lock during an error report, and a registered
// library that lacks the conversion functions.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dovrel/dovrel.h"
#include "hostkit/guard_page.h"
#include "support/host_fixture.h"
#include "support/locale_switch.h"

namespace dovrel::test {

// `units` UTF-16 units that end exactly where an inaccessible page starts:
// reading or writing one unit past them crashes the test.
class UnitsBeforeGuardPage {
public:
    explicit UnitsBeforeGuardPage(size_t units)
        : block_(units * sizeof(char16_t)), units_(reinterpret_cast<char16_t *>(block_.data()))
    {
    }
    char16_t *data() { return units_; }

private:
    hostkit::BytesBeforeGuardPage block_;
    char16_t *units_;
};


// Whether another thread is kept out of the module while `during` runs on
// this one: `during` starts a locked call on a second thread and waits a
// little for it.
class LockWatch {
public:
    // Call from inside an error-channel handler.
    void probe();
    // Call after the export returned; true when the probe found the lock
    // held.
    bool held();

private:
    std::thread thread_;
    std::atomic<bool> done_{false};
    bool held_ = false;
};

// Registers as "unitconv.dll" a module without the conversion functions:
// the only way to make the module forget the library found before.
void register_library_without_functions(const ErrorWindow &window);

} // namespace dovrel::test
