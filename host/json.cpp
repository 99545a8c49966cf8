/*
 * Builds JSON as text: JsonObject's typed methods turn a value into JSON and pass it to raw(),
 * which adds the comma, the escaped key and the value as given, with no check for valid JSON or a
 * repeated key.
 */
#include "json.h"

#include <cmath>
#include <cstdio>

namespace host {

std::string json_string(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters in the test below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c; // UTF-8 passes as it is
        }
    }
    return out + "\"";
}

std::string json_number(double value)
{
    if (!std::isfinite(value)) return "null";
    char text[32];
    // Seventeen significant digits bring back the same double: 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

JsonObject &JsonObject::raw(std::string_view key, std::string_view json)
{
    if (!fields_.empty()) fields_ += ",";
    fields_ += json_string(key) + ":" + std::string(json);
    return *this;
}

JsonObject &JsonObject::text(std::string_view key, std::string_view value)
{
    return raw(key, json_string(value));
}

JsonObject &JsonObject::number(std::string_view key, double value)
{
    return raw(key, json_number(value));
}

JsonObject &JsonObject::flag(std::string_view key, bool value)
{
    return raw(key, value ? "true" : "false");
}

std::string json_array(const std::vector<std::string> &elements)
{
    std::string out = "[";
    for (size_t i = 0; i < elements.size(); ++i) out += (i ? "," : "") + elements[i];
    return out + "]";
}

} // namespace host
