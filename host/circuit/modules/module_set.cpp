#include "module_set.h"

#include <filesystem>

#include "netlist/expression.h"
#include "hostkit/library.h"
#include "output_folder.h"

namespace circuit {

struct ModuleSet::Loaded {
    std::string stem;
    std::unique_ptr<hostkit::Session> session;
    std::unique_ptr<host::Host> host;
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
    std::error_code ignored;
    return utf8_of(std::filesystem::absolute(host::path_of(path), ignored).parent_path());
}

std::string stem_of(const std::string &path) { return utf8_of(host::path_of(path).stem()); }

} // namespace

ModuleSet::ModuleSet(host::Host &main, const std::string &main_path,
                     const std::string &conversion_path, const std::string &netlist_path)
    : main_(main), main_stem_(stem_of(main_path)), conversion_path_(conversion_path)
{
    for (const std::string &folder :
         {folder_of(netlist_path), folder_of(main_path), folder_of(hostkit::default_module_path())}) {
        bool known = false;
        for (const std::string &other : folders_) known = known || other == folder;
        if (!known) folders_.push_back(folder);
    }
}

ModuleSet::~ModuleSet() = default;

host::Host &ModuleSet::module(const std::string &stem, const std::string &file, Place place)
{
    if (lower_case(stem) == lower_case(main_stem_)) return main_;
    for (const auto &loaded : loaded_)
        if (lower_case(loaded->stem) == lower_case(stem)) return *loaded->host;
    const std::string name = hostkit::library_file(stem);
    std::string searched;
    for (const std::string &folder : folders_) {
        const std::string path = utf8_of(host::path_of(folder) / host::path_of(name));
        searched += (searched.empty() ? "" : ", ") + path;
        std::error_code error;
        if (!std::filesystem::exists(host::path_of(path), error)) continue;
        hostkit::SessionOptions options = hostkit::SessionOptions::unregistered();
        options.module_path = path;
        options.conversion_path = conversion_path_;
        auto loaded = std::make_unique<Loaded>();
        loaded->stem = stem;
        try {
            loaded->session = std::make_unique<hostkit::Session>(options);
        } catch (const hostkit::SessionError &e) {
            throw NetlistError(file, place, "the module " + stem + " cannot be used: " + e.what());
        }
        loaded->session->register_host(main_.language, main_.channel.window());
        loaded->host = std::make_unique<host::Host>(host::Host{loaded->session->module(),
                                                               loaded->session->conversion(),
                                                               main_.channel, main_.language,
                                                               main_.quiet});
        loaded_.push_back(std::move(loaded));
        return *loaded_.back()->host;
    }
    std::string loaded_names = main_stem_;
    for (const auto &loaded : loaded_) loaded_names += ", " + loaded->stem;
    throw NetlistError(file, place,
                       "expected a module's file stem; \"" + stem + "\" is not loaded (loaded: " +
                           loaded_names + ") and " + name + " is not in " + searched +
                           "; --module PATH loads one");
}

} // namespace circuit
