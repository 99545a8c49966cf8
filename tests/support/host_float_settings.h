// Whether this run of a test program is the one under a VCL host's
// floating-point settings (hostkit/float_settings.h), chosen by
// DOVREL_TEST_FLOAT_SETTINGS=vcl: host_float_settings_environment.cpp then
// sets them before the first test.
#pragma once

#include <cstdlib>
#include <cstring>

namespace dovrel::test {

inline bool vcl_float_settings_run()
{
    const char *chosen = std::getenv("DOVREL_TEST_FLOAT_SETTINGS");
    return chosen != nullptr && std::strcmp(chosen, "vcl") == 0;
}

} // namespace dovrel::test
