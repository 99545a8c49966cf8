// The reference host: loads a module by path, registers itself with a
// window that answers the error channel and a module table that holds the
// value-conversion library, and offers commands that drive the module.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"

namespace host {

// A loaded library and its exports, resolved by name.
class Library {
public:
    explicit Library(const std::string &path);
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    bool loaded() const { return handle_ != nullptr; }
    dovrel_module handle() const { return handle_; }
    void *find(const char *name) const;

    // The export `name`, typed as the header declares it, e.g.
    // module.function<decltype(&GetCompo)>("GetCompo").
    template <class F>
    F function(const char *name) const
    {
        return reinterpret_cast<F>(find(name));
    }

private:
    dovrel_module handle_ = nullptr;
};

#define HOST_EXPORT(library, name) (library).function<decltype(&::name)>(#name)

// The host window of the error channel: it hands out a buffer for each
// report and prints the report's text.
class ErrorChannel {
public:
    ErrorChannel();
    ~ErrorChannel();
    dovrel_window window() const;
    std::vector<std::u16string> reports() const { return reports_; }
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
    Library &unitconv;
    ErrorChannel &channel;
    uint16_t language = 9;
};

// Command line of one command: positional words and --name value options.
struct Arguments {
    std::vector<std::string> words;
    std::map<std::string, std::string> options;
    std::string option(const std::string &name, const std::string &fallback) const;
};

using CommandFunction = std::function<int(Host &, const Arguments &)>;
struct Command {
    std::string name;
    std::string usage;
    CommandFunction run;
};
std::vector<Command> &commands();

// Registers a command at start-up; each command file holds one or more.
struct RegisterCommand {
    RegisterCommand(std::string name, std::string usage, CommandFunction run);
};

// Registers `language` with the module (PElectro) and the conversion
// library in the module table.
void register_with_module(Host &host, uint16_t language);

// A UTF-8 text followed by blanks up to `width` characters (not bytes).
std::string padded(std::string text, size_t width);

// UTF-16 text for printing, as UTF-8.
std::string utf8(std::u16string_view text);
std::u16string utf16(std::string_view text);

} // namespace host
