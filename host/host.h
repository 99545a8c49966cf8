// The reference host: loads a module by path, registers itself with a
// window that answers the error channel and a module table that holds the
// value-conversion library, and offers commands that drive the module.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"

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

// A loaded library and its exports, resolved by name.
class Library {
public:
    explicit Library(const std::string &path);
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    bool loaded() const { return handle_ != nullptr; }
    dovrel_module handle() const { return handle_; }
    const std::string &path() const { return path_; }
    // Why loading failed, in the system's words.
    const std::string &error() const { return error_; }
    void *find(const char *name) const;

    // The export `name`, typed as the header declares it, e.g.
    // module.function<decltype(&GetCompo)>("GetCompo"); a Failure when
    // the library lacks it.
    template <class F>
    F function(const char *name) const
    {
        void *found = find(name);
        if (found == nullptr) throw Failure(path_ + " has no export " + name);
        return reinterpret_cast<F>(found);
    }

private:
    dovrel_module handle_ = nullptr;
    std::string path_;
    std::string error_;
};

#define HOST_EXPORT(library, name) (library).function<decltype(&::name)>(#name)

// The host window of the error channel: it hands out a buffer for each
// report and prints the report's text.
class ErrorChannel {
public:
    ErrorChannel();
    ~ErrorChannel();
    dovrel_window window() const;
    const std::vector<std::u16string> &reports() const { return reports_; }
    void received(const char16_t *text);

    char16_t buffer[64] = {};

private:
    std::vector<std::u16string> reports_;
    void *native_ = nullptr;
#ifndef _WIN32
    dovrel_posix_window posix_window_{};
#endif
};

struct Host {
    Library &module;
    Library &unitconv; // possibly not loaded: only some commands need it
    ErrorChannel &channel;
    uint16_t language;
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

// Registers `language` with the module (PElectro) and the conversion
// library in the module table.
void register_with_module(Host &host, uint16_t language);

// A UTF-8 text followed by blanks up to `width` characters (not bytes).
std::string padded(std::string text, size_t width);

// UTF-16 text for printing, as UTF-8.
std::string utf8(std::u16string_view text);
std::u16string utf16(std::string_view text);

} // namespace host
