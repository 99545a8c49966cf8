/*
 * Hands out a host for a module's file stem, loading the module when it is first asked for. The
 * constructor enters the command line's modules and fixes the list of folders to search. A lookup
 * goes through the entries already held, then through the folders in order, and a module loaded
 * that way joins the entries, so the next request for it finds it there.
 */
#include "module_set.h"

#include <filesystem>

#include "hostkit/library.h"
#include "netlist/expression.h"
#include "output_folder.h"

namespace circuit {

// A module of the command line (no session of its own) or one loaded here.
struct ModuleSet::Loaded {
    std::string stem;
    // Members are destroyed in reverse order, which matters here: host holds a plain pointer to
    // module, and module was built on the session's library, so the session must go last. Keep
    // this order.
    std::unique_ptr<hostkit::Session> session;
    std::unique_ptr<host::LoadedModule> module;
    host::Host host;
};

namespace {

std::string utf8_of(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The folder of a file, whole: a library loader searches its own places
// for a relative name.
std::string folder_of(const std::string &path)
{
    // With an error code absolute() does not throw; on failure it returns an empty path, and the
    // folder becomes an empty string.
    std::error_code ignored;
    return utf8_of(std::filesystem::absolute(host::path_of(path), ignored).parent_path());
}

std::string stem_of(const std::string &path) { return utf8_of(host::path_of(path).stem()); }

} // namespace

ModuleSet::ModuleSet(const host::Host &command, const std::string &netlist_path) : command_(command)
{
    for (size_t i = 0; i < command.modules.size(); ++i)
        loaded_.push_back(std::make_unique<Loaded>(
            Loaded{stem_of(command.modules[i]->path()), nullptr, nullptr, command.with_module(i)}));
    // The order is the search order: the netlist's folder, that of the command line's first
    // module, then the default module's.
    std::vector<std::string> folders{folder_of(netlist_path)};
    if (!command.modules.empty()) folders.push_back(folder_of(command.modules.front()->path()));
    folders.push_back(folder_of(hostkit::default_module_path()));
    for (const std::string &folder : folders) {
        bool known = false;
        // Folders are compared as text, so two spellings of one folder both stay in the list.
        for (const std::string &other : folders_) known = known || other == folder;
        if (!known) folders_.push_back(folder);
    }
}

// Defined here because destroying the entries needs the complete Loaded, which the header does not
// have.
ModuleSet::~ModuleSet() = default;

host::Host &ModuleSet::module(const std::string &stem, const std::string &file, Place place)
{
    // Case is ignored among loaded modules, but the file name below is built from the stem as
    // typed, so there the file system decides.
    for (const auto &loaded : loaded_)
        if (lower_case(loaded->stem) == lower_case(stem)) return loaded->host;
    const std::string name = hostkit::library_file(stem);
    std::string searched;
    for (const std::string &folder : folders_) {
        const std::string path = utf8_of(host::path_of(folder) / host::path_of(name));
        searched += (searched.empty() ? "" : ", ") + path;
        std::error_code error;
        // A path that cannot be examined counts as absent, and the search goes on.
        if (!std::filesystem::exists(host::path_of(path), error)) continue;
        hostkit::SessionOptions options = hostkit::SessionOptions::unregistered();
        options.module_path = path;
        options.conversion_path = command_.conversion_path;
        std::unique_ptr<hostkit::Session> session;
        // The first file that exists decides: if its session fails, the error ends the lookup and
        // later folders are not tried.
        try {
            session = std::make_unique<hostkit::Session>(options);
        } catch (const hostkit::SessionError &e) {
            throw NetlistError(file, place, "the module " + stem + " cannot be used: " + e.what());
        }
        session->register_host(command_.language, command_.channel.window());
        auto module = std::make_unique<host::LoadedModule>(path, session->module(), command_.language);
        host::Host one{session->module(), session->conversion(), command_.channel,
                       command_.language, command_.quiet,     {module.get()}};
        one.conversion_path = command_.conversion_path;
        // Moving the unique_ptr leaves the module at its address, so the pointer in the host stays
        // good. Entries are held by pointer as well, so references returned earlier survive the
        // growth of loaded_.
        loaded_.push_back(std::make_unique<Loaded>(
            Loaded{stem, std::move(session), std::move(module), std::move(one)}));
        return loaded_.back()->host;
    }
    std::string names;
    for (const auto &loaded : loaded_) names += (names.empty() ? "" : ", ") + loaded->stem;
    throw NetlistError(file, place,
                       "expected a module's file stem; \"" + stem + "\" is not loaded (loaded: " +
                           names + ") and " + name + " is not in " + searched +
                           "; --module PATH loads one");
}

} // namespace circuit
