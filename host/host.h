// The reference host: loads a module by path, registers itself with a
// window that answers the error channel and a module table that holds the
// value-conversion library, and offers commands that drive the module.
// The host side itself (arrays, window, loading) is the host kit's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dovrel/dovrel.h"
#include "hostkit/error_window.h"
#include "hostkit/exports.h"
#include "hostkit/family.h"
#include "hostkit/utf.h"

namespace CLI {
class App;
}

namespace host {

// A wrong command line; the program ends with status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An operation that failed (a file, a library, the module); status 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The host window of the error channel, which prints each report as it
// arrives and counts them.
class ErrorReports {
public:
    ErrorReports();
    dovrel_window window() const { return window_.handle(); }
    size_t count() const { return count_; }

private:
    hostkit::ErrorWindow window_;
    size_t count_ = 0;
};

// One module that the host loaded: its path, its exports and its family,
// read once in the host's language when a command first asks for it (the
// identity needs none).
class LoadedModule {
public:
    LoadedModule(std::string path, const hostkit::ModuleExports &exports, uint16_t language)
        : path_(std::move(path)), exports_(exports), language_(language)
    {
    }
    const std::string &path() const { return path_; }
    const hostkit::ModuleExports &exports() const { return exports_; }
    // Throws a Failure when the module's texts do not follow the grammar.
    const hostkit::Family &family() const;

private:
    std::string path_;
    const hostkit::ModuleExports &exports_;
    uint16_t language_;
    mutable std::optional<hostkit::Family> family_;
};

// The loaded modules and conversion library, as the commands use them.
struct Host {
    const hostkit::ModuleExports &module; // the first module's exports
    // Null functions when the library is not loaded: only some commands
    // need it.
    const hostkit::ConversionExports &conversion;
    ErrorReports &channel;
    uint16_t language;
    bool quiet = false; // -q: only warnings, errors and a command's result
    // Every module of the command line, in its order; the first is
    // `module`. A command that is not marked for several sees one.
    std::vector<const LoadedModule *> modules;
    // The conversion library's file, for a command that loads modules of
    // its own.
    std::string conversion_path = {};

    // The first module's family.
    const hostkit::Family &family() const { return modules.front()->family(); }
    // The host of module `index` alone.
    Host with_module(size_t index) const;
};

// Variant `text` of `family` (a plain number), or a UsageError that lists
// the family's variants.
const hostkit::Variant &variant_of(const hostkit::Family &family, const std::string &text);

// One command: its options are defined on its own part of the command
// line; it runs once the module is loaded and registered, and returns the
// exit status or throws a UsageError or a Failure.
struct Command {
    std::string name;
    std::string summary;
    bool needs_conversion; // unitconv must be loaded
    std::function<void(CLI::App &)> define;
    std::function<int(Host &)> run;
    // Takes every --module at once (else one module only).
    bool several_modules = false;
};
std::vector<Command> &commands();

// Registers a command at start-up; each command file holds one or more.
struct RegisterCommand {
    explicit RegisterCommand(Command command);
};

// The whole program on its arguments as UTF-8; the exit status.
int run(const std::vector<std::string> &arguments);

// The columns that a UTF-8 text takes on a terminal: two for each wide
// (CJK) character, none for a combining mark (as in Devanagari), one for
// any other.
size_t display_width(std::string_view text);

// A UTF-8 text followed by blanks up to `width` columns (display_width).
std::string padded(std::string text, size_t width);

using hostkit::utf16;
using hostkit::utf8;

} // namespace host
