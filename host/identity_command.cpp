// dovrel-host identity: the module's identity texts.
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "console.h"
#include "host.h"
#include "identity.h"
#include "json.h"

namespace host {
namespace {

// The parser writes to this variable while it reads the command line, so it must outlive define().
bool as_json = false;

void define(CLI::App &command)
{
    command.add_flag("--json", as_json, "the texts as one JSON object");
}

// With several modules, one part (or JSON object in an array) each.
int identity(Host &host)
{
    std::vector<std::string> objects;
    for (size_t m = 0; m < host.modules.size(); ++m) {
        // identity_texts() reads host.module, which is the first module's exports, so each module
        // needs a host narrowed to it.
        Host one = host.with_module(m);
        JsonObject json;
        // A heading would break the JSON output, so it is printed for plain text only, with a
        // blank line before all but the first.
        if (host.modules.size() > 1 && !as_json)
            print("%s== %s\n", m == 0 ? "" : "\n", host.modules[m]->path().c_str());
        for (const auto &[label, text] : identity_texts(one)) {
            if (as_json)
                json.text(label, text);
            else
                print("%s %s\n", padded(label, 12).c_str(), text.c_str());
        }
        objects.push_back(json.str());
    }
    // One module gives a bare object, two give [{...},{...}].
    if (as_json)
        print("%s\n", objects.size() == 1 ? objects.front().c_str() : json_array(objects).c_str());
    return 0;
}

RegisterCommand command({"identity", "each module's identity texts", false, define, identity,
                         true});

} // namespace
} // namespace host
