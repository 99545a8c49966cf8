// The lock and language notes of DOVREL_EXPORT_NOTES against what the
// module does: every export, called while another thread holds the
// module-wide lock, waits for it exactly when its note says it takes it
// (seen by the host kit's lock probe), and a call in Japanese leaves
// Japanese as the current language exactly when its note says it stores
// the language.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dovrel/dovrel.h"
#include "hostkit/lock_probe.h"
#include "support/host_fixture.h"

namespace {

using namespace dovrel::test;
using namespace std::chrono_literals;

struct Noted {
    std::string name;
    dovrel_lock_note lock;
    dovrel_language_note language;
};

const std::vector<Noted> &notes()
{
#define NOTED(name, lock, language) Noted{#name, lock, language},
    static const std::vector<Noted> all = {DOVREL_EXPORT_NOTES(NOTED)};
#undef NOTED
    return all;
}

// The pictures that the calls make, released once no call runs.
class Pictures {
public:
    void keep(dovrel_bitmap bitmap)
    {
        std::lock_guard guard(mutex_);
        kept_.push_back(bitmap);
    }
    ~Pictures()
    {
        for (dovrel_bitmap &bitmap : kept_) SupImage(&bitmap);
    }

private:
    std::mutex mutex_;
    std::vector<dovrel_bitmap> kept_;
};

// The records of one call, its own, so that calls that run at once share
// nothing: a variable capacitor's component and a polarized capacitor's
// solver element, with the arrays of a solver step.
struct Records {
    HostArray<dovrel_component> components{
        1, make_component(DOVREL_VARIANT_VARIABLE, {u"10µ", u"0", u"E24", u"50"})};
    HostArray<dovrel_element> elements{1, [] {
                                           dovrel_element element{};
                                           element.ElemKind = DOVREL_KIND_POLARIZED;
                                           element.ElemValues[DOVREL_VALUE_CAPACITANCE] = 1e-6;
                                           element.ElemValues[DOVREL_VALUE_MAX_VOLTAGE] = 50.0;
                                           return element;
                                       }()};
    HostArray<double> currents{4, 0.0}, saved{4, 0.0}, voltages{4, 1.0}, previous{4, 0.0};
    HostArray<double> settings{DOVREL_SETTINGS_RESISTANCE_ENTRY + 1, 0.0};
    std::u16string text = std::u16string(200, u'\0');
    std::u16string messages = std::u16string(200, u'\0');
    dovrel_op_values op_values{};
    dovrel_control control{};
    double result = 0, first = 0, second = 0;
    uint8_t end = 0;
    uint16_t status = 0, element_index = 0, counter = 0;
};

// A call of each export, with sound arguments, in `language` where it
// takes one.
using Call = std::function<void(uint16_t language)>;

std::map<std::string, Call> calls_of_every_export(const ErrorWindow &window, Pictures &pictures)
{
    std::map<std::string, Call> calls;
    const auto add = [&calls](const char *name, std::function<void(Records &, uint16_t)> call) {
        calls[name] = [records = std::make_shared<Records>(), call](uint16_t language) {
            call(*records, language);
        };
    };
    add("PElectro", [&window](Records &, uint16_t language) { register_host(window, language); });
    add("Identity", [](Records &, uint16_t) {
        uint8_t texts[5][64];
        Identity(texts[0], 63, texts[1], 63, texts[2], 63, texts[3], 63, texts[4], 63);
    });
    add("GetCompo", [](Records &r, uint16_t language) { GetCompo(r.text.data(), 199, language, 0); });
    add("GetValCompo",
        [](Records &r, uint16_t language) { GetValCompo(r.text.data(), 199, 1, language); });
    add("GetTypOp", [](Records &, uint16_t) { GetTypOp(); });
    add("RInCompo", [](Records &, uint16_t) { RInCompo(0, 0, 0, 0); });
    add("CtlValCompo", [](Records &r, uint16_t language) {
        const std::u16string list = u"10µ;0;E24;";
        list.copy(r.text.data(), list.size());
        r.text[list.size()] = 0;
        CtlValCompo(r.text.data(), 199, 1, language);
    });
    add("ImagCompo", [&pictures](Records &, uint16_t) {
        dovrel_bitmap bitmap = nullptr;
        ImagCompo(0, &bitmap, 0);
        pictures.keep(bitmap);
    });
    add("DonneCompo", [&pictures](Records &r, uint16_t) {
        dovrel_bitmap bitmap = nullptr;
        DonneCompo(&bitmap, &r.components[0], 1);
        pictures.keep(bitmap);
    });
    add("SupImage", [](Records &, uint16_t) {
        dovrel_bitmap none = nullptr;
        SupImage(&none);
    });
    add("PointCompo", [](Records &r, uint16_t) { PointCompo(&r.components[0]); });
    add("MakeCompo", [](Records &r, uint16_t language) {
        MakeCompo(0, 0, r.components.variable(), 0, 0, 0, language);
    });
    add("ChangeCompo", [](Records &r, uint16_t language) {
        ChangeCompo(0, 0, 0, r.components.variable(), 0, 0, language);
    });
    add("NumChgCompo",
        [](Records &r, uint16_t) { NumChgCompo(0, 0, 0, r.components.variable(), 0, 0); });
    add("PrintCompo", [](Records &r, uint16_t language) {
        PrintCompo(0, r.text.data(), 199, 0, language, 0, &r.first, &r.second, &r.end);
    });
    add("TypeCompoVisual",
        [](Records &r, uint16_t) { TypeCompoVisual(&r.components[0], &r.control, 0); });
    add("InitParCompo", [](Records &r, uint16_t language) {
        HostArray<dovrel_element> built(1);
        r.element_index = 0;
        InitParCompo(0, 0, &r.element_index, r.components.variable(), built.variable(), 0,
                     &r.counter, 0, language, nullptr, 0);
    });
    add("CalCompo", [](Records &r, uint16_t language) {
        CalCompo(DOVREL_MODE_TRANSIENT, r.components.variable(), r.elements.variable(), language,
                 0, 0, r.currents.variable(), r.saved.variable(), &r.result, r.voltages.variable(),
                 0, r.previous.variable(), 0, 0, 0, 1e-3, 0, r.messages.data(), 199, 0, &r.status,
                 r.settings.variable());
    });
    add("CalOpera", [](Records &r, uint16_t language) {
        CalOpera(0, r.elements.variable(), 0, 0, language, 0, 0, 0, &r.op_values);
    });
    return calls;
}

TEST(ExportNotes, EveryExportWaitsForTheLockExactlyWhenItsNoteSaysItTakesIt)
{
    ErrorWindow window;
    register_host(window);
    Pictures pictures;
    const std::map<std::string, Call> calls = calls_of_every_export(window, pictures);

    // One probe per export, its thread started before the lock is held.
    std::vector<std::unique_ptr<hostkit::LockProbe>> probes;
    for (const Noted &noted : notes()) {
        ASSERT_EQ(calls.count(noted.name), 1u) << "no call of " << noted.name;
        probes.push_back(std::make_unique<hostkit::LockProbe>(
            [call = calls.at(noted.name)] { call(DOVREL_LANGUAGE_ENGLISH); }));
    }

    // While the registration below reports its error, it holds the lock.
    std::vector<bool> through_under_lock(probes.size());
    window.on_message([&](uint32_t message) {
        if (message != DOVREL_WM_ERROR_TEXT) return;
        for (auto &probe : probes) probe->start();
        // Those that take no lock get through at once; give them ample
        // time, then the others a moment more to show that they wait.
        for (size_t i = 0; i < probes.size(); ++i)
            if (notes()[i].lock == DOVREL_TAKES_NO_LOCK) probes[i]->returned_within(5s);
        std::this_thread::sleep_for(300ms);
        for (size_t i = 0; i < probes.size(); ++i)
            through_under_lock[i] = probes[i]->returned_within(0ms);
    });
    ModuleTable table;
    table.add(u"x.dll", 0); // a null handle: an error report under the lock
    PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
    window.on_message(nullptr);

    for (size_t i = 0; i < probes.size(); ++i) {
        EXPECT_EQ(through_under_lock[i], notes()[i].lock == DOVREL_TAKES_NO_LOCK) << notes()[i].name;
        EXPECT_TRUE(probes[i]->returned_within(5s)) << notes()[i].name << " never returned";
    }
    register_host(window);
}

TEST(ExportNotes, EveryExportStoresTheLanguageExactlyWhenItsNoteSaysSo)
{
    ErrorWindow window;
    Pictures pictures;
    const std::map<std::string, Call> calls = calls_of_every_export(window, pictures);
    for (const Noted &noted : notes()) {
        ASSERT_EQ(calls.count(noted.name), 1u) << "no call of " << noted.name;
        register_host(window, DOVREL_LANGUAGE_ENGLISH);
        calls.at(noted.name)(DOVREL_LANGUAGE_JAPANESE);
        const bool stores = noted.language == DOVREL_STORES_LANGUAGE ||
                            noted.language == DOVREL_STORES_LANGUAGE_AFTER_CHECKS;
        EXPECT_EQ(current_language_unit(), stores ? u"Fの" : u"F") << noted.name;
        EXPECT_TRUE(window.texts().empty()) << noted.name << " reported an error";
        window.clear();
    }
    register_host(window);
}

} // namespace
