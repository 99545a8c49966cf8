// Appearance: the palette pictures, the fields that the record calls
// write, and the control description.
#include "host_support.h"
#include "hostkit/bitmap_pixels.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace validate {
namespace {

// A picture must be one the host can read; SupImage releases it and nulls
// the handle.
void check_and_release(Context &context, dovrel_bitmap picture, const std::string &what)
{
    // The null test comes first so that a missing picture gets its own message and the decoder is
    // given only a handle that was set.
    require(picture != nullptr, what + " gave no picture");
    const auto pixels = hostkit::decode_bitmap(picture);
    require(pixels.has_value() && pixels->width > 0 && pixels->height > 0,
            what + " gave a picture that cannot be read");
    // SupImage works on this copy of the handle, so the nulling shows here while `picture` keeps
    // the old value for the Windows test below.
    dovrel_bitmap handle = picture;
    context.module().SupImage(&handle);
    require(handle == nullptr, "SupImage left the handle of " + what + " set");
#ifdef _WIN32
    BITMAP shape;
    // GetObjectW returns 0 for a handle that names no graphics object, so any other result means
    // the bitmap outlived SupImage. A nulled handle alone would not show that.
    require(GetObjectW(picture, sizeof shape, &shape) == 0, "SupImage did not delete " + what);
#endif
}

// Walks the palette from both sides: each index inside must give a readable picture that SupImage
// can release, and the indexes outside must give null.
void check_pictures(Context &context)
{
    const hostkit::ModuleExports &m = context.module();
    // Index 0 is the family and the variants follow, hence the extra one: 3 variants make a
    // palette of 4, with valid indexes 0 to 3.
    const auto palette = static_cast<int32_t>(context.family().variants.size() + 1);
    for (int32_t index = 0; index < palette; ++index) {
        dovrel_bitmap picture = nullptr;
        m.ImagCompo(index, &picture, 0);
        check_and_release(context, picture, "ImagCompo(" + std::to_string(index) + ")");
    }
    // -1 and `palette` are the nearest indexes outside on either side. The value 1000 lies outside
    // only while the palette has at most 1000 entries.
    for (const int32_t index : {-1, palette, palette + 1, 1000, -1000}) {
        // The handle starts as a non-null dummy, so ImagCompo must write null itself; a call that
        // returns without touching it fails the check. The dummy is only compared, never decoded
        // or released.
        dovrel_bitmap picture = reinterpret_cast<dovrel_bitmap>(uintptr_t{0x5EED});
        m.ImagCompo(index, &picture, 0);
        require(picture == nullptr,
                "ImagCompo(" + std::to_string(index) + ") gave a picture outside the palette");
    }
    dovrel_bitmap none = nullptr;
    m.SupImage(&none);
    require(none == nullptr, "SupImage of a null handle set it");
}
RegisterCheck pictures_check(Area::appearance, "pictures", check_pictures,
                             "a picture for each palette index (the family, then each variant), null "
                             "outside them, released by SupImage");

// The geometry a call wrote: within the symbol, at most the record's pins.
void check_geometry(const dovrel_component &record, const std::string &what)
{
    require(record.SymbolWidth > 0 && record.SymbolHeight > 0, what + " wrote no symbol size");
    // The bound also protects the loop below, which uses the count to index Pins.
    require(record.PinCount >= 0 && record.PinCount <= 2,
            what + " wrote the pin count " + std::to_string(record.PinCount));
    for (int p = 0; p < record.PinCount; ++p) {
        const dovrel_pin &pin = record.Pins[p];
        // Positions count from zero, so the size itself is already outside: in a symbol 40 wide,
        // PinX may be 0 to 39.
        require(pin.PinX >= 0 && pin.PinX < record.SymbolWidth && pin.PinY >= 0 &&
                    pin.PinY < record.SymbolHeight,
                what + " put pin " + std::to_string(p) + " at (" + std::to_string(pin.PinX) + ", " +
                    std::to_string(pin.PinY) + "), outside the symbol");
    }
}

// Splits the fixed-size field at its first zero unit: something must stand before it, and only
// zeros from there on. A prefix that fills the whole field passes, since the search then returns
// the end and the padding range is empty.
void check_prefix(const dovrel_component &record, const std::string &what)
{
    const auto *units = record.NamePrefix;
    const auto *end = std::find(units, units + DOVREL_NAME_PREFIX_UNITS, 0);
    require(end != units, what + " wrote an empty name prefix");
    require(std::all_of(end, units + DOVREL_NAME_PREFIX_UNITS, [](uint16_t u) { return u == 0; }),
            what + " did not pad the name prefix with zeros");
}

Fields joined(const Fields &a, const Fields &b)
{
    Fields all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// Gives each record call a fresh copy of the same starting record and compares the bytes
// afterwards, so a write outside the permitted fields shows up, whichever field it hits.
void check_records(Context &context)
{
    const hostkit::ModuleExports &m = context.module();
    hostkit::ErrorWindow &window = context.registered_window();
    const auto &variants = context.family().variants;
    // The loop runs one step past the catalogue on purpose: with 3 variants, v = 3 is the unknown
    // variant, which has an empty list and no permitted geometry.
    for (size_t v = 0; v <= variants.size(); ++v) {
        const bool known = v < variants.size();
        const std::u16string list = known ? variants[v].default_list() : u"";
        const std::string where = "variant " + std::to_string(v);
        const dovrel_component start = component_of(static_cast<uint16_t>(v), list, 0x5A);
        const Fields geometry = known ? geometry_fields() : Fields{};

        // Two records are passed and index 1 is named, so a call that ignores the index and writes
        // the first record is caught by the comparison of components[0].
        hostkit::HostArray<dovrel_component> components(2, start);
        require(m.MakeCompo(0, 1, components.variable(), 0, 0, 0, DOVREL_LANGUAGE_ENGLISH) == 1,
                where + ": MakeCompo did not return 1");
        const std::string made = written_outside(start, components[1], joined(geometry, name_prefix_fields()));
        require(made.empty(), where + ": MakeCompo wrote the bytes " + made);
        require(bytes_of(components[0]) == bytes_of(start), where + ": MakeCompo wrote another record");
        // The prefix is required for the unknown variant too; only the geometry depends on
        // `known`.
        check_prefix(components[1], where + ": MakeCompo");
        if (known) check_geometry(components[1], where + ": MakeCompo");
        // Kept before the slot is reset, for the comparison with PointCompo's result further down.
        const dovrel_component placed = components[1];

        // Without this reset, what MakeCompo wrote would be counted against ChangeCompo. The same
        // holds before NumChgCompo.
        components[1] = start;
        require(m.ChangeCompo(0, 1, 0, components.variable(), 0, 0, DOVREL_LANGUAGE_ENGLISH) == 0,
                where + ": ChangeCompo did not return 0");
        std::string written = written_outside(start, components[1], name_prefix_fields());
        require(written.empty(), where + ": ChangeCompo wrote the bytes " + written);
        components[1] = start;
        require(m.NumChgCompo(0, 1, 0, components.variable(), 0, 0) == 0,
                where + ": NumChgCompo did not return 0");
        written = written_outside(start, components[1], name_prefix_fields());
        require(written.empty(), where + ": NumChgCompo wrote the bytes " + written);

        // PointCompo takes a single record rather than the array, and may write geometry only, not
        // the name prefix.
        dovrel_component pointed = start;
        m.PointCompo(&pointed);
        written = written_outside(start, pointed, geometry);
        require(written.empty(), where + ": PointCompo wrote the bytes " + written);
        // The name prefix is left out of the comparison because MakeCompo writes it and PointCompo
        // must not; all other bytes have to agree.
        require(written_outside(placed, pointed, name_prefix_fields()).empty() || !known,
                where + ": PointCompo and MakeCompo give different geometry");

        // With 0 the call may change nothing in the record, with 1 the geometry as well as giving
        // the picture. The picture is expected either way for a known variant.
        for (const uint8_t set_geometry : {uint8_t{0}, uint8_t{1}}) {
            dovrel_component record = start;
            dovrel_bitmap picture = nullptr;
            m.DonneCompo(&picture, &record, set_geometry);
            const std::string call = where + ": DonneCompo(" + std::to_string(set_geometry) + ")";
            written = written_outside(start, record, set_geometry ? geometry : Fields{});
            require(written.empty(), call + " wrote the bytes " + written);
            if (known) check_and_release(context, picture, call);
            else require(picture == nullptr, call + " gave a picture for a variant outside the catalogue");
        }
    }
    // Looked at once after the loop, so a report from any of the calls fails the check, but the
    // message names no variant.
    require_no_reports(window, "a record call reported ");
}
RegisterCheck records_check(Area::appearance, "records", check_records,
                            "MakeCompo, ChangeCompo, NumChgCompo, PointCompo and DonneCompo write only the stated "
                            "fields, with pins inside the symbol; a variant outside the catalogue gets no geometry");

// Fills the description with a known pattern before each call, so that both what was written and
// whether anything was written can be read from the bytes.
void check_control(Context &context)
{
    const hostkit::ModuleExports &m = context.module();
    hostkit::ErrorWindow &window = context.registered_window();
    const auto &variants = context.family().variants;
    for (size_t v = 0; v <= variants.size(); ++v) {
        const bool known = v < variants.size();
        const std::string where = "variant " + std::to_string(v);
        const dovrel_component record =
            component_of(static_cast<uint16_t>(v), known ? variants[v].default_list() : u"", 0x33);
        // The call gets this copy, and `record` stays untouched as the reference that shows a
        // write through the pointer.
        const dovrel_component copy = record;
        const auto start = filled<dovrel_control>(0xA7);
        dovrel_control described = start;
        const uint8_t result = m.TypeCompoVisual(&copy, &described, 0);
        require(bytes_of(copy) == bytes_of(record), where + ": TypeCompoVisual wrote the component record");
        require(result == 0 || result == 3, where + ": TypeCompoVisual returned " + std::to_string(result));
        if (!known) {
            require(result == 0 && bytes_of(described) == bytes_of(start),
                    where + ": TypeCompoVisual described a variant outside the catalogue");
            continue;
        }
        // Must come before the unit is examined: an untouched description still holds the fill
        // pattern, in which no terminating zero would be found.
        if (bytes_of(described) == bytes_of(start)) continue; // no control for this variant
        const auto *unit = described.ControlUnit;
        // The search stops at the field's end, so a unit without a terminator is reported instead
        // of being read past.
        const auto *zero = std::find(unit, unit + DOVREL_CONTROL_UNIT_UNITS, 0);
        require(zero != unit + DOVREL_CONTROL_UNIT_UNITS, where + ": the control's unit has no terminating zero");
        // Byte offset just after the terminator, at two bytes a unit: for a text of 2 units, zero
        // - unit is 2 and the range covers 2 * 3 = 6 bytes. Anything written behind the terminator
        // therefore counts as a stray write.
        const size_t unit_end = offsetof(dovrel_control, ControlUnit) + 2 * (zero - unit + 1);
        // Each pair is a begin and an end offset, the end not included: everything before host35,
        // the unit with its zero, and the single byte of ControlFlagB.
        const Fields stated = {{0, offsetof(dovrel_control, host35)},
                               {offsetof(dovrel_control, ControlUnit), unit_end},
                               {offsetof(dovrel_control, ControlFlagB), offsetof(dovrel_control, ControlFlagB) + 1}};
        const std::string written = written_outside(start, described, stated);
        require(written.empty(), where + ": TypeCompoVisual wrote the bytes " + written);
    }
    require_no_reports(window, "TypeCompoVisual reported ");
}
RegisterCheck control_check(Area::appearance, "control", check_control,
                            "TypeCompoVisual reads only its copy of the record, writes only the stated fields of the "
                            "control description (unit zero-terminated), and nothing for a variant outside the "
                            "catalogue");

} // namespace
} // namespace validate
