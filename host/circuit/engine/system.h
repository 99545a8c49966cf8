// The modified nodal equations of a circuit at one step, G x = b: the
// node voltages (ground excluded) and the currents of the voltage
// sources. The pattern is fixed once, with its symbolic analysis; a
// conductance that changes only marks the numbers for a new numeric
// factorisation before the next solve.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace circuit {

class System {
public:
    // `nodes` counts the ground (node 0), which has no unknown.
    explicit System(size_t nodes);
    ~System();
    System(const System &) = delete;
    System &operator=(const System &) = delete;

    // A conductance between two nodes; its value starts at 0. Returns its
    // handle.
    size_t add_conductance(int plus, int minus);
    // A voltage source's branch: the unknown that holds its current.
    size_t add_branch(int plus, int minus);
    // Fixes the pattern and orders it (the symbolic analysis). No stamp
    // is added after this.
    void finish_pattern();

    void set_conductance(size_t handle, double siemens);
    double conductance(size_t handle) const { return conductances_[handle].value; }

    size_t unknowns() const { return unknowns_; }
    // The unknown of a node (node 0 has none: SIZE_MAX).
    static size_t unknown_of(int node) { return node == 0 ? SIZE_MAX : static_cast<size_t>(node - 1); }

    // Solves for `right` in place: factorises first when a conductance
    // changed. Throws RunError for a singular matrix.
    void solve(std::vector<double> &right);

    int64_t factorisations() const { return factorisations_; }

private:
    struct Conductance {
        int plus, minus;
        double value = 0;
        // Offsets into the matrix's values: ++, --, +-, -+ (SIZE_MAX when a
        // node is the ground).
        size_t entries[4];
    };
    struct Branch {
        int plus, minus;
        size_t unknown;
    };
    struct Solver;

    size_t nodes_;
    size_t unknowns_;
    std::vector<Conductance> conductances_;
    std::vector<Branch> branches_;
    std::unique_ptr<Solver> solver_;
    bool dirty_ = true;
    int64_t factorisations_ = 0;
};

} // namespace circuit
