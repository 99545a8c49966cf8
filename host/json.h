// A JSON object written field by field, for --json: UTF-8 strings with
// their escapes, numbers that read back as the same double, nested
// objects and arrays as already written JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

std::string json_string(std::string_view text);
std::string json_number(double value); // null when not finite

class JsonObject {
public:
    JsonObject &text(std::string_view key, std::string_view value);
    JsonObject &number(std::string_view key, double value);
    JsonObject &flag(std::string_view key, bool value);
    JsonObject &raw(std::string_view key, std::string_view json);
    std::string str() const { return "{" + fields_ + "}"; }

private:
    std::string fields_;
};

std::string json_array(const std::vector<std::string> &elements);

} // namespace host
