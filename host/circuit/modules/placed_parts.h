// The module parts of one run, placed as a host places them: a component
// record per part with its checked items (MakeCompo), a solver element
// per part (InitParCompo), and the value arrays of the solver step. Parts
// of kind 1 are evaluated through CalCompo; kinds 10 and 24 become the
// host's own capacitors: kind 10 of its Capacitance, kind 24 of its
// Capacitance times Position / 100 (the position in per cent of the
// travel). Each run has records of its own, so runs can go side by side.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "checked_part.h"
#include "engine/transient.h"

namespace circuit {

class PlacedParts : public EvaluatedParts {
public:
    // `checked[i]` is the checked part of `circuit.parts[i]`, null for a
    // part that is not a module's. Sets each module part's `evaluated` or
    // `value`; throws RunError for an element of a kind the host does not
    // know.
    PlacedParts(Circuit &circuit, const std::vector<const CheckedPart *> &checked);
    ~PlacedParts() override;

    void begin(size_t part, double v) override;
    double trial(size_t part, double v, double h) override;
    double check(size_t part, double v, double h, std::string &destruction) override;
    void accept(size_t part, double v) override;

    // "Cap1" for each placed part, by the circuit's part index.
    const std::vector<std::string> &record_names() const { return names_; }

private:
    struct Group;
    struct Entry {
        Group *group;
        int32_t element;
        int32_t value;
        std::string name;
    };
    double call(const Entry &entry, uint16_t mode, double v, double h);

    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<Entry> entries_;
    std::vector<std::string> names_;
};

} // namespace circuit
