// The error channel: every report the validator can provoke is three
// messages in order, with a text that begins with "0101;" and the module's
// file name and fits 46 units; a null reply to the first message makes the
// module write nothing.
#include "host_support.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include "hostkit/failure.h"
#include "hostkit/lock_probe.h"
#include "hostkit/module_table.h"
#include "hostkit/utf.h"

namespace validate {
namespace {

// Provokes error reports from the module and judges what reaches an ErrorWindow, which keeps the
// texts, messages and faults that the checks read afterwards. The first check wants well-formed
// reports, the second none while the window answers null, and the third wants an exception raised
// inside the window to pass through the module. Order matters: some reports arise only while no
// host is registered, so provoke_reports makes those calls before register_host, and the
// null-reply check registers none. The exception check registers a window for each trial and then
// a fresh one, to see that the module still reports.
bool starts_with_ignoring_case(std::u16string_view text, std::u16string_view prefix)
{
    // Folds A to Z only, so 'A' (65) becomes 'a' (97). Other letters must match exactly.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    // Must precede the loop, which indexes the text by the prefix's length.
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
    const auto expect_report = [&](const std::string &what, const auto &call) {
        // Counts the growth during this one call, because the window keeps the texts of earlier
        // calls too.
        const size_t before = window.texts().size();
        call();
        const size_t made = window.texts().size() - before;
        require(made == 1, what + " made " + std::to_string(made) + " reports, not 1");
        ++reporting_calls;
    };

    hostkit::ModuleTable none;
    none.add(u"other.dll", 0);
    // Goes first because it hands the module the window's handle. InitParCompo below is not given
    // that handle, yet its report is counted in the same window.
    expect_report("PElectro with a null handle in its table",
                  [&] { m.PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, none.variable()); });
    // Must run before register_host below; once the module knows the host's conversion library,
    // these calls have no cause to report.
    for (size_t v = 0; v < family.variants.size(); ++v) {
        const auto variant = static_cast<int32_t>(v);
        expect_report("CtlValCompo without the conversion library",
                      [&] { checked_list(context, family.variants[v].default_list(), variant); });
        hostkit::HostArray<dovrel_component> components(
            1, component_of(static_cast<uint16_t>(v), family.variants[v].default_list(), 0));
        hostkit::HostArray<dovrel_element> elements(1);
        // Made anew for each variant, since InitParCompo gets their addresses and should start
        // from 0 each time.
        uint16_t index = 0, counter = 0;
        expect_report("InitParCompo without the conversion library", [&] {
            m.InitParCompo(0, 0, &index, components.variable(), elements.variable(), 0, &counter, 0,
                           DOVREL_LANGUAGE_ENGLISH, nullptr, 0);
        });
    }

