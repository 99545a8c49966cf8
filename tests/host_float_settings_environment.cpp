// Runs a whole test program under a VCL host's floating-point settings
// when DOVREL_TEST_FLOAT_SETTINGS is "vcl": the suites must then give the
// same results as under the defaults. The settings are set on the main
// thread, which runs the tests, before the first one.
#include <gtest/gtest.h>

#include "hostkit/float_settings.h"
#include "support/host_float_settings.h"

namespace {

class HostFloatSettings : public ::testing::Environment {
public:
    void SetUp() override { hostkit::set_float_settings(hostkit::vcl_float_settings); }
};

const bool registered = [] {
    if (dovrel::test::vcl_float_settings_run())
        ::testing::AddGlobalTestEnvironment(new HostFloatSettings);
    return true;
}();

} // namespace
