// The fixture every check works with: the host kit's session (the module
// and the conversion library loaded by path, the module table and the
// registration), the module's exports traced, the family learned from the
// module and what its author declared of it, and a reproducible random
// source.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "declarations.h"
#include "family.h"
#include "hostkit/error_window.h"
#include "hostkit/exports.h"
#include "hostkit/library.h"
#include "hostkit/session.h"
#include "options.h"

namespace validate {

class Context {
public:
    Context(const Options &options, const std::string &check_name);

    // The module's exports, traced; opens the session when it is not open.
    // A module that lacks an export skips the check that needs it (one of
    // the library checks fails it).
    const hostkit::ModuleExports &module();
    const hostkit::Session &session();
    // The system cannot load the module: the reason begins with this.
    static constexpr const char *cannot_load = "cannot load: ";
    // Closes the session, unloading the module (the family stays learned).
    void unload();
    const hostkit::Library &conversion_library();
    const hostkit::ConversionExports &conversion();

    // The family in English, learned on first use.
    const Family &family();

    // What the module's author declared of the family.
    const Declarations &declared() const { return declared_; }

    const std::string &module_path() const { return options_.module_path; }
    const std::string &conversion_path() const { return options_.conversion_path; }
    // The module's file name as the host's error texts name it: on Windows
    // the file name, elsewhere its stem with ".dll".
    std::string module_file_name() const;

    std::mt19937_64 &random() { return random_; }
    // A number from 0 to n - 1.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

    // The fixture's recording window, with the module registered with it
    // in `language` (registered again when the language differs).
    hostkit::ErrorWindow &registered_window(uint16_t language = DOVREL_LANGUAGE_ENGLISH);

    // Registers the module with `window`, the language code and the
    // session's module table, through the traced PElectro.
    void register_host(const hostkit::ErrorWindow &window, uint16_t language = DOVREL_LANGUAGE_ENGLISH);

    // Ends the check with a warning rather than a pass.
    void warn(std::string reason) { warning_ = std::move(reason); }
    const std::string &warning() const { return warning_; }

private:
    const Options &options_;
    std::mt19937_64 random_;
    std::unique_ptr<hostkit::Session> session_;
    hostkit::ModuleExports module_; // the session's, traced
    std::unique_ptr<hostkit::ErrorWindow> window_;
    std::optional<uint16_t> window_language_;
    std::optional<Family> family_;
    Declarations declared_;
    std::string warning_;
};

// Fetches a text through a call that writes into a buffer of capacity + 1
// units (with room to spare behind it) and returns it up to its zero.
std::u16string fetch_text(const std::function<void(dovrel_char *, int32_t)> &call,
                          int32_t capacity = 4000);

} // namespace validate
