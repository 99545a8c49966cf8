/*
 * Judges a circuit by its graph alone, without any matrix or element value. A union-find over the
 * node numbers first collects the nodes that do not share a group with node 0, and one error names
 * them all. The voltage sources then enter a second graph one at a time, and the first whose ends
 * are already linked there is reported with the path between them. A floating node is thus
 * reported before any loop is looked for.
 */
#include "topology.h"

#include <numeric>
#include <queue>
#include <vector>

namespace circuit {
namespace {

class Groups {
public:
    explicit Groups(size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0); }
    // Points each entry it passes at its grandparent, so even a lookup changes parent_. With the
    // chain 1, 2, 3 and 3 as root, find(1) sets parent_[1] to 3 and returns 3.
    size_t find(size_t i)
    {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void join(size_t a, size_t b) { parent_[find(a)] = find(b); }

private:
    std::vector<size_t> parent_;
};

std::string joined(const std::vector<std::string> &names)
{
    std::string text;
    for (const std::string &name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

void check_topology(const Circuit &circuit)
{
    const size_t nodes = circuit.nodes.size();
    // Every element but a current source conducts at a step: resistors,
    // the companion conductances of C and L, sources and module parts.
    Groups connected(nodes);
    for (const Part &part : circuit.parts)
        if (part.type != ElementType::current_source) connected.join(part.plus, part.minus);
    std::vector<std::string> floating;
    for (size_t n = 1; n < nodes; ++n)
        if (connected.find(n) != connected.find(0)) floating.push_back(circuit.nodes[n]);
    if (!floating.empty())
        throw RunError(std::string(floating.size() == 1 ? "the node " : "the nodes ") +
                       joined(floating) + (floating.size() == 1 ? " has" : " have") +
                       " no path to the ground 0 through the circuit's elements (a floating "
                       "node); connect it, or add a large resistor to 0");

    // A voltage source between two nodes that other voltage sources
    // already join closes a loop: the breadth-first path names them.
    std::vector<std::vector<std::pair<int, size_t>>> sources(nodes);
    for (size_t i = 0; i < circuit.parts.size(); ++i) {
        const Part &part = circuit.parts[i];
        if (part.type != ElementType::voltage_source) continue;
        std::vector<size_t> via(nodes, SIZE_MAX);
        std::vector<bool> seen(nodes, false);
        std::queue<int> next;
        next.push(part.plus);
        seen[part.plus] = true;
        // A source with both ends on one node has its minus node seen at once, so the search is
        // skipped and the loop names that source alone.
        while (!next.empty() && !seen[part.minus]) {
            const int at = next.front();
            next.pop();
            for (const auto &[to, source] : sources[at])
                if (!seen[to]) {
                    seen[to] = true;
                    via[to] = source;
                    next.push(to);
                }
        }
        if (seen[part.minus]) {
            std::vector<std::string> loop{part.name};
            // Walks back from the minus node, leaving each source by its other end. With V1 from 1
            // to 0, V2 from 2 to 1 and V3 from 2 to 0, V3 finds the loop V3, V1, V2.
            for (int at = part.minus; at != part.plus;) {
                const Part &on = circuit.parts[via[at]];
                loop.push_back(on.name);
                at = on.plus == at ? on.minus : on.plus;
            }
            throw RunError("the voltage sources " + joined(loop) +
                           " form a loop, so their currents are not determined; take one out "
                           "or put a resistor in series");
        }
        // Entered both ways, since a path may cross a source in either direction, and after the
        // check, so this graph never holds a loop.
        sources[part.plus].push_back({part.minus, i});
        sources[part.minus].push_back({part.plus, i});
    }
}

} // namespace circuit