    // From here the missing library is no longer a cause for a report, so the steps below can fail
    // for their mode alone.
    context.register_host(window);
    for (const BuiltElement &built : build_elements(context)) {
        hostkit::HostArray<dovrel_component> components(1, filled<dovrel_component>(0));
        hostkit::HostArray<dovrel_element> elements(1, built.element);
        // Plain filler for the step's array arguments; what is checked is the report, not a
        // computed current.
        hostkit::HostArray<double> values(4, 1.0), settings(20, 0.0);
        double result = 0;
        uint16_t status = 0;
        dovrel_char messages[64] = {};
        // One value below the known modes, one just past DOVREL_MODE_STATUS_ONLY, and the largest
        // that 16 bits hold.
        for (const uint16_t mode : {uint16_t{0}, uint16_t{DOVREL_MODE_STATUS_ONLY + 1}, uint16_t{65535}})
            expect_report("CalCompo in analysis mode " + std::to_string(mode), [&] {
                m.CalCompo(mode, components.variable(), elements.variable(), DOVREL_LANGUAGE_ENGLISH, 0, 0,
                           values.variable(), values.variable(), &result, values.variable(), 0,
                           values.variable(), 0, 0, 0, 1e-3, 0, messages, 60, 0, &status,
                           settings.variable());
            });
    }
    // One call for the table, two for each variant and three for each built element: two variants
    // with two elements give 1 + 4 + 6 = 11.
    return reporting_calls;
}

void check_reports(Context &context)
{
    hostkit::ErrorWindow window;
    // A null table instead of a table with a null handle. It stays outside expect_report, so no
    // number of reports is demanded, but any text it causes is still examined below.
    context.module().PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, nullptr);
    provoke_reports(context, window);
    // The order of the messages and the length of the text are not tested further down; they rest
    // on the faults that the window recorded.
    require(window.faults().empty(), faults_of(window));
    // The closing semicolon makes the name end there: for a module abc.dll the prefix is
    // "0101;abc.dll;", which a report naming abc.dll2 does not match.
    const std::u16string prefix =
        u"0101;" + hostkit::utf16(context.module_file_name()) + u";";
    // Case is ignored because Windows file names do not depend on it.
    for (const std::u16string &text : window.texts())
        require(starts_with_ignoring_case(text, prefix),
                "the report " + quoted(text) + " does not begin with " +
                    quoted(prefix));
    for (const hostkit::ChannelMessage &message : window.messages())
        require(message.message == DOVREL_WM_ERROR_BUFFER ||
                    message.message == DOVREL_WM_ERROR_TEXT ||
                    message.message == DOVREL_WM_ERROR_DONE,
                "the window got the message " + std::to_string(message.message));
}
RegisterCheck reports_check(Area::error_channel, "reports", check_reports,
                            "each report: WM_USER + 5, + 4, + 6 in order, a text that begins with "
                            "\"0101;\" and the module's file name and fits 46 units");

void check_null_reply(Context &context)
{
    hostkit::ErrorWindow window;
    // Set before the first call into the module, so that both provoked reports below meet the null
    // reply.
    window.set_null_reply(true);
    const hostkit::ModuleExports &m = context.module();
    context.family();
    hostkit::ModuleTable none;
    none.add(u"other.dll", 0);
    m.PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, none.variable());
    // A second cause of a report, which needs the host to be still unregistered.
    checked_list(context, context.family().variants[0].default_list(), 0);
    require(window.faults().empty(), faults_of(window));
    require(window.texts().empty(), "a report arrived after a null reply");
    window.set_null_reply(false);
    m.PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, none.variable());
    // The window has kept no text so far, so a size of 1 means exactly the report of the repeated
    // PElectro.
    require(window.texts().size() == 1, "the report after the null replies did not arrive whole");
    require(window.faults().empty(), faults_of(window));
}
RegisterCheck null_reply_check(Area::error_channel, "null-reply", check_null_reply,
                               "a null reply to WM_USER + 5 makes the module write nothing, and the "
                               "next report arrives whole");

// What the host throws from its window, to be caught as thrown.
struct HostException {
    // Tells the object that was raised, with serial 7, from another of the same type.
    int serial;
};

// The host's own exceptions, raised from its window at the report's
// text, must come back out of the module's call unchanged, with the lock
// free: a module may not swallow what it did not raise. Natively that is
// a C++ exception; on Windows a structured exception and a C++ exception
// of another compiler's run-time.
struct Raised {
    std::string kind;
    // Run from within the window's message handler, while the module is still in the middle of its
    // report.
    std::function<void()> raise;
    // Runs `call` and says what came back ("" when it was the raised one).
    std::function<std::string(const std::function<void()> &)> catch_it;
};

