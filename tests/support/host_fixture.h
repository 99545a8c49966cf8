// What a test needs to play the host. The host side itself comes from the
// host kit (the session, host dynamic arrays, the recording error-channel
// window, the module table, records and their bytes, failure capture, UTF
// conversion); this adds what the tests share on top of it, calling the
// module's exports directly.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dovrel/dovrel.h"
#include "hostkit/component_record.h"
#include "hostkit/error_window.h"
#include "hostkit/exports.h"
#include "hostkit/failure.h"
#include "hostkit/host_array.h"
#include "hostkit/library.h"
#include "hostkit/module_table.h"
#include "hostkit/record_bytes.h"
#include "hostkit/session.h"
#include "hostkit/utf.h"

namespace dovrel::test {

using hostkit::ChannelMessage;
using hostkit::component_of;
using hostkit::conversion_entry_name;
using hostkit::differing_bytes;
using hostkit::ErrorWindow;
using hostkit::failure_of;
using hostkit::HostArray;
using hostkit::make_component;
using hostkit::ModuleTable;
using hostkit::utf8;

inline std::u16string u16(std::string_view utf8_text) { return hostkit::utf16(utf8_text); }

// The session of the test program: the module and the value-conversion
// library beside it, opened once, registered by the tests themselves.
hostkit::Session &session();

// The value-conversion library of the session.
const hostkit::Library &unitconv_library();
dovrel_module unitconv_module();

// Its two functions.
const hostkit::ConversionExports &unitconv_exports();

// Registers the module with `window` and a table holding unitconv (or no
// table when with_unitconv is false; the library handle is then left as an
// earlier registration found it).
void register_host(const ErrorWindow &window, uint16_t language = DOVREL_LANGUAGE_ENGLISH, bool with_unitconv = true);

// The control unit text that TypeCompoVisual writes, which follows the
// current language code without changing it (Japanese gives "Fの",
// English and French "F"). Needs the conversion library registered.
std::u16string current_language_unit();

// True when another thread can take the module-wide lock right now (it
// makes a locked call with language 9 and waits up to `wait`, five seconds
// unless said otherwise).
bool lock_is_free(std::chrono::milliseconds wait = std::chrono::seconds(5));

} // namespace dovrel::test
