// dovrel-host demo: one part of a module's family from the palette to the
// solver, as a host sees it, step by step against the real module; for
// the polarized capacitor's element, a transient up to its destruction.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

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
// CLI11 keeps a reference to this string and fills it during parsing, after define() has returned,
// so it must outlive that call. Empty means that the option was not given.
std::string story_variant;

void define(CLI::App &command)
{
    add_picture_options(command, options, "the folder for the pictures");
    // The type name does more than label the help: bash_completion() completes options of type
    // VARIANT with the module's own variant numbers.
    command
        .add_option("--variant", story_variant,
                    "the variant that the story places (default 1, or 0 for a family of one "
                    "variant)")
        ->type_name("VARIANT");
}

// Step 8 does not use this: simulate() prints its own heading, because that line contains computed
// values.
void heading(int number, const char *title) { print("\n== %d. %s\n", number, title); }

// Stops at the first zero unit or at the end of the array, so a prefix that fills the whole field
// without a terminator is still read correctly.
std::string prefix_of(const dovrel_component &component)
{
    std::u16string prefix;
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
    // The name and handle of each picture, in the order received; release() walks this list.
    std::vector<std::pair<std::string, dovrel_bitmap>> held;
    // Set when a picture could not be written. The demo goes on, and the failure shows only in its
    // exit status.
    bool failed = false;

    void keep(const std::string &name, dovrel_bitmap bitmap)
    {
        const std::string path = file_in(folder, name + ".png");
        // Recorded before the file is written, so that a picture whose PNG fails is still handed
        // to SupImage later.
        held.emplace_back(name, bitmap);
        try {
            write_picture_png(bitmap, path, background);
            print("  %s -> %s\n", padded(name, 22).c_str(), path.c_str());
        } catch (const Failure &e) {
            print("  %s -> %s\n", padded(name, 22).c_str(), e.what());
            failed = true;
        }
    }
};

void registration_and_identity(Host &host)
{
    heading(1, "Registration and identity");
    // A report only: no PElectro call is made in this function.
    print(
        "  PElectro: host window registered, language %u, %s in the module table\n",
        host.language, DOVREL_UNITCONV_ENTRY_NAME);
    for (const auto &[label, text] : identity_texts(host))
        print("  Identity %s %s\n", padded(label, 12).c_str(), text.c_str());
}

void catalogue(Host &host)
{
    heading(2, "The family in the palette (GetCompo)");
    const hostkit::Family &family = host.family();
    print("  catalogue text: %s\n", utf8(family.catalogue).c_str());
    print("  family      %s\n", utf8(family.name).c_str());
    for (const hostkit::Variant &variant : family.variants)
        print("  variant %d   %s\n", variant.number, utf8(variant.name).c_str());
}

// The list of names decides how many pictures are requested, and a name's index is the picture
// number given to ImagCompo, so the two orders must agree. The names come from the English family,
// which keeps the file names independent of the host's language.
void palette(Host &host, const hostkit::Family &in_english, Bitmaps &bitmaps)
{
    heading(3, "Palette pictures (ImagCompo)");
    const std::vector<std::string> names = palette_picture_names(in_english);
    for (size_t index = 0; index < names.size(); ++index) {
        // Starts as null, so a call that sets no picture passes null on rather than a stale
        // handle.
        dovrel_bitmap bitmap = nullptr;
        host.module.ImagCompo(static_cast<int32_t>(index), &bitmap, 0);
        bitmaps.keep(names[index], bitmap);
    }
}

