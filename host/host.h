// The reference host: loads a module by path, registers itself with a
// window that answers the error channel and a module table that holds the
// value-conversion library, and offers commands that drive the module.
// The host side itself (arrays, window, loading) is the host kit's.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"
#include "hostkit/error_window.h"
#include "hostkit/exports.h"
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

// The loaded module and conversion library, as the commands use them.
struct Host {
    const hostkit::ModuleExports &module;
    // Null functions when the library is not loaded: only some commands
    // need it.
    const hostkit::ConversionExports &conversion;
    ErrorReports &channel;
    uint16_t language;
    bool quiet = false; // -q: only warnings, errors and a command's result
    // The files loaded, as given (for commands that load more modules).
    std::string module_path = {};
    std::string conversion_path = {};
};

// One command: its options are defined on its own part of the command
// line; it runs once the module is loaded and registered, and returns the
// exit status or throws a UsageError or a Failure.
struct Command {
    std::string name;
    std::string summary;
    bool needs_conversion; // unitconv must be loaded
    std::function<void(CLI::App &)> define;
    std::function<int(Host &)> run;
};
std::vector<Command> &commands();

// Registers a command at start-up; each command file holds one or more.
struct RegisterCommand {
    explicit RegisterCommand(Command command);
};

// The whole program on its arguments as UTF-8; the exit status.
int run(const std::vector<std::string> &arguments);

// A UTF-8 text followed by blanks up to `width` characters (not bytes).
std::string padded(std::string text, size_t width);

using hostkit::utf16;
using hostkit::utf8;

} // namespace host
