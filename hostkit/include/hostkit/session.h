// A host session: the module and the value-conversion library loaded by
// path, their exports resolved, the module table that names the conversion
// library, an error-channel window, and the registration (PElectro) that
// ties them together. Every host of this project opens one the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dovrel/dovrel.h"
#include "hostkit/error_window.h"
#include "hostkit/exports.h"
#include "hostkit/library.h"
#include "hostkit/module_table.h"

namespace hostkit {

// The entry name under which the module looks for the conversion library
// in the module table, on every platform.
std::u16string_view conversion_entry_name();

// The default files, beside the running program: Dovrel and unitconv with
// this platform's library suffix.
std::string default_module_path();
std::string default_conversion_path();

// Why a session could not be opened. what() is a sentence for the user:
// which library, its path, and the system's reason or the missing exports.
class SessionError : public std::runtime_error {
public:
    enum class Kind {
        module_not_loaded,     // the module's file did not load
        module_incomplete,     // the module lacks exports
        conversion_not_loaded, // the conversion library's file did not load
        conversion_incomplete, // the conversion library lacks a function
    };
    SessionError(Kind kind, const std::string &what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

struct SessionOptions {
    std::string module_path = default_module_path();
    std::string conversion_path = default_conversion_path();
    // Without it a session still opens when the conversion library does
    // not load (the module table then names none) or lacks a function (the
    // table names it all the same, and the module reports what it lacks);
    // conversion_error() says why.
    bool conversion_required = true;
    // The session's recording window; none when the host brings its own
    // (then register with that one).
    bool make_window = true;
    ErrorWindow::Pump pump = ErrorWindow::Pump::caller;
    // Registers once opened, with the session's window (or none) and this
    // language; nothing means the caller registers when it is ready.
    std::optional<uint16_t> language = uint16_t{DOVREL_LANGUAGE_ENGLISH};

    // No window of the session's own and no registration on opening: for
    // programs that register with windows of their own, or with none.
    static SessionOptions unregistered()
    {
        SessionOptions options;
        options.make_window = false;
        options.language.reset();
        return options;
    }
};

class Session {
public:
    // Loads, resolves and registers as `options` say; throws SessionError.
    explicit Session(const SessionOptions &options = {});
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    const ModuleExports &module() const { return module_; }
    const Library &module_library() const { return module_library_; }

    // The conversion library's functions: null where it lacks one or did
    // not load (possible only when it was not required).
    const ConversionExports &conversion() const { return conversion_; }
    const Library &conversion_library() const { return conversion_library_; }
    bool has_conversion() const { return conversion_error_.empty(); }
    // Why the conversion library is not usable ("" when it is).
    const std::string &conversion_error() const { return conversion_error_; }

    // The session's recording window; throws std::logic_error when the
    // session was opened without one.
    ErrorWindow &window();
    bool has_window() const { return window_ != nullptr; }

    // A fresh module table as a host builds it: one entry naming the
    // conversion library with its handle, or none when it did not load. Entries may
    // be added before or after.
    ModuleTable module_table() const;
    // Adds the conversion library's entry to `table` (nothing when it did
    // not load).
    ModuleTable &add_conversion_entry(ModuleTable &table) const;

    // Registers (again): with the session's window (or none when it has
    // none) and `language`; with another window (null for none); or with
    // a table of the caller's, which the module reads only during the call.
    // From one thread at a time: the session notes the last registration.
    void register_host(uint16_t language = DOVREL_LANGUAGE_ENGLISH);
    void register_host(uint16_t language, dovrel_window window);
    void register_host(uint16_t language, dovrel_window window, ModuleTable &table);

    // The language and window of the last registration.
    uint16_t language() const { return language_; }
    dovrel_window registered_window() const { return registered_window_; }

private:
    Library module_library_;
    ModuleExports module_;
    Library conversion_library_;
    ConversionExports conversion_;
    std::string conversion_error_;
    std::unique_ptr<ErrorWindow> window_;
    uint16_t language_ = DOVREL_LANGUAGE_ENGLISH;
    dovrel_window registered_window_ = nullptr;
};

} // namespace hostkit
