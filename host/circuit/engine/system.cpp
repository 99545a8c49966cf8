/*
 * Builds and solves the sparse linear equations for a circuit's node voltages and branch currents,
 * with the ground left out as the reference. Conductances and branches are added first;
 * finish_pattern then fixes the matrix's shape and records where each conductance sits, so that
 * set_conductance can change numbers in place. A solve factorises only when dirty_ says that the
 * matrix changed, and otherwise reuses the last factors. The order is therefore add,
 * finish_pattern, set, solve, the last two as often as needed.
 */
#include "system.h"

#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

#include "topology.h"

namespace circuit {

struct System::Solver {
    Eigen::SparseMatrix<double, Eigen::ColMajor, int> matrix;
    Eigen::SparseLU<Eigen::SparseMatrix<double, Eigen::ColMajor, int>, Eigen::COLAMDOrdering<int>> lu;
    Eigen::VectorXd solution;
};

System::System(size_t nodes)
    : nodes_(nodes), unknowns_(nodes > 0 ? nodes - 1 : 0), solver_(std::make_unique<Solver>())
{
}

System::~System() = default;

size_t System::add_conductance(int plus, int minus)
{
    conductances_.push_back({plus, minus, 0, {}});
    return conductances_.size() - 1;
}

// Branch currents are numbered after the node voltages: with 3 nodes the voltages are unknowns 0
// and 1, and the first branch is 2.
size_t System::add_branch(int plus, int minus)
{
    branches_.push_back({plus, minus, unknowns_});
    return unknowns_++;
}

void System::finish_pattern()
{
    std::vector<Eigen::Triplet<double, int>> entries;
    const auto add = [&](size_t row, size_t column, double value) {
        if (row != SIZE_MAX && column != SIZE_MAX)
            entries.emplace_back(static_cast<int>(row), static_cast<int>(column), value);
    };
    // Zeros are entered to reserve the places; setFromTriplets keeps them and adds up entries that
    // fall on the same place.
    for (const Conductance &g : conductances_) {
        const size_t p = unknown_of(g.plus), m = unknown_of(g.minus);
        add(p, p, 0), add(m, m, 0), add(p, m, 0), add(m, p, 0);
    }
    for (const Branch &b : branches_) {
        const size_t p = unknown_of(b.plus), m = unknown_of(b.minus);
        add(p, b.unknown, 1), add(m, b.unknown, -1), add(b.unknown, p, 1), add(b.unknown, m, -1);
    }
    // Every diagonal entry in the pattern, so that a branch row's pivot can
    // be found by the ordering.
    for (size_t i = 0; i < unknowns_; ++i) add(i, i, 0);
    Eigen::SparseMatrix<double, Eigen::ColMajor, int> &a = solver_->matrix;
    a.resize(static_cast<int>(unknowns_), static_cast<int>(unknowns_));
    a.setFromTriplets(entries.begin(), entries.end());
    a.makeCompressed();
    const auto offset = [&](size_t row, size_t column) -> size_t {
        if (row == SIZE_MAX || column == SIZE_MAX) return SIZE_MAX;
        return static_cast<size_t>(&a.coeffRef(static_cast<int>(row), static_cast<int>(column)) -
                                   a.valuePtr());
    };
    // The offsets hold only while the pattern stays as it is. Here coeffRef inserts nothing, as
    // each place was entered above.
    for (Conductance &g : conductances_) {
        const size_t p = unknown_of(g.plus), m = unknown_of(g.minus);
        g.entries[0] = offset(p, p), g.entries[1] = offset(m, m);
        g.entries[2] = offset(p, m), g.entries[3] = offset(m, p);
    }
    solver_->lu.analyzePattern(a);
    solver_->solution.resize(static_cast<Eigen::Index>(unknowns_));
    dirty_ = true;
}

void System::set_conductance(size_t handle, double siemens)
{
    Conductance &g = conductances_[handle];
    const double change = siemens - g.value;
    if (change == 0) return;
    double *values = solver_->matrix.valuePtr();
    // The change is added, not the new value, because parallel elements share entries: from 0.001
    // to 0.003 S, both diagonal entries gain 0.002 and the other two lose it.
    const double signs[4] = {1, 1, -1, -1};
    for (int k = 0; k < 4; ++k)
        if (g.entries[k] != SIZE_MAX) values[g.entries[k]] += signs[k] * change;
    g.value = siemens;
    dirty_ = true;
}

// The vector comes in as the right-hand side and leaves as the solution, so it needs at least
// unknowns_ entries.
void System::solve(std::vector<double> &right)
{
    Solver &s = *solver_;
    if (dirty_) {
        s.lu.factorize(s.matrix);
        ++factorisations_;
        // After a failure dirty_ stays set, so the next call factorises again.
        if (s.lu.info() != Eigen::Success)
            throw RunError("the circuit's matrix is singular (" + s.lu.lastErrorMessage() +
                           "): a node or a source's current is not determined by the elements");
        dirty_ = false;
    }
    Eigen::Map<Eigen::VectorXd> b(right.data(), static_cast<Eigen::Index>(unknowns_));
    s.solution = s.lu.solve(b);
    b = s.solution;
}

} // namespace circuit
