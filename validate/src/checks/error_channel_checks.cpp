// The error channel: every report the validator can provoke is three
// messages in order, with a text that begins with "0101;" and the module's
// file name and fits 46 units; a null reply to the first message makes the
// module write nothing.
#include "host_support.h"
#include "hostkit/module_table.h"
#include "hostkit/utf.h"

namespace validate {
namespace {

// Folds only A to Z, by adding 32, so 'D' (68) matches 'd' (100) while any other character must be
// equal as it stands. An empty prefix matches every text.
bool starts_with_ignoring_case(std::u16string_view text, std::u16string_view prefix)
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    // Must come before the loop, which indexes the text up to the prefix's length.
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i])) return false;
    return true;
}

// Makes the module report each condition that a host can bring about
// without the module's help: a null handle in the module table, calls that
// need the conversion library before it is known, and solver steps in an
// unknown analysis mode. Returns how many calls should have reported.
size_t provoke_reports(Context &context, hostkit::ErrorWindow &window)
{
    const hostkit::ModuleExports &m = context.module();
    const Family &family = context.family();
    size_t reporting_calls = 0;
    // Compares the number of texts before and after the call, so reports already in the window do
    // not count: 3 before and 4 after give 1. None or two end the check, and only a call that
    // passes is added to the total.
    const auto expect_report = [&](const std::string &what, const auto &call) {
        const size_t before = window.texts().size();
        call();
        const size_t made = window.texts().size() - before;
        require(made == 1, what + " made " + std::to_string(made) + " reports, not 1");
        ++reporting_calls;
    };

    hostkit::ModuleTable none;
    none.add(u"other.dll", 0);
    expect_report("PElectro with a null handle in its table",
                  [&] { m.PElectro(nullptr, window.handle(), 9, none.variable()); });
    for (size_t v = 0; v < family.variants.size(); ++v) {
        const auto variant = static_cast<int32_t>(v);
        expect_report("CtlValCompo without the conversion library",
                      [&] { checked_list(context, family.variants[v].default_list(), variant); });
        // Both arrays hold one entry and both indices are 0, which keeps the call in range. Index
        // 1 would end InitParCompo with the range failure instead of a report.
        hostkit::HostArray<dovrel_component> components(
            1, component_of(static_cast<uint16_t>(v), family.variants[v].default_list(), 0));
        hostkit::HostArray<dovrel_element> elements(1);
        uint16_t index = 0, counter = 0;
        expect_report("InitParCompo without the conversion library", [&] {
            m.InitParCompo(0, 0, &index, components.variable(), elements.variable(), 0, &counter, 0,
                           9, nullptr, 0);
        });
    }

    // Has to stay between the two groups of calls. Those above report only while no host is
    // registered, and build_elements below needs InitParCompo to succeed.
    context.register_host(window);
    for (const BuiltElement &built : build_elements(context)) {
        hostkit::HostArray<dovrel_component> components(1, filled<dovrel_component>(0));
        hostkit::HostArray<dovrel_element> elements(1, built.element);
        // The same four doubles serve four array arguments of CalCompo, and the settings are
        // twenty zeros, since the step is expected to report its mode rather than give figures.
        hostkit::HostArray<double> values(4, 1.0), settings(20, 0.0);
        double result = 0;
        uint16_t status = 0;
        dovrel_char messages[64] = {};
        // The modes are the lowest and highest values of the 16-bit argument and the first one
        // after DOVREL_MODE_STATUS_ONLY.
        for (const uint16_t mode : {uint16_t{0}, uint16_t{DOVREL_MODE_STATUS_ONLY + 1}, uint16_t{65535}})
            expect_report("CalCompo in analysis mode " + std::to_string(mode), [&] {
                m.CalCompo(mode, components.variable(), elements.variable(), 9, 0, 0,
                           values.variable(), values.variable(), &result, values.variable(), 0,
                           values.variable(), 0, 0, 0, 1e-3, 0, messages, 60, 0, &status,
                           settings.variable());
            });
    }
    // One call for the table, two for each variant before registration and three for each after
    // it: a family of two variants gives 1 + 4 + 6 = 11.
    return reporting_calls;
}

RegisterCheck reports("error-channel.reports",
                      "each report: WM_USER + 5, + 4, + 6 in order, a text that begins with "
                      "\"0101;\" and the module's file name and fits 46 units",
                      [](Context &context) {
                          hostkit::ErrorWindow window;
                          // Runs outside expect_report, so the number of reports a null table
                          // causes is left open, but whatever arrives is still held to the rules
                          // below.
                          context.module().PElectro(nullptr, window.handle(), 9, nullptr);
                          provoke_reports(context, window);
                          require(window.faults().empty(), faults_of(window));
                          // For a module file named Sample.dll the prefix is "0101;Sample.dll;",
                          // and a report that begins with "0101;SAMPLE.DLL;" passes too, as case
                          // is ignored.
                          const std::u16string prefix =
                              u"0101;" + hostkit::utf16(context.module_file_name()) + u";";
                          for (const std::u16string &text : window.texts())
                              require(starts_with_ignoring_case(text, prefix),
                                      "the report " + quoted(text) + " does not begin with " +
                                          quoted(prefix));
                          // Covers every message the window kept, not just those that led to a
                          // text. It tests which messages came, not their order.
                          for (const hostkit::ChannelMessage &message : window.messages())
                              require(message.message == DOVREL_WM_ERROR_BUFFER ||
                                          message.message == DOVREL_WM_ERROR_TEXT ||
                                          message.message == DOVREL_WM_ERROR_DONE,
                                      "the window got the message " + std::to_string(message.message));
                      });

RegisterCheck null_reply("error-channel.null-reply",
                         "a null reply to WM_USER + 5 makes the module write nothing, and the "
                         "next report arrives whole",
                         [](Context &context) {
                             hostkit::ErrorWindow window;
                             // Set before the first call, so that both provoking calls below meet
                             // the null reply.
                             window.set_null_reply(true);
                             const hostkit::ModuleExports &m = context.module();
                             context.family();
                             hostkit::ModuleTable none;
                             none.add(u"other.dll", 0);
                             m.PElectro(nullptr, window.handle(), 9, none.variable());
                             // A second way to a report: no host is registered in this check, so
                             // CtlValCompo lacks the conversion library. Registering one earlier
                             // would leave only the PElectro case tested.
                             checked_list(context, context.family().variants[0].default_list(), 0);
                             require(window.faults().empty(), faults_of(window));
                             require(window.texts().empty(), "a report arrived after a null reply");
                             window.set_null_reply(false);
                             // Repeats the first PElectro call with replies restored. Since the
                             // window held no text before it, a count of exactly 1 also shows that
                             // neither suppressed report was delivered late.
                             m.PElectro(nullptr, window.handle(), 9, none.variable());
                             require(window.texts().size() == 1, "the report after the null replies did not arrive whole");
                             // Checked a second time because the faults tested above cover only
                             // the null-reply phase, not this last report.
                             require(window.faults().empty(), faults_of(window));
                         });

} // namespace
} // namespace validate
