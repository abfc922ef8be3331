#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

/// Content documents keep the author's key order, so errors and written files follow it.
using Json = nlohmann::ordered_json;

/// A short description of a value for error messages: `the string "abc"`, `the number 3.5`, `an array`.
std::string DescribeJson(const Json& value);
/// Shortest text that reads back as the same double ("0.1", "1e+300").
std::string FormatNumber(double value);

}  // namespace engine
