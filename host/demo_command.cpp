// dovrel-host demo: one capacitor from the palette to its destruction, as
// a host sees it, step by step against the real module.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console.h"
#include "host.h"
#include "dovrel/loader.h"
#include "hostkit/host_array.h"
#include "identity.h"
#include "module_codes.h"
#include "output_folder.h"
#include "picture_png.h"
#include "si_text.h"
#include "transient.h"
#include "value_list.h"
#include "value_report.h"

namespace host {
namespace {

PictureOptions options;

void define(CLI::App &command)
{
    add_picture_options(command, options, "the folder for the pictures");
}

void heading(int number, const char *title) { print("\n== %d. %s\n", number, title); }

std::string prefix_of(const dovrel_component &component)
{
    std::u16string prefix;
    // The prefix ends at a zero or at the array's full length, so the loop does not rely on a
    // terminator.
    for (uint16_t unit : component.NamePrefix) {
        if (unit == 0) break;
        prefix += static_cast<char16_t>(unit);
    }
    return utf8(prefix);
}

// Keeps every bitmap the module hands out until the host releases them.
struct Bitmaps {
    std::filesystem::path folder;
    Background background;
    std::vector<std::pair<std::string, dovrel_bitmap>> held;
    bool failed = false;

    void keep(const std::string &name, dovrel_bitmap bitmap)
    {
        const std::string path = file_in(folder, name + ".png");
        // The handle is stored before the picture is written, so that release hands it back to the
        // module even when the file fails.
        held.emplace_back(name, bitmap);
        try {
            write_picture_png(bitmap, path, background);
            print("  %-22s -> %s\n", name.c_str(), path.c_str());
        } catch (const Failure &e) {
            // A picture that cannot be written does not stop the demo; failed turns the exit
            // status to 1 at the end.
            print("  %-22s -> %s\n", name.c_str(), e.what());
            failed = true;
        }
    }
};

void registration_and_identity(Host &host)
{
    heading(1, "Registration and identity");
    print(
        "  PElectro: host window registered, language %u, %s in the module table\n",
        host.language, DOVREL_UNITCONV_ENTRY_NAME);
    for (const auto &[label, text] : identity_texts(host))
        print("  Identity %-12s %s\n", label, text.c_str());
}

void catalogue(Host &host)
{
    heading(2, "The family in the palette (GetCompo)");
    // The buffer has 200 zeroed units and the module is told 199, which leaves room for a closing
    // zero.
    char16_t text[200] = {};
    host.module.GetCompo(text, 199, host.language, 0);
    print("  catalogue text: %s\n", utf8(text).c_str());
    const Catalogue names = catalogue_of(host);
    print("  family      %s\n", utf8(names.family).c_str());
    for (size_t variant = 0; variant < names.variants.size(); ++variant)
        print("  variant %zu   %s\n", variant, utf8(names.variants[variant]).c_str());
}

void palette(Host &host, Bitmaps &bitmaps)
{
    heading(3, "Palette pictures (ImagCompo)");
    for (int index = 0; index < 4; ++index) {
        dovrel_bitmap bitmap = nullptr;
        host.module.ImagCompo(index, &bitmap, 0);
        bitmaps.keep(palette_picture_names[index], bitmap);
    }
}

void place(Host &host, hostkit::HostArray<dovrel_component> &components, Bitmaps &bitmaps)
{
    heading(4, "Placing a polarized capacitor (MakeCompo, DonneCompo)");
    dovrel_component &cap = components[0];
    // Tag, variant and number are the host's part and are set before MakeCompo; the symbol size
    // and the pins printed below are read after the call.
    cap.CompoTag = placed_component_tag;
    cap.CompoVariant = polarized;
    cap.CompoNumber = 1;
    const uint8_t made = host.module.MakeCompo(0, 0, components.variable(), 0, 0, 0, host.language);
    print("  MakeCompo -> %u: name %s%u, symbol %d x %d pixels, %d pins at (%d, %d) and "
                "(%d, %d)\n",
                made, prefix_of(cap).c_str(), cap.CompoNumber, cap.SymbolWidth, cap.SymbolHeight,
                cap.PinCount, cap.Pins[0].PinX, cap.Pins[0].PinY, cap.Pins[1].PinX,
                cap.Pins[1].PinY);
    dovrel_bitmap symbol = nullptr;
    host.module.DonneCompo(&symbol, &cap, 0);
    bitmaps.keep("symbol-Cap1", symbol);
}

std::u16string descriptors(Host &host)
{
    heading(5, "Parameters and their defaults (GetValCompo)");
    char16_t text[value_list_capacity + 1] = {};
    host.module.GetValCompo(text, value_list_capacity, polarized, host.language);
    print("  descriptor list: %s\n", utf8(text).c_str());
    print_descriptor_table(descriptors_of(host, polarized), "  ");
    const std::u16string defaults = join_items(descriptor_defaults(host, polarized));
    print("  value list from the defaults: %s\n", utf8(defaults).c_str());
    return defaults;
}

std::u16string edit_values(Host &host)
{
    heading(6, "The user edits the values (CtlValCompo)");
    struct Edit {
        const char16_t *typed;
        const char *why;
    } edits[] = {
        {u"abc;-5;E7;", "bad values give way to the defaults"},
        {u"4.8µ;50;E12;", "the capacitance is rounded to the E12 series"},
    };
    std::u16string checked;
    for (const Edit &edit : edits) {
        // Each edit is checked on its own, not on the result of the one before, and checked keeps
        // the last result. That list is returned and later simulated, so the order of the edits
        // matters.
        checked = check_value_list(host, polarized, edit.typed);
        print("  typed %s -> %s (%s)\n", padded(utf8(edit.typed), 14).c_str(),
                    padded(utf8(checked), 14).c_str(), edit.why);
        print_item_report(stdout, report_items(host, polarized, list_items(edit.typed), list_items(checked)),
                          "    ");
    }
    return checked;
}

bool build_element(Host &host, hostkit::HostArray<dovrel_component> &components,
                   hostkit::HostArray<dovrel_element> &elements, const std::u16string &values)
{
    heading(7, "Before the simulation (InitParCompo)");
    // InitParCompo is handed the component, so the checked values have to be stored in it first;
    // the element is read back after the call.
    store_items(components[0], list_items(values));
    uint16_t element_index = 0, counter = 0;
    const uint8_t built =
        host.module.InitParCompo(0, 0, &element_index, components.variable(), elements.variable(),
                                 0, &counter, 0, host.language, nullptr, 0);
    const dovrel_element &e = elements[0];
    print("  InitParCompo -> %u: element %u of kind %u, tag %08X, capacitance %g F, "
                "maximum voltage %g V\n",
                built, e.ElemNumber, e.ElemKind, e.ElemTag, e.ElemValues[0], e.ElemValues[1]);
    // Only a result of 1 counts as built; on any other, demo stops with status 1 and runs no
    // transient.
    return built == 1;
}

void simulate(Host &host, hostkit::HostArray<dovrel_component> &components,
              hostkit::HostArray<dovrel_element> &elements)
{
    const Circuit circuit{63.5, 1000.0};
    // Capacitance and limit come from the element after InitParCompo, not from the typed text, so
    // the run uses the module's own numbers in farads and volts.
    const double capacitance = elements[0].ElemValues[0];
    const double max_voltage = elements[0].ElemValues[1];
    const double rc = circuit.resistance * capacitance;
    print("\n== 8. A transient (CalCompo at every step): %s through %s, RC = %s\n",
                si_text(circuit.source, "V").c_str(), si_text(circuit.resistance, "Ω").c_str(),
                si_text(rc, "s").c_str());
    // A short run: its samples are kept, to show a few of them.
    std::vector<Sample> samples;
    // A step of RC/1000 and a count of 5000 span 5 RC, where a capacitor without a limit stands at
    // 99.3 % of the source, about 63.1 V of 63.5 V. A limit of 50 V is crossed on the way.
    const Transient transient =
        run_transient(host, components.variable(), elements.variable(), circuit, capacitance,
                      rc / 1000, 5000, [&](const Sample &s) { samples.push_back(s); });
    const size_t rows = 8;
    print("  %12s %12s %12s\n", "t (s)", "V (V)", "I (A)");
    for (size_t i = 0; i < samples.size(); ++i) {
        // The stride is size / 8 + 1, which cannot be 0 and gives at most 7 rows; the last sample
        // makes it up to 8. With 1549 samples it is 194: samples 194, 388 and so on to 1358, then
        // 1549.
        if ((i + 1) % (samples.size() / rows + 1) != 0 && i + 1 != samples.size()) continue;
        const Sample &s = samples[i];
        print("  %12.6g %12.6g %12.6g\n", s.time, s.voltage, s.current);
    }
    if (transient.destruction.empty()) {
        print("  no destruction\n");
        return;
    }
    // This is the time on the continuous curve, for comparison with the stepped run: 50 V out of
    // 63.5 V gives -ln(1 - 0.787), about 1.55 RC. The formula needs a limit below the source
    // voltage.
    const double expected = -rc * std::log(1 - max_voltage / circuit.source);
    print("  at t = %g s (the RC curve reaches %g V at %g s) the module reports:\n",
                transient.last.time, max_voltage, expected);
    print("  %s\n", utf8(transient.destruction).c_str());
}

void operating_values(Host &host, hostkit::HostArray<dovrel_element> &elements)
{
    heading(9, "Operating values (CalOpera)");
    // Zeroed first, so a slot that the module does not fill prints as 0.
    dovrel_op_values values{};
    host.module.CalOpera(0, elements.variable(), 0, 0, host.language, 0, 0, 0, &values);
    print("  capacitance %g F\n", values.OpValues[1]);
}

void release(Host &host, Bitmaps &bitmaps)
{
    heading(10, "Releasing the pictures (SupImage)");
    // The entries are taken by reference and SupImage gets the handle's address, so a handle the
    // module clears is cleared in held too, and the printed line shows it.
    for (auto &[name, bitmap] : bitmaps.held) {
        host.module.SupImage(&bitmap);
        print("  %-22s handle now %s\n", name.c_str(), bitmap == nullptr ? "null" : "kept");
    }
}

void variable_control(Host &host)
{
    heading(11, "A variable capacitor's control (TypeCompoVisual)");
    // A second component of its own, so the polarized one used in the run stays untouched.
    hostkit::HostArray<dovrel_component> components(1);
    dovrel_component &cap = components[0];
    cap.CompoVariant = variable;
    cap.CompoNumber = 2;
    host.module.MakeCompo(0, 0, components.variable(), 0, 0, 0, host.language);
    // The defaults pass through check_value_list like a user's edit before they are stored, so the
    // control is asked for with values the module has returned itself.
    const std::u16string values =
        check_value_list(host, variable, join_items(descriptor_defaults(host, variable)));
    store_items(cap, list_items(values));
    dovrel_control control{};
    const uint8_t code = host.module.TypeCompoVisual(&cap, &control, 0);
    std::u16string unit;
    for (uint16_t u : control.ControlUnit) {
        if (u == 0) break;
        unit += static_cast<char16_t>(u);
    }
    print("  %s%u with %s: TypeCompoVisual -> %u: range %g .. %g %s, position %d %%, "
                "colour %06X\n",
                prefix_of(cap).c_str(), cap.CompoNumber, utf8(values).c_str(), code,
                control.ControlMin, control.ControlMax, utf8(unit).c_str(), control.ControlPosition,
                control.ControlColour);
}

int demo(Host &host)
{
    // The folder is settled before the demo's first module call. held starts empty, and failed
    // keeps its default of false.
    Bitmaps bitmaps{output_folder(options.out), options.background(), {}};

    registration_and_identity(host);
    catalogue(host);
    palette(host, bitmaps);
    // This one component goes through place, build_element and simulate in that order: the later
    // steps rely on what the earlier ones left in it, so they cannot be swapped.
    hostkit::HostArray<dovrel_component> components(1);
    place(host, components, bitmaps);
    descriptors(host);
    const std::u16string values = edit_values(host);
    hostkit::HostArray<dovrel_element> elements(1);
    if (!build_element(host, components, elements, values)) return 1;
    simulate(host, components, elements);
    operating_values(host, elements);
    // The pictures are handed back once palette and place have added theirs; a bitmap kept after
    // this point would not be released.
    release(host, bitmaps);
    variable_control(host);
    return bitmaps.failed ? 1 : 0;
}

// The object exists for its constructor, which receives the command's name, its help text and the
// two functions during static initialisation.
RegisterCommand command({"demo", "one capacitor from the palette to its destruction", true, define,
                         demo});

} // namespace
} // namespace host