// Tag, variant and number go in before MakeCompo; the prefix, symbol size and pins are read from
// the same record afterwards. DonneCompo then draws that record, so it has to come after
// MakeCompo.
void place(Host &host, const hostkit::Variant &variant,
           hostkit::HostArray<dovrel_component> &components, Bitmaps &bitmaps)
{
    heading(4, ("Placing a part of variant " + std::to_string(variant.number) + ", " +
                utf8(variant.name) + " (MakeCompo, DonneCompo)")
                   .c_str());
    dovrel_component &part = components[0];
    part.CompoTag = placed_component_tag;
    part.CompoVariant = static_cast<uint16_t>(variant.number);
    part.CompoNumber = 1;
    const uint8_t made = host.module.MakeCompo(0, 0, components.variable(), 0, 0, 0, host.language);
    std::string pins;
    // PinCount comes back from the module, so the loop is also bounded by the array. Two pins
    // might read " at (0, 0) and (40, 0)".
    for (int pin = 0; pin < part.PinCount && pin < static_cast<int>(std::size(part.Pins)); ++pin)
        pins += (pin == 0 ? " at (" : " and (") + std::to_string(part.Pins[pin].PinX) + ", " +
                std::to_string(part.Pins[pin].PinY) + ")";
    print("  MakeCompo -> %u: name %s%u, symbol %d x %d pixels, %d pin%s%s\n", made,
          prefix_of(part).c_str(), part.CompoNumber, part.SymbolWidth, part.SymbolHeight,
          part.PinCount, part.PinCount == 1 ? "" : "s", pins.c_str());
    dovrel_bitmap symbol = nullptr;
    host.module.DonneCompo(&symbol, &part, 0);
    // Prefix C and number 1 give the picture name symbol-C1.
    bitmaps.keep("symbol-" + prefix_of(part) + std::to_string(part.CompoNumber), symbol);
}

void descriptors(const hostkit::Variant &variant)
{
    heading(5, "Parameters and their defaults (GetValCompo)");
    print("  descriptor list: %s\n", utf8(variant.descriptors).c_str());
    print_descriptor_table(variant.parameters, "  ");
    print("  value list from the defaults: %s\n", utf8(variant.default_list()).c_str());
}

// The story's values, chosen by the descriptors' units in English: a part
// in farads gets 4.8µ (which a preferred-number series rounds), a limit in
// volts 50 V; every other parameter keeps its default.
std::u16string story_values(const hostkit::Variant &variant)
{
    // One item per parameter in the parameters' order, since the list is matched by position. A
    // parameter that is no number keeps its default whatever its unit. The caller must pass the
    // English variant, because the units are compared as the literals F and V.
    std::vector<std::u16string> items;
    for (const hostkit::Parameter &p : variant.parameters)
        items.push_back(!p.is_number() ? p.default_value
                        : p.unit == u"F" ? u"4.8µ"
                        : p.unit == u"V" ? u"50"
                                         : p.default_value);
    return join_items(items);
}

// Returns what the module made of the last edit, so the story's values must stay last in the
// array: build_element() stores this result in the part.
std::u16string edit_values(Host &host, const hostkit::Variant &variant,
                           const hostkit::Variant &in_english)
{
    heading(6, "The user edits the values (CtlValCompo)");
    // One "?" per parameter gives a list of the right length in which only the items are wrong.
    std::vector<std::u16string> bad(variant.parameters.size(), u"?");
    struct Edit {
        std::u16string typed;
        const char *why;
    } edits[] = {
        {join_items(bad), "values that are no number and no name: what the module makes of them"},
        {story_values(in_english), "the values of the story, as the module takes them"},
    };
    std::u16string checked;
    for (const Edit &edit : edits) {
        checked = check_value_list(host, variant.number, edit.typed);
        print("  typed %s -> %s (%s)\n", padded(utf8(edit.typed), 14).c_str(),
              padded(utf8(checked), 14).c_str(), edit.why);
        // Sets typed and checked items side by side, so a value that the module replaced or
        // rounded shows up under its parameter.
        print_item_report(stdout,
                          report_items(host, variant, list_items(edit.typed), list_items(checked)),
                          "    ");
    }
    return checked;
}

// Expects components[0] as place() left it. The values are stored in the part before InitParCompo
// is called on it. Only a result of exactly 1 counts as built; on anything else demo() stops with
// status 1.
bool build_element(Host &host, hostkit::HostArray<dovrel_component> &components,
                   hostkit::HostArray<dovrel_element> &elements, const std::u16string &values)
{
    heading(7, "Before the simulation (InitParCompo)");
    store_items(components[0], list_items(values));
    uint16_t element_index = 0, counter = 0;
    const uint8_t built =
        host.module.InitParCompo(0, 0, &element_index, components.variable(), elements.variable(),
                                 0, &counter, 0, host.language, nullptr, 0);
    // Printed before the result is judged, so a refusal also shows what the element holds.
    const dovrel_element &e = elements[0];
    print("  InitParCompo -> %u: element %u of kind %u, tag %08X, values %g, %g\n", built,
          e.ElemNumber, e.ElemKind, e.ElemTag, e.ElemValues[0], e.ElemValues[1]);
    return built == 1;
}

