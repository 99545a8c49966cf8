// Floating-point settings: every operation gives the same result under a
// VCL application's settings (invalid operation, division by zero and
// overflow unmasked) as under the defaults. A trap crashes the check.
#include <cstdio>

#include "hostkit/float_settings.h"
#include "operations.h"

namespace validate {
namespace {

void check_vcl(Context &context)
{
    hostkit::ErrorWindow &window = context.registered_window();
    std::vector<Operation> ops = family_operations(context, window, DOVREL_LANGUAGE_ENGLISH);
    for (Operation &op : hostile_value_operations(context, DOVREL_LANGUAGE_ENGLISH)) ops.push_back(std::move(op));
    std::vector<std::string> expected;
    for (const Operation &op : ops) expected.push_back(op.run());
    std::vector<std::string> under_vcl;
    {
        const hostkit::FloatSettingsScope scope(hostkit::vcl_float_settings);
        for (const Operation &op : ops) under_vcl.push_back(op.run());
        const hostkit::FloatSettings after = hostkit::FloatSettings::now();
        char text[120];
        std::snprintf(text, sizeof text, "the settings changed to SSE 0x%04X, x87 0x%04X",
                      after.mxcsr & ~hostkit::FloatSettings::sticky_flags, after.x87_control);
        require(after.same_controls(hostkit::vcl_float_settings), text);
    }
    for (size_t i = 0; i < ops.size(); ++i)
        require(under_vcl[i] == expected[i], ops[i].name + " gives another result");
}
RegisterCheck vcl_check(Area::floating_point, "vcl-settings", check_vcl,
                        "the same results under a VCL application's settings (SSE 0x1900, x87 0x1332)");

} // namespace
} // namespace validate
