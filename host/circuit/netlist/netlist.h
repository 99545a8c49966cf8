// A circuit netlist as read, before any value is worked out: the elements
// between their nodes, the module parts, and the analysis, parameter,
// sweep, measurement and output lines. Values stay as written (a number
// or a {braced expression}) with their place in the file, so that a
// parameter's value for each run of a sweep is worked out later and an
// error still points at the text.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace circuit {

// A place in the netlist file: line and column from 1 (columns count
// characters).
struct Place {
    int line = 0;
    int column = 0;
};

// A netlist that cannot be read: the file, the place and what was
// expected there. what() is "file:line:column: message".
class NetlistError : public std::runtime_error {
public:
    NetlistError(const std::string &file, Place place, const std::string &message);
    const std::string &message() const { return message_; }
    Place place() const { return place_; }

private:
    Place place_;
    std::string message_;
};

// A value as written: a number with its scale letters, or an expression
// in braces (held without them).
struct Value {
    std::string text;
    Place place;
    bool expression = false;
};

struct Waveform {
    enum class Shape { dc, pulse, sine, piecewise };
    Shape shape = Shape::dc;
    std::vector<Value> values; // dc: 1; PULSE up to 7; SIN up to 5; PWL pairs
    Place place;
};

enum class ElementType { resistor, capacitor, inductor, voltage_source, current_source, module_part };

struct Element {
    ElementType type;
    std::string name; // as written, "R1"; matched without regard to case
    Place place;
    std::string plus, minus; // node names, lower case; "0" the ground
    Place plus_place, minus_place;
    Value value;                  // R, C, L
    std::optional<Value> initial; // C: voltage, L: current (IC=)
    Waveform waveform;            // V, I
    // A module's part: the module by its file stem, the variant by number
    // or catalogue name, the value list as the user types it.
    std::string module, variant, value_list;
    Place module_place, variant_place, list_place;
};

// V(a), V(a,b) or I(element).
struct Trace {
    enum class Kind { voltage, current };
    Kind kind = Kind::voltage;
    std::string first, second; // nodes (lower case) or the element's name
    Place place;
    // "V(out)", "V(a,b)", "I(R1)".
    std::string label() const;
};

struct Transient {
    Value step, stop;
    std::optional<Value> start;
    Place place;
};

struct InitialVoltage {
    std::string node;
    Value value;
    Place place;
};

struct Parameter {
    std::string name; // lower case
    Value value;
    Place place;
};

// .step param NAME list ... | start stop step | dec start stop points
struct Sweep {
    enum class Kind { list, linear, decade };
    Kind kind = Kind::list;
    std::string parameter; // lower case
    std::vector<Value> values;
    Place place;
};

struct Measure {
    enum class Kind { when, find_at, maximum, minimum, average };
    enum class Edge { cross, rise, fall };
    Kind kind = Kind::when;
    std::string name; // as written
    Trace trace;
    Value level;                  // WHEN: the level crossed
    Edge edge = Edge::cross;      // WHEN: which crossing is counted
    int occurrence = 1;           // WHEN: the n-th of them
    Value at;                     // FIND: the time
    std::optional<Value> from, to; // MAX, MIN, AVG: the window
    Place place;
};

struct Netlist {
    std::string file;
    std::string title;
    std::vector<Element> elements;
    std::optional<Transient> transient;
    std::vector<InitialVoltage> initial_voltages;
    std::vector<Parameter> parameters;
    std::optional<Sweep> sweep;
    std::vector<Measure> measures;
    std::vector<Trace> prints;
    bool trapezoidal = false; // .options method=trap
};

} // namespace circuit