std::vector<Raised> host_exceptions()
{
    std::vector<Raised> all;
#ifdef _WIN32
    // 0xE06D7363 is the code under which the Visual C++ run-time raises its exceptions; the other
    // code stands for a plain structured exception.
    for (const uint32_t code : {0xE0D0C0DEu, 0xE06D7363u}) {
        all.push_back({code == 0xE06D7363u ? "a C++ exception of another run-time (0xE06D7363)"
                                            : "a structured exception 0xE0D0C0DE",
                       [code] {
                           // The parameters of a thrown object as that run-time
                           // raises it; nothing reads them here.
                           const ULONG_PTR arguments[4] = {0x19930520, 0, 0, 0};
                           // Noncontinuable, so no handler may resume after the raise as if
                           // nothing had happened. Only the C++ code carries arguments.
                           RaiseException(code, EXCEPTION_NONCONTINUABLE, code == 0xE06D7363u ? 4 : 0,
                                          code == 0xE06D7363u ? arguments : nullptr);
                       },
                       [code](const std::function<void()> &call) -> std::string {
                           // Holds no value when the call returned normally, otherwise the code
                           // that ended it.
                           const std::optional<uint32_t> got = hostkit::failure_of(call);
                           if (!got) return "the call returned normally: the module swallowed it";
                           if (*got == code) return "";
                           char text[64];
                           std::snprintf(text, sizeof text, "the exception 0x%08X came back instead", *got);
                           return text;
                       }});
    }
#else
    all.push_back({"a C++ exception", [] { throw HostException{7}; },
                   [](const std::function<void()> &call) -> std::string {
                       try {
                           call();
                       } catch (const HostException &thrown) {
                           // This handler has to stand before the catch-all, which would otherwise
                           // take the host's own exception too.
                           return thrown.serial == 7 ? "" : "another object of its type came back";
                       } catch (...) {
                           return "another exception came back";
                       }
                       return "the call returned normally: the module swallowed it";
                   }});
#endif
    return all;
}

void check_host_exception(Context &context)
{
    const hostkit::ModuleExports &m = context.module();
    context.registered_window();
    const std::vector<BuiltElement> built = build_elements(context);
    // The arrays live outside the calls that raise: on Windows such an exception can unwind frames
    // without running their destructors.
    hostkit::HostArray<dovrel_component> components(1, filled<dovrel_component>(0));
    hostkit::HostArray<dovrel_element> elements(1, built.front().element);
    hostkit::HostArray<double> values(4, 1.0), settings(20, 0.0);
    double result = 0;
    uint16_t status = 0;
    dovrel_char messages[64] = {};
    hostkit::ModuleTable none;
    none.add(u"other.dll", 0);
    using Call = std::function<void(const hostkit::ErrorWindow &)>;
    // PElectro gets the window as an argument. CalCompo takes none and reports to the registered
    // host, so the window must be registered before either call runs.
    const std::vector<std::pair<std::string, Call>> calls = {
        {"PElectro with a null handle in its table",
         [&](const hostkit::ErrorWindow &window) { m.PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, none.variable()); }},
        {"CalCompo in analysis mode 0", [&](const hostkit::ErrorWindow &) {
             m.CalCompo(0, components.variable(), elements.variable(), DOVREL_LANGUAGE_ENGLISH, 0, 0, values.variable(),
                        values.variable(), &result, values.variable(), 0, values.variable(), 0, 0, 0,
                        1e-3, 0, messages, 60, 0, &status, settings.variable());
         }}};
    for (const Raised &raised : host_exceptions()) {
        for (const auto &entry : calls) {
            const std::string &name = entry.first;
            const Call &call = entry.second;
            hostkit::ErrorWindow window;
            window.on_message([&](uint32_t message) {
                // The text is the middle one of the three messages, so the exception cuts the
                // report short after the buffer was asked for and before the closing message.
                if (message == DOVREL_WM_ERROR_TEXT) raised.raise();
            });
            context.register_host(window);
            const std::string got = raised.catch_it([&] { call(window); });
            const std::string where = raised.kind + " raised at the report of " + name;
            // An empty string means that the raised exception itself came back; anything else says
            // what happened instead.
            require(got.empty(), where + ": " + got);
            // Tested before the module is called again, so that a lock left held is put down to
            // this exception and this call.
            require(hostkit::lock_is_free(m.GetCompo),
                    where + ": the module's lock was still held 5 s after it came back");
            // The next report, to a window that raises nothing, arrives
            // whole.
            hostkit::ErrorWindow next;
            // Without this, CalCompo would report to the first window again, whose handler would
            // raise once more.
            context.register_host(next);
            call(next);
            require(next.texts().size() == 1 && next.faults().empty(),
                    where + ": the next report did not arrive whole");
        }
    }
}
RegisterCheck host_exception_check(Area::error_channel, "host-exception", check_host_exception,
                                   "an exception that the host raises in its window during a report comes back out of the "
                                   "module's call unchanged, with the lock free");

} // namespace
} // namespace validate
