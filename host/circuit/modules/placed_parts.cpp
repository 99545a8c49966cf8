/*
 * Gathers the module parts of a circuit by module and has each module build its records and
 * elements, then serves the solver's voltage and current queries from them. The constructor does
 * all the building; afterwards an evaluated part is known by its index in entries_, which leads to
 * its group and its slots there. begin and accept write the previous voltage of a part, while
 * trial and check pass it to the module along with a voltage to try. Parts of one module share
 * that group's arrays, status word and message buffer.
 */
#include "placed_parts.h"

#include <algorithm>

#include "engine/topology.h"
#include "hostkit/host_array.h"
#include "module_codes.h"
#include "value_list.h"

namespace circuit {

namespace {
constexpr int32_t message_capacity = 1000;
} // namespace

// The records and arrays of one module's parts in a run.
struct PlacedParts::Group {
    // Every array has room for all the module's parts, though those for the solver step fill up
    // only with parts that CalCompo evaluates. The message buffer has one unit more than the
    // capacity given to the module.
    Group(host::Host *module, size_t count)
        : module(module), components(count), elements(count), voltages(count), previous(count),
          currents(count), saved(count), settings(DOVREL_SETTINGS_RESISTANCE_ENTRY + 1),
          messages(message_capacity + 1, u'\0')
    {
    }
    host::Host *module;
    hostkit::HostArray<dovrel_component> components;
    hostkit::HostArray<dovrel_element> elements;
    hostkit::HostArray<double> voltages, previous, currents, saved, settings;
    std::vector<char16_t> messages;
    uint16_t status = 0;
};

namespace {

std::string record_name(const dovrel_component &component)
{
    // The prefix ends at its first zero unit or at the end of the array, so a prefix that fills
    // the array needs no terminator.
    std::u16string name;
    for (uint16_t unit : component.NamePrefix) {
        if (unit == 0) break;
        name += static_cast<char16_t>(unit);
    }
    return host::utf8(name) + std::to_string(component.CompoNumber);
}

} // namespace

PlacedParts::PlacedParts(Circuit &circuit, const std::vector<const CheckedPart *> &checked)
    : names_(circuit.parts.size())
{
    // The parts of each module, in netlist order.
    std::vector<host::Host *> modules;
    // members[m] holds the indices into circuit.parts of the parts that modules[m] makes; the two
    // vectors grow together.
    std::vector<std::vector<size_t>> members;
    for (size_t i = 0; i < checked.size(); ++i) {
        // A part that is no module's keeps an empty name in names_, so that names_ still lines up
        // with circuit.parts.
        if (checked[i] == nullptr) continue;
        const auto at = std::find(modules.begin(), modules.end(), checked[i]->module);
        if (at == modules.end()) {
            modules.push_back(checked[i]->module);
            members.push_back({i});
        } else {
            members[static_cast<size_t>(at - modules.begin())].push_back(i);
        }
    }
    for (size_t m = 0; m < modules.size(); ++m) {
        host::Host &module = *modules[m];
        const size_t count = members[m].size();
        // The group lives on the heap because entries_ keeps plain pointers to it; moving the
        // unique_ptr into groups_ later leaves its address unchanged.
        auto group = std::make_unique<Group>(&module, count);
        uint16_t counter = 0;
        // Counts the evaluated parts of this module only. With kinds 1, 10, 1 the elements are 0,
        // 1, 2, but the two evaluated parts get value slots 0 and 1.
        int32_t evaluated = 0;
        for (size_t k = 0; k < count; ++k) {
            Part &part = circuit.parts[members[m][k]];
            const CheckedPart &values = *checked[members[m][k]];
            dovrel_component &component = group->components[k];
            component.CompoTag = host::placed_component_tag;
            component.CompoVariant = values.variant;
            component.CompoNumber = static_cast<uint16_t>(k + 1);
            // The checked items must be in the record before MakeCompo and InitParCompo, which
            // work from it.
            host::store_items(component, values.items);
            module.module.MakeCompo(0, static_cast<uint16_t>(k), group->components.variable(), 0, 0,
                                    0, module.language);
            uint16_t element_index = static_cast<uint16_t>(k);
            if (module.module.InitParCompo(0, static_cast<uint16_t>(k), &element_index,
                                           group->components.variable(), group->elements.variable(),
                                           0, &counter, 0, module.language, nullptr, 0) != 1)
                throw RunError(part.name + ": InitParCompo of " + values.stem + " built no element");
            names_[members[m][k]] = record_name(component);
            const dovrel_element &element = group->elements[k];
            switch (element.ElemKind) {
            case DOVREL_KIND_POLARIZED:
                // This index runs over the evaluated parts of all modules, and it is what begin,
                // trial, check and accept expect, not the index into circuit.parts.
                part.evaluated = entries_.size();
                entries_.push_back({group.get(), static_cast<int32_t>(k), evaluated++, part.name});
                break;
            case DOVREL_KIND_STANDARD: part.value = element.ElemValues[0]; break;
            case DOVREL_KIND_VARIABLE:
                // A capacitance of 100 µF at position 50 gives 50 µF.
                part.value = element.ElemValues[0] * element.ElemValues[2] / 100;
                break;
            default:
                throw RunError(part.name + ": " + values.stem + " built an element of kind " +
                               std::to_string(element.ElemKind) +
                               ", which this host does not evaluate (kind 1 through CalCompo, "
                               "kinds 10 and 24 as capacitors)");
            }
            // Written as a negated comparison so that a NaN is refused too: NaN >= 0 is false.
            if (!part.evaluated && !(part.value >= 0))
                throw RunError(part.name + ": the element's capacitance is not a number of 0 or more");
        }
        groups_.push_back(std::move(group));
    }
}

// Defined here because Group is incomplete in the header, and deleting it through unique_ptr needs
// the whole type.
PlacedParts::~PlacedParts() = default;

void PlacedParts::begin(size_t part, double v)
{
    const Entry &entry = entries_[part];
    entry.group->previous[static_cast<size_t>(entry.value)] = v;
}

double PlacedParts::call(const Entry &entry, uint16_t mode, double v, double h)
{
    Group &g = *entry.group;
    g.voltages[static_cast<size_t>(entry.value)] = v;
    double result = 0;
    // The element index and the value index go in separately, since they differ once a group also
    // holds parts that become capacitors.
    const uint8_t failed = g.module->module.CalCompo(
        mode, g.components.variable(), g.elements.variable(), g.module->language, 0,
        entry.element, g.currents.variable(), g.saved.variable(), &result, g.voltages.variable(),
        entry.value, g.previous.variable(), 0, 0, 0, h, 0, g.messages.data(), message_capacity, 0,
        &g.status, g.settings.variable());
    if (failed != 0)
        throw RunError(entry.name + ": the module refused the solver step (CalCompo mode " +
                       std::to_string(mode) + ")");
    return result;
}

double PlacedParts::trial(size_t part, double v, double h)
{
    // Mode 2 writes the saved voltage, which this host never reads back:
    // the previous voltage, the part's stored state, stays as it was.
    return call(entries_[part], host::mode_transient, v, h);
}

double PlacedParts::check(size_t part, double v, double h, std::string &destruction)
{
    // Mode 5 writes the current and the status word, not the saved
    // voltage: the stored state stays as it was too.
    const Entry &entry = entries_[part];
    Group &g = *entry.group;
    // The buffer is shared by the group and keeps its text between calls, so it is emptied first;
    // otherwise an earlier part's message would be reported for this one. `destruction` stays
    // untouched when no message comes.
    g.messages[0] = u'\0';
    const double current = call(entry, host::mode_checking, v, h);
    if (g.messages[0] != u'\0') destruction = host::utf8(std::u16string(g.messages.data()));
    return current;
}

void PlacedParts::accept(size_t part, double v)
{
    const Entry &entry = entries_[part];
    // Until this store, repeated trials of a step all start from the same previous voltage.
    entry.group->previous[static_cast<size_t>(entry.value)] = v;
}

} // namespace circuit
