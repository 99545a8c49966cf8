// dovrel-host simulate: a polarized capacitor charged from a voltage
// source through a resistor, driven through the module as a solver would:
// the values are checked (CtlValCompo), the element built (InitParCompo),
// and at every step the module gives the current (CalCompo, transient
// mode) and checks for destruction (CalCompo, checking mode). The run
// stops at the first destruction text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host.h"

namespace host {
namespace {

// A host dynamic array: reference count and count in the 12 bytes before
// element 0, as the module expects them.
template <class T>
class DynamicArray {
public:
    explicit DynamicArray(size_t count) : storage_(16 + count * sizeof(T))
    {
        const int32_t references = 1;
        const int64_t stored = static_cast<int64_t>(count);
        std::memcpy(storage_.data() + 4, &references, 4);
        std::memcpy(storage_.data() + 8, &stored, 8);
        element0_ = reinterpret_cast<T *>(storage_.data() + 16);
    }
    T **variable() { return &element0_; }
    T &operator[](size_t i) { return element0_[i]; }

private:
    std::vector<unsigned char> storage_;
    T *element0_;
};

constexpr uint16_t polarized = 1;
constexpr int32_t list_capacity = 300;
constexpr int32_t message_capacity = 1000;
constexpr uint16_t mode_transient = 2;
constexpr uint16_t mode_checking = 5;
constexpr size_t settings_entries = 20;

struct Circuit {
    double source;     // V
    double resistance; // ohm
};

struct Point {
    double time;    // s
    double voltage; // V
    double current; // A, as the module computed it
};

struct Transient {
    std::vector<Point> points;
    std::u16string destruction; // the first destruction text; empty if none
};

// The capacitor's voltage after one step of length h from vp, by backward
// Euler: (Vs - V) / R = C (V - Vp) / h.
double solve_step(const Circuit &circuit, double capacitance, double h, double vp)
{
    const double rc = circuit.resistance * capacitance;
    return (h * circuit.source + rc * vp) / (h + rc);
}

// The defaults of the polarized capacitor's descriptors: the text after
// the two type letters in every descriptor's second field.
std::vector<std::u16string> descriptor_defaults(Host &host)
{
    char16_t buffer[list_capacity + 1] = {};
    HOST_EXPORT(host.module, GetValCompo)(buffer, list_capacity, polarized, host.language);
    std::vector<std::u16string> fields;
    std::u16string field;
    for (const char16_t *p = buffer; *p != u'\0'; ++p) {
        if (*p == u';') {
            fields.push_back(field);
            field.clear();
        } else {
            field += *p;
        }
    }
    std::vector<std::u16string> defaults;
    for (size_t i = 1; i < fields.size(); i += 3)
        defaults.push_back(fields[i].size() >= 2 ? fields[i].substr(2) : u"");
    return defaults;
}

// The items of a value list.
std::vector<std::u16string> items_of(const char16_t *list)
{
    std::vector<std::u16string> items;
    std::u16string item;
    for (const char16_t *p = list; *p != u'\0'; ++p) {
        if (*p == u';') {
            items.push_back(item);
            item.clear();
        } else {
            item += *p;
        }
    }
    return items;
}

// The name that the host shows: the prefix that MakeCompo wrote, then
// the component number.
std::u16string display_name(const dovrel_component &component)
{
    std::u16string name;
    for (uint16_t unit : component.NamePrefix) {
        if (unit == 0) break;
        name += static_cast<char16_t>(unit);
    }
    return name + utf16(std::to_string(component.CompoNumber));
}

double number_option(const Arguments &arguments, const char *name, double fallback)
{
    const std::string text = arguments.option(name, "");
    if (text.empty()) return fallback;
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') {
        std::fprintf(stderr, "simulate: --%s needs a number, not \"%s\"\n", name, text.c_str());
        std::exit(2);
    }
    return value;
}

int simulate(Host &host, const Arguments &arguments)
{
    const size_t reports_at_start = host.channel.reports().size();
    auto reported = [&] { return host.channel.reports().size() != reports_at_start; };

    // The value list from the options, the descriptors' defaults for the
    // rest, checked and normalised by the module.
    std::vector<std::u16string> defaults = descriptor_defaults(host);
    defaults.resize(3);
    const std::u16string wanted = utf16(arguments.option("capacitance", utf8(defaults[0]))) + u";" +
                                  utf16(arguments.option("max-voltage", utf8(defaults[1]))) + u";" +
                                  utf16(arguments.option("series", utf8(defaults[2]))) + u";";
    std::vector<char16_t> list(list_capacity + 1, u'\0');
    wanted.copy(list.data(), std::min<size_t>(wanted.size(), list_capacity));
    HOST_EXPORT(host.module, CtlValCompo)(list.data(), list_capacity, polarized, host.language);
    if (reported()) return 1;
    const std::vector<std::u16string> items = items_of(list.data());

    // The placed capacitor, Cap1, with the items in its parameter slots.
    DynamicArray<dovrel_component> components(1);
    dovrel_component &component = components[0];
    std::memset(&component, 0, sizeof component);
    component.CompoTag = 0x0C0A0001u;
    component.CompoVariant = polarized;
    component.CompoNumber = 1;
    for (size_t k = 0; k < items.size() && k < DOVREL_PARAM_SLOTS; ++k) {
        if (items[k].size() > DOVREL_PARAM_SLOT_UNITS)
            std::fprintf(stderr, "simulate: value \"%s\" cut to %d characters\n",
                         utf8(items[k]).c_str(), DOVREL_PARAM_SLOT_UNITS);
        items[k].copy(reinterpret_cast<char16_t *>(component.ParamTexts[k]),
                      std::min<size_t>(items[k].size(), DOVREL_PARAM_SLOT_UNITS));
    }
    HOST_EXPORT(host.module, MakeCompo)(0, 0, components.variable(), 0, 0, 0, host.language);

    // Its solver element.
    DynamicArray<dovrel_element> elements(1);
    std::memset(&elements[0], 0, sizeof(dovrel_element));
    uint16_t element_index = 0;
    uint16_t element_counter = 0;
    if (HOST_EXPORT(host.module, InitParCompo)(0, 0, &element_index, components.variable(),
                                               elements.variable(), 0, &element_counter, 0,
                                               host.language, nullptr, 0) != 1)
        return 1;
    dovrel_op_values operating{};
    HOST_EXPORT(host.module, CalOpera)(0, elements.variable(), 0, 0, host.language, 0, 0, 0,
                                       &operating);
    const double capacitance = operating.OpValues[1];
    const double max_voltage = elements[0].ElemValues[1];

    const Circuit circuit{number_option(arguments, "source", 10.0),
                          number_option(arguments, "resistance", 1000.0)};
    const double rc = circuit.resistance * capacitance;
    const double h = number_option(arguments, "step", rc / 1000.0);
    const double duration = number_option(arguments, "duration", 5.0 * rc);
    if (!(capacitance > 0) || !(h > 0) || !(duration > 0) || !(circuit.resistance > 0)) {
        std::fprintf(stderr, "simulate: capacitance, resistance, step and duration must be > 0\n");
        return 2;
    }
    const long steps = std::lround(std::ceil(duration / h));
    const long every_option = std::atol(arguments.option("every", "0").c_str());
    const long every = std::max(1L, every_option > 0 ? every_option : steps / 20);

    std::printf("capacitor  %s: %s  C = %g F (CalOpera), maximum voltage %g V%s\n",
                utf8(display_name(component)).c_str(), utf8(list.data()).c_str(),
                capacitance, max_voltage, max_voltage == 0 ? " (none)" : "");
    std::printf("circuit    source %g V, R %g ohm, RC %g s, step %g s, %ld steps\n",
                circuit.source, circuit.resistance, rc, h, steps);

    // The host's value arrays for this one capacitor (value index 0).
    DynamicArray<double> voltages(1), previous(1), currents(1), saved(1),
        settings(settings_entries);
    voltages[0] = previous[0] = currents[0] = saved[0] = 0.0;
    for (size_t i = 0; i < settings_entries; ++i) settings[i] = 0.0;
    std::vector<char16_t> messages(message_capacity + 1, u'\0');
    uint16_t status = 0;

    Transient transient;
    for (long n = 1; n <= steps && transient.destruction.empty(); ++n) {
        const double v = solve_step(circuit, capacitance, h, previous[0]);
        voltages[0] = v;
        double current = 0;
        auto cal = HOST_EXPORT(host.module, CalCompo);
        cal(mode_transient, components.variable(), elements.variable(), host.language, 0, 0,
            currents.variable(), saved.variable(), &current, voltages.variable(), 0,
            previous.variable(), 0, 0, 0, h, 0, messages.data(), message_capacity, 0, &status,
            settings.variable());
        double checked = 0;
        cal(mode_checking, components.variable(), elements.variable(), host.language, 0, 0,
            currents.variable(), saved.variable(), &checked, voltages.variable(), 0,
            previous.variable(), 0, 0, 0, h, 0, messages.data(), message_capacity, 0, &status,
            settings.variable());
        if (reported()) return 1;
        transient.points.push_back({n * h, v, current});
        transient.destruction = messages.data();
        previous[0] = v;
    }

    std::printf("%14s %14s %14s\n", "t (s)", "V (V)", "I (A)");
    for (size_t i = 0; i < transient.points.size(); ++i) {
        const Point &p = transient.points[i];
        if ((i + 1) % every == 0 || i + 1 == transient.points.size())
            std::printf("%14.6g %14.6g %14.6g\n", p.time, p.voltage, p.current);
    }

    const std::string csv = arguments.option("csv", "");
    if (!csv.empty()) {
        FILE *file = std::fopen(csv.c_str(), "w");
        if (file == nullptr) {
            std::fprintf(stderr, "simulate: cannot write %s\n", csv.c_str());
            return 1;
        }
        std::fprintf(file, "t,V,I\n");
        for (const Point &p : transient.points)
            std::fprintf(file, "%.9g,%.9g,%.9g\n", p.time, p.voltage, p.current);
        std::fclose(file);
    }

    const Point &last = transient.points.back();
    if (transient.destruction.empty()) {
        std::printf("no destruction within %g s; V reached %g V\n", last.time, last.voltage);
    } else {
        std::printf("destroyed  %s at t = %.6g s (step %zu)\n", utf8(transient.destruction).c_str(),
                    last.time, transient.points.size());
    }

    // Over-voltage on the charging curve happens at t = -RC ln(1 - Vmax/Vs).
    const bool curve_crosses_limit = max_voltage > 0 && circuit.source > max_voltage;
    if (curve_crosses_limit) {
        const double expected = -rc * std::log(1.0 - max_voltage / circuit.source);
        std::printf("RC curve   t = -RC ln(1 - %g/%g) = %.6g s", max_voltage, circuit.source,
                    expected);
        const double difference = (last.time - expected) / expected;
        if (!transient.destruction.empty()) std::printf("; difference %.3f %%", 100.0 * difference);
        // --tolerance P: the run fails unless the destruction came within P %
        // of that time.
        const std::string tolerance = arguments.option("tolerance", "");
        bool within = true;
        if (!tolerance.empty()) {
            const double percent = std::atof(tolerance.c_str());
            within = !transient.destruction.empty() && std::fabs(difference) <= percent / 100.0;
            std::printf(" (%s %g %%)", within ? "within" : "outside", percent);
        }
        std::printf("\n");
        if (!within) return 1;
    }
    return 0;
}

RegisterCommand command(
    "simulate",
    "charge a polarized capacitor through a resistor: [--capacitance 10µ] [--max-voltage V] "
    "[--series E24] [--source V] [--resistance OHM] [--step S] [--duration S] [--every N] "
    "[--csv FILE] [--tolerance PERCENT]",
    simulate);

} // namespace
} // namespace host
