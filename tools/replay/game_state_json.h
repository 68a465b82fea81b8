// The game's state as one line of JSON, and single fields of it by name.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct StateField {
    std::string name;
    std::string json;  // the value as JSON text: an integer, a quoted string or null
};

// Every field, in the fixed order of the state line. frame is the number of
// frames run; music the path of the playing music, empty for none.
std::vector<StateField> CollectState(long frame, const std::string& music);
std::string StateLine(const std::vector<StateField>& fields);
// The names CollectState gives.
bool IsStateField(const std::string& name);
// A field's value for comparisons: the JSON text without its quotes.
std::optional<std::string> FieldValue(const std::vector<StateField>& fields, const std::string& name);
