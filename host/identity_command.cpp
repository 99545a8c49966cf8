// dovrel-host identity: the module's identity texts.
#include <cstdio>

#include "host.h"
#include "identity.h"

namespace host {
namespace {

int identity(Host &host)
{
    for (const auto &[label, text] : identity_texts(host))
        std::printf("%-12s %s\n", label, text.c_str());
    return 0;
}

RegisterCommand command({"identity", "the module's identity texts", false, [](CLI::App &) {},
                         identity});

} // namespace
} // namespace host
