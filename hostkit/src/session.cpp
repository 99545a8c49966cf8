/*
 * Opens a session step by step: the module and its exports, the conversion library and its
 * functions, the window, then the registration. Trouble with the module always throws, while
 * trouble with the conversion library throws only if it is required and otherwise stays in
 * conversion_error_. The register_host overloads all end in the one that takes a table, which
 * calls the module and notes the language and window.
 */
#include "hostkit/session.h"

#include "dovrel/loader.h"

namespace hostkit {

namespace {
// u"" joined with the narrow literal makes it a UTF-16 literal.
constexpr std::u16string_view entry_name = u"" DOVREL_UNITCONV_ENTRY_NAME;
} // namespace

std::u16string_view conversion_entry_name() { return entry_name; }

// Joined without a separator, so the folder has to end in one.
std::string default_module_path() { return program_folder() + library_file("Dovrel"); }
std::string default_conversion_path() { return program_folder() + library_file("unitconv"); }

// When this throws, the members built so far are destroyed, so a library already loaded is
// unloaded again.
Session::Session(const SessionOptions &options)
    : module_library_(options.module_path)
{
    using Kind = SessionError::Kind;
    if (!module_library_.loaded())
        throw SessionError(Kind::module_not_loaded,
                           "cannot load the module " + module_library_.error());
    if (const auto missing = module_.resolve(module_library_); !missing.empty())
        throw SessionError(Kind::module_incomplete, "the module " + options.module_path +
                                                        " is not usable: " +
                                                        describe_missing(missing));

    // The member starts out empty and takes over the handle by move, so the temporary's end does
    // not unload the library.
    conversion_library_ = Library(options.conversion_path);
    if (!conversion_library_.loaded()) {
        conversion_error_ = "cannot load the conversion library " + conversion_library_.error();
        if (options.conversion_required)
            throw SessionError(Kind::conversion_not_loaded, conversion_error_);
    } else if (const auto missing = conversion_.resolve(conversion_library_); !missing.empty()) {
        conversion_error_ = "the conversion library " + options.conversion_path +
                            " is not usable: " + describe_missing(missing);
        if (options.conversion_required)
            throw SessionError(Kind::conversion_incomplete, conversion_error_);
        // The table still names it, so that the module reports what it
        // lacks when a call needs it.
    }

    // The window has to exist before the registration, which passes on its handle.
    if (options.make_window) window_ = std::make_unique<ErrorWindow>(options.pump);
    if (options.language) register_host(*options.language);
}

// Members are destroyed in reverse order of declaration: the window first, then the conversion
// library, and the module last.
Session::~Session() = default;

ErrorWindow &Session::window()
{
    if (window_ == nullptr) throw std::logic_error("the session was opened without a window");
    return *window_;
}

ModuleTable &Session::add_conversion_entry(ModuleTable &table) const
{
    // Only loading counts here, so a library that lacks a function still gets its entry.
    if (conversion_library_.loaded())
        table.add(entry_name, reinterpret_cast<uint64_t>(conversion_library_.handle()));
    return table;
}

ModuleTable Session::module_table() const
{
    ModuleTable table;
    add_conversion_entry(table);
    return table;
}

void Session::register_host(uint16_t language)
{
    // Passing the handle selects the overload with a window, which builds a fresh table for each
    // registration.
    register_host(language, window_ != nullptr ? window_->handle() : nullptr);
}

void Session::register_host(uint16_t language, dovrel_window window)
{
    ModuleTable table = module_table();
    register_host(language, window, table);
}

void Session::register_host(uint16_t language, dovrel_window window, ModuleTable &table)
{
    module_.PElectro(nullptr, window, language, table.variable());
    // Noted after the call, so if PElectro throws, language() and registered_window() still tell
    // of the registration before.
    language_ = language;
    registered_window_ = window;
}

} // namespace hostkit
