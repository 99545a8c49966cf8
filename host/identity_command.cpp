// dovrel-host identity: the module's identity texts.
#include <CLI/CLI.hpp>

#include "console.h"
#include "host.h"
#include "identity.h"
#include "json.h"

namespace host {
namespace {

bool as_json = false;

void define(CLI::App &command)
{
    command.add_flag("--json", as_json, "the texts as one JSON object");
}

int identity(Host &host)
{
    JsonObject json;
    for (const auto &[label, text] : identity_texts(host)) {
        if (as_json)
            json.text(label, text);
        else
            print("%-12s %s\n", label, text.c_str());
    }
    if (as_json) print("%s\n", json.str().c_str());
    return 0;
}

RegisterCommand command({"identity", "the module's identity texts", false, define, identity});

} // namespace
} // namespace host
