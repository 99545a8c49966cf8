/*
 * Turns a parsed netlist into circuits with their values worked out, in two steps: sweep_runs
 * makes a parameter set and a label for each run, and bind combines the netlist with one of these
 * runs. Both read values through value_of. The order inside bind matters: the times come first,
 * because sources take defaults from them, then the elements, which number the nodes, and last the
 * initial voltages, probes and measurements, which look up those nodes and elements.
 */
#include "bind.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "netlist/number.h"

namespace circuit {
namespace {

// Sweeps longer than this are a typing error rather than a plan.
constexpr size_t sweep_limit = 100000;

// A plain value must already hold text that parse_number accepts, since the result is dereferenced
// without a test. Only an expression sees the parameters.
double value_of(const Netlist &netlist, const Value &value, const Parameters &parameters)
{
    if (!value.expression) return *parse_number(value.text);
    try {
        return evaluate(value.text, parameters);
    } catch (const ExpressionError &e) {
        // The column of the fault inside the braces.
        Place at = value.place;
        // The value's place is that of the opening brace, so 1 steps over it and e.offset counts
        // on from the expression's first character.
        at.column += 1 + static_cast<int>(e.offset);
        throw NetlistError(netlist.file, at, e.what());
    }
}

// The parameters of a run: the swept one first, then the .param lines in
// order, each seeing those before it.
Parameters parameters_with(const Netlist &netlist, const std::string *swept, double swept_value)
{
    Parameters parameters;
    // The swept value goes in first so that the .param lines can use it, and a .param line of the
    // same name is skipped, or it would overwrite the sweep. With c swept to 2u, a line that sets
    // c to 1u has no effect, and a later line that uses c sees 2u.
    if (swept != nullptr) parameters[*swept] = swept_value;
    for (const Parameter &parameter : netlist.parameters) {
        if (swept != nullptr && parameter.name == *swept) continue;
        parameters[parameter.name] = value_of(netlist, parameter.value, parameters);
    }
    return parameters;
}

[[noreturn]] void fail(const Netlist &netlist, Place place, const std::string &message)
{
    throw NetlistError(netlist.file, place, message);
}

// A module's value list with each {expression} replaced by its number.
std::string substituted(const Netlist &netlist, const Element &element,
                        const Parameters &parameters)
{
    std::string list;
    const std::string &text = element.value_list;
    // Text outside braces is copied unread. The first } after a { closes it, so an expression
    // cannot hold braces itself.
    for (size_t at = 0; at < text.size();) {
        const size_t open = text.find('{', at);
        if (open == text.npos) {
            list += text.substr(at);
            break;
        }
        list += text.substr(at, open - at);
        const size_t close = text.find('}', open);
        Place place = element.list_place;
        place.column += 1 + static_cast<int>(open);
        if (close == text.npos) fail(netlist, place, "expected \"}\" in the value list");
        const double value =
            value_of(netlist, {text.substr(open + 1, close - open - 1), place, true}, parameters);
        char number[40];
        // The number is written without a suffix: 0.0000047 becomes 4.7e-06.
        std::snprintf(number, sizeof number, "%.12g", value);
        list += number;
        at = close + 1;
    }
    return list;
}

// Source::at reads its values by index without checking the length, so missing ones are filled in
// here. Both step and stop must be positive by now, as they serve as defaults and stop also as a
// divisor.
Source source_of(const Netlist &netlist, const Waveform &waveform, const Parameters &parameters,
                 double step, double stop)
{
    Source source;
    source.shape = waveform.shape;
    for (const Value &value : waveform.values)
        source.values.push_back(value_of(netlist, value, parameters));
    std::vector<double> &v = source.values;
    switch (waveform.shape) {
    case Waveform::Shape::dc: break;
    case Waveform::Shape::pulse: {
        // v1 v2 td tr tf pw per, with the classic defaults.
        const double defaults[7] = {0, 0, 0, step, step, stop, stop};
        // With .tran 1u 1m, the values 0 5 become 0 5 0 1u 1u 1m 1m. The lines below give a
        // written time of 0 or less the same default, except for the delay.
        for (size_t i = v.size(); i < 7; ++i) v.push_back(defaults[i]);
        if (v[3] <= 0) v[3] = step;
        if (v[4] <= 0) v[4] = step;
        if (v[5] <= 0) v[5] = stop;
        if (v[6] <= 0) v[6] = stop;
        break;
    }
    case Waveform::Shape::sine: {
        // vo va freq td theta
        const double defaults[5] = {0, 0, 1 / stop, 0, 0};
        for (size_t i = v.size(); i < 5; ++i) v.push_back(defaults[i]);
        break;
    }
    case Waveform::Shape::piecewise:
        // Times are at the even positions, each followed by its value. Equal times pass and make a
        // jump; at that very time Source::at gives the earlier point's value.
        for (size_t i = 2; i < v.size(); i += 2)
            if (v[i] < v[i - 2])
                fail(netlist, waveform.values[i].place,
                     "expected the times of PWL in increasing order");
        break;
    }
    return source;
}

} // namespace

// Takes the largest scale not above the magnitude, so -4700 gives -4.7k. Below 1f the last scale
// is used anyway, and 1e-16 gives 0.1f.
std::string short_number(double value)
{
    static const struct {
        double scale;
        const char *suffix;
    } scales[] = {{1e12, "t"}, {1e9, "g"},  {1e6, "meg"}, {1e3, "k"},  {1, ""},
                  {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"},  {1e-12, "p"}, {1e-15, "f"}};
    char text[40];
    const double magnitude = std::fabs(value);
    // The tolerance lets a value that rounding left just under a scale still use it, as 1u and not
    // 1000n.
    for (const auto &scale : scales)
        if (magnitude >= scale.scale * (1 - 1e-12) || scale.scale == 1e-15) {
            if (value == 0) break;
            std::snprintf(text, sizeof text, "%.6g%s", value / scale.scale, scale.suffix);
            return text;
        }
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::vector<Run> sweep_runs(const Netlist &netlist)
{
    if (!netlist.sweep) return {{parameters_with(netlist, nullptr, 0), ""}};
    const Sweep &sweep = *netlist.sweep;
    // The sweep's own values see the .param lines (without the swept one).
    const Parameters base = parameters_with(netlist, nullptr, 0);
    std::vector<double> values;
    const auto number = [&](size_t i) { return value_of(netlist, sweep.values[i], base); };
    switch (sweep.kind) {
    case Sweep::Kind::list:
        for (size_t i = 0; i < sweep.values.size(); ++i) values.push_back(number(i));
        break;
    case Sweep::Kind::linear: {
        const double start = number(0), stop = number(1), increment = number(2);
        if (increment == 0 || (stop - start) / increment < 0)
            fail(netlist, sweep.values[2].place,
                 "expected an increment that leads from the start to the stop value");
        // The small margins save the last run from rounding: from 0 to 0.3 by 0.1 the quotient is
        // 2.9999999999999996, which floor alone would make 2. Here count is 3 and there are four
        // runs.
        const double count = std::floor((stop - start) / increment * (1 + 1e-12) + 1e-9);
        if (count + 1 > sweep_limit)
            fail(netlist, sweep.place, "the sweep has more than 100000 runs");
        for (double k = 0; k <= count; ++k) values.push_back(start + k * increment);
        break;
    }
    case Sweep::Kind::decade: {
        const double start = number(0), stop = number(1), points = number(2);
        if (!(start > 0) || !(stop >= start))
            fail(netlist, sweep.values[0].place,
                 "expected a positive start value not above the stop value");
        if (!(points >= 1) || points != std::floor(points))
            fail(netlist, sweep.values[2].place, "expected a whole number of points per decade");
        // From 1 to 50 with 1 point per decade, log10 gives about 1.7, count is 1 and the runs are
        // 1 and 10: the stop value is a bound that need not be reached.
        const double count = std::floor(std::log10(stop / start) * points * (1 + 1e-12) + 1e-9);
        if (count + 1 > sweep_limit)
            fail(netlist, sweep.place, "the sweep has more than 100000 runs");
        for (double k = 0; k <= count; ++k) values.push_back(start * std::pow(10.0, k / points));
        break;
    }
    }
    std::vector<Run> runs;
    for (double value : values)
        runs.push_back({parameters_with(netlist, &sweep.parameter, value),
                        sweep.parameter + "=" + short_number(value)});
    return runs;
}

Circuit bind(const Netlist &netlist, const Run &run)
{
    const Parameters &parameters = run.parameters;
    Circuit circuit;
    circuit.title = netlist.title;
    // The netlist must have its transient line by now, as it is dereferenced without a test.
    const Transient &tran = *netlist.transient;
    circuit.step = value_of(netlist, tran.step, parameters);
    circuit.stop = value_of(netlist, tran.stop, parameters);
    circuit.start = tran.start ? value_of(netlist, *tran.start, parameters) : 0;
    if (!(circuit.step > 0)) fail(netlist, tran.step.place, "expected a positive time step");
    if (!(circuit.stop > 0)) fail(netlist, tran.stop.place, "expected a positive stop time");
    // Keeps the count within what Circuit::steps can turn into an int64_t.
    if (circuit.stop / circuit.step > 1e12)
        fail(netlist, tran.stop.place, "more than 10^12 steps of TSTEP up to TSTOP");
    // Without a given start the value is 0 and stop is positive, so the condition can hold only
    // when tran.start is set and its place can be read.
    if (circuit.start < 0 || circuit.start >= circuit.stop)
        fail(netlist, tran.start->place, "expected a start time from 0 to below the stop time");
    circuit.trapezoidal = netlist.trapezoidal;

    // Nodes are numbered as they first appear, plus before minus: V1 in 0, R1 in out and C1 out 0
    // give in the number 1 and out the number 2.
    std::map<std::string, int> numbers{{"0", 0}};
    circuit.nodes.push_back("0");
    const auto node = [&](const std::string &name) {
        const auto [found, added] = numbers.try_emplace(name, static_cast<int>(circuit.nodes.size()));
        if (added) circuit.nodes.push_back(name);
        return found->second;
    };
    for (const Element &element : netlist.elements) {
        Part part;
        part.type = element.type;
        part.name = element.name;
        part.place = element.place;
        part.plus = node(element.plus);
        part.minus = node(element.minus);
        switch (element.type) {
        case ElementType::resistor:
        case ElementType::capacitor:
        case ElementType::inductor: {
            part.value = value_of(netlist, element.value, parameters);
            const bool resistor = element.type == ElementType::resistor;
            // A capacitance of 0 passes and a resistance of 0 does not; an inductance of 0 passes
            // this test and is refused by the next one.
            if (!(resistor ? part.value > 0 : part.value >= 0))
                fail(netlist, element.value.place,
                     resistor ? "expected a positive resistance" : "expected a value of 0 or more");
            if (element.type == ElementType::inductor && part.value == 0)
                fail(netlist, element.value.place, "expected a positive inductance");
            if (element.initial) part.initial = value_of(netlist, *element.initial, parameters);
            break;
        }
        case ElementType::voltage_source:
        case ElementType::current_source:
            part.source = source_of(netlist, element.waveform, parameters, circuit.step, circuit.stop);
            break;
        case ElementType::module_part:
            part.module = element.module;
            part.variant = element.variant;
            part.value_list = substituted(netlist, element, parameters);
            break;
        }
        if (part.plus == part.minus)
            fail(netlist, element.minus_place,
                 "expected a second node other than the first: " + element.name +
                     " is connected to " + element.plus + " at both ends");
        circuit.parts.push_back(std::move(part));
    }
    if (circuit.parts.empty()) fail(netlist, tran.place, "the netlist has no element");

    // Looks names up without adding them, so a misspelt node in an initial voltage or a trace is
    // an error and not a new node without elements.
    const auto known_node = [&](const std::string &name, Place place) {
        const auto found = numbers.find(name);
        if (found != numbers.end()) return found->second;
        std::string names;
        for (const std::string &known : circuit.nodes) names += (names.empty() ? "" : ", ") + known;
        fail(netlist, place, "expected a node of the circuit; \"" + name +
                                 "\" is none; the nodes are " + names);
    };
    for (const InitialVoltage &ic : netlist.initial_voltages) {
        const int number = known_node(ic.node, ic.place);
        if (number == 0) fail(netlist, ic.place, "the ground is always at 0 V");
        circuit.initial_voltages.emplace_back(number, value_of(netlist, ic.value, parameters));
    }

    const auto probe_of = [&](const Trace &trace) {
        Probe probe;
        probe.kind = trace.kind;
        if (trace.kind == Trace::Kind::voltage) {
            probe.first = known_node(trace.first, trace.place);
            if (!trace.second.empty()) probe.second = known_node(trace.second, trace.place);
            probe.label = "V(" + trace.first + (trace.second.empty() ? "" : "," + trace.second) + ")";
            return probe;
        }
        const std::string wanted = lower_case(trace.first);
        // Element names match without regard to case, but the label uses the element's own
        // spelling, so I(r1) and I(R1) become one probe. The index points into circuit.parts,
        // whose order must not change afterwards.
        for (size_t i = 0; i < circuit.parts.size(); ++i)
            if (lower_case(circuit.parts[i].name) == wanted) {
                probe.part = i;
                probe.label = "I(" + circuit.parts[i].name + ")";
                return probe;
            }
        std::string names;
        for (const Part &part : circuit.parts) names += (names.empty() ? "" : ", ") + part.name;
        fail(netlist, trace.place, "expected an element of the circuit; \"" + trace.first +
                                       "\" is none; the elements are " + names);
    };
    // A trace seen before gives back its index, so a measurement shares the probe of a printed
    // trace. Only labels are compared: V(out) and V(out,0) remain two probes.
    const auto add_probe = [&](const Probe &probe) {
        for (size_t i = 0; i < circuit.probes.size(); ++i)
            if (circuit.probes[i].label == probe.label) return i;
        circuit.probes.push_back(probe);
        return circuit.probes.size() - 1;
    };
    if (netlist.prints.empty()) {
        for (size_t n = 1; n < circuit.nodes.size(); ++n)
            add_probe({Trace::Kind::voltage, static_cast<int>(n), 0, 0, "V(" + circuit.nodes[n] + ")"});
    } else {
        for (const Trace &trace : netlist.prints) add_probe(probe_of(trace));
    }
    // Has to be taken before the measurements add their probes behind the outputs. With V(out)
    // printed and V(in) measured, outputs is 1 and the measurement's probe is index 1, the second
    // of two.
    circuit.outputs = circuit.probes.size();
    for (const Measure &measure : netlist.measures) {
        Measurement m;
        m.kind = measure.kind;
        m.name = measure.name;
        m.probe = add_probe(probe_of(measure.trace));
        // The level and the time further down are worked out only for the kind that uses them, and
        // stay 0 otherwise.
        if (measure.kind == Measure::Kind::when) m.level = value_of(netlist, measure.level, parameters);
        m.edge = measure.edge;
        m.occurrence = measure.occurrence;
        if (measure.kind == Measure::Kind::find_at) m.at = value_of(netlist, measure.at, parameters);
        if (measure.from) m.from = value_of(netlist, *measure.from, parameters);
        if (measure.to) m.to = value_of(netlist, *measure.to, parameters);
        circuit.measurements.push_back(m);
    }
    return circuit;
}

} // namespace circuit
