// dovrel-host identity: the module's identity texts.
#include <cstdio>
#include <string>

#include "host.h"

namespace host {
namespace {

std::string short_string(const uint8_t *buffer)
{
    return std::string(reinterpret_cast<const char *>(buffer + 1), buffer[0]);
}

int identity(Host &host, const Arguments &)
{
    uint8_t texts[5][256];
    HOST_EXPORT(host.module, Identity)(texts[0], 255, texts[1], 255, texts[2], 255, texts[3], 255,
                                       texts[4], 255);
    const char *labels[5] = {"description", "author", "version", "web address", "module"};
    for (int i = 0; i < 5; ++i) std::printf("%-12s %s\n", labels[i], short_string(texts[i]).c_str());
    return 0;
}

RegisterCommand command("identity", "the module's identity texts", identity);

} // namespace
} // namespace host