void simulate(Host &host, const hostkit::Variant &in_english,
              hostkit::HostArray<dovrel_component> &components,
              hostkit::HostArray<dovrel_element> &elements)
{
    // This test must precede the reading of ElemValues: slot 0 is taken as a capacitance and slot
    // 1 as a voltage limit only for this kind of element. The descriptors have to agree as well,
    // and they are examined in English.
    if (elements[0].ElemKind != DOVREL_KIND_POLARIZED || !charges_as_capacitor(in_english)) {
        print("\n== 8. A transient: this host's transient charges the polarized capacitor "
              "(element kind %d, a capacitance in F and a limit in V); none for this part\n",
              DOVREL_KIND_POLARIZED);
        return;
    }
    const Circuit circuit{63.5, 1000.0};
    // Taken from the element, not from the typed text, so RC follows the value the module settled
    // on. At 4.7 µF and 1000 Ω it is 4.7 ms.
    const double capacitance = elements[0].ElemValues[0];
    const double max_voltage = elements[0].ElemValues[1];
    const double rc = circuit.resistance * capacitance;
    print("\n== 8. A transient (CalCompo at every step): %s through %s, RC = %s\n",
          si_text(circuit.source, "V").c_str(), si_text(circuit.resistance, "Ω").c_str(),
          si_text(rc, "s").c_str());
    // A short run: its samples are kept, to show a few of them.
    std::vector<Sample> samples;
    // 5000 steps of RC/1000 span five time constants, where the ideal curve has reached about 99.3
    // % of the source, or 63.07 V of 63.5 V. A limit of 50 V is therefore crossed well inside the
    // run.
    const Transient transient =
        run_transient(host, components.variable(), elements.variable(), circuit, rc / 1000, 5000,
                      [&](const Sample &s) { samples.push_back(s); });
    const size_t rows = 8;
    print("  %12s %12s %12s\n", "t (s)", "V (V)", "I (A)");
    for (size_t i = 0; i < samples.size(); ++i) {
        // Prints at most eight rows. For 5000 samples the stride is 5000 / 8 + 1 = 626, which
        // gives seven rows up to sample 4382, and the last sample is always added. The + 1 also
        // keeps the divisor from being 0 in a run of fewer than eight samples.
        if ((i + 1) % (samples.size() / rows + 1) != 0 && i + 1 != samples.size()) continue;
        const Sample &s = samples[i];
        print("  %12.6g %12.6g %12.6g\n", s.time, s.voltage, s.current);
    }
    if (transient.destruction.empty()) {
        print("  no destruction\n");
        return;
    }
    // The charging curve V = Vs (1 - e^(-t/RC)) solved for t. With 50 V, 63.5 V and an RC of 4.7
    // ms it gives about 1.548 RC, or 7.28 ms. The result is finite only while the limit lies below
    // the source voltage.
    const double expected = -rc * std::log(1 - max_voltage / circuit.source);
    print("  at t = %g s (the RC curve reaches %g V at %g s) the module reports:\n",
          transient.last.time, max_voltage, expected);
    print("  %s\n", utf8(transient.destruction).c_str());
}

void operating_values(Host &host, hostkit::HostArray<dovrel_element> &elements)
{
    heading(9, "Operating values (CalOpera)");
    // Zeroed first, so slots that the module leaves alone read as 0 and are skipped. A slot whose
    // true value is 0 is not listed either.
    dovrel_op_values values{};
    host.module.CalOpera(0, elements.variable(), 0, 0, host.language, 0, 0, 0, &values);
    std::string slots;
    for (size_t k = 0; k < std::size(values.OpValues); ++k)
        if (values.OpValues[k] != 0)
            slots += "  slot " + std::to_string(k) + " = " + si_text(values.OpValues[k], "", 6);
    // Each entry starts with two spaces and the format supplies its own two, so the first pair is
    // skipped.
    print("  %s\n", slots.empty() ? "every slot 0" : slots.c_str() + 2);
}

// Comes after the last picture is written, since the handles are given back here.
void release(Host &host, Bitmaps &bitmaps)
{
    heading(10, "Releasing the pictures (SupImage)");
    // Taken by reference, because SupImage receives the address of the handle and the line printed
    // next shows what it left there. A copy would leave the old handle in the list.
    for (auto &[name, bitmap] : bitmaps.held) {
        host.module.SupImage(&bitmap);
        print("  %s handle now %s\n", padded(name, 22).c_str(),
              bitmap == nullptr ? "null" : "kept");
    }
}

void controls(Host &host)
{
    heading(11, "Each variant's control (TypeCompoVisual)");
    for (const hostkit::Variant &variant : host.family().variants) {
        // A fresh part for each variant, so the values of one do not reach the next and the
        // story's own part stays as it is.
        hostkit::HostArray<dovrel_component> components(1);
        dovrel_component &part = components[0];
        part.CompoVariant = static_cast<uint16_t>(variant.number);
        // The story's part has number 1, so these start at 2: variant 0 becomes number 2 and
        // variant 1 number 3.
        part.CompoNumber = static_cast<uint16_t>(2 + variant.number);
        host.module.MakeCompo(0, 0, components.variable(), 0, 0, 0, host.language);
        // The defaults take the same way as typed values, through the module's check, and are
        // stored before TypeCompoVisual looks at the part.
        const std::u16string values =
            check_value_list(host, variant.number, variant.default_list());
        store_items(part, list_items(values));
        dovrel_control control{};
        const uint8_t code = host.module.TypeCompoVisual(&part, &control, 0);
        // With a code of 0 the control record is not read at all.
        if (code == 0) {
            print("  %s%u (variant %d): TypeCompoVisual -> 0, no control\n",
                  prefix_of(part).c_str(), part.CompoNumber, variant.number);
            continue;
        }
        std::u16string unit;
        for (uint16_t u : control.ControlUnit) {
            if (u == 0) break;
            unit += static_cast<char16_t>(u);
        }
        print("  %s%u (variant %d) with %s: TypeCompoVisual -> %u: range %g .. %g %s, position %d "
              "%%, colour %06X\n",
              prefix_of(part).c_str(), part.CompoNumber, variant.number, utf8(values).c_str(), code,
              control.ControlMin, control.ControlMax, utf8(unit).c_str(), control.ControlPosition,
              control.ControlColour);
    }
}

// The steps build on each other: place() fills the part, edit_values() yields its values,
// build_element() turns both into the element, and the transient and the operating values use that
// element. The family must have at least one variant.
int demo(Host &host)
{
    const hostkit::Family &family = host.family();
    // Without --variant the story takes index 1 when there are several variants and index 0 when
    // there is only one.
    const hostkit::Variant &variant =
        story_variant.empty() ? family.variants[family.variants.size() > 1 ? 1 : 0]
                              : variant_of(family, story_variant);
    // A second reading in English, because the choice of values by unit and the picture names must
    // not depend on the language shown to the user.
    const hostkit::Family in_english = hostkit::read_family(host.module, english);
    Bitmaps bitmaps{output_folder(options.out), options.background(), {}};

    registration_and_identity(host);
    catalogue(host);
    palette(host, in_english, bitmaps);
    hostkit::HostArray<dovrel_component> components(1);
    place(host, variant, components, bitmaps);
    descriptors(variant);
    // The variant's number serves as an index here, so numbers must run from 0 in the order of the
    // list.
    const hostkit::Variant &english_variant =
        in_english.variants[static_cast<size_t>(variant.number)];
    const std::u16string values = edit_values(host, variant, english_variant);
    hostkit::HostArray<dovrel_element> elements(1);
    if (!build_element(host, components, elements, values)) return 1;
    simulate(host, english_variant, components, elements);
    operating_values(host, elements);
    release(host, bitmaps);
    controls(host);
    // A picture that could not be written turns the status to 1 only here, after all steps have
    // been shown.
    return bitmaps.failed ? 1 : 0;
}

// A namespace-scope object, so its constructor hands over define() and demo() during static
// initialization, without a call from elsewhere in this file.
RegisterCommand command({"demo",
                         "one part from the palette to the solver (a capacitor to its destruction)",
                         true, define, demo});

} // namespace
} // namespace host
