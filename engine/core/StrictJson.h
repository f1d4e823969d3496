// JSON as the game's data files are read: a repeated key in one object is an error, never merged
// into one value, and a syntax error is one line with its place in the file.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace sling {

/// Where in a document a value sits: object keys and array indices from the top.
using JsonPath = std::vector<std::variant<std::string, size_t>>;

struct JsonProblem {
    std::string message;  ///< "bad JSON at line 3, column 7: ..." or "duplicate key \"name\""
    JsonPath where;       ///< for a duplicate key: the object holding it (the key itself excluded)
};

/// Parses `text`. On failure returns false and describes the first problem; `out` then holds as
/// much of the document as was read (for naming the place of a duplicate by object names).
bool ParseStrictJson(const std::string& text, nlohmann::json& out, JsonProblem& problem);

/// "a.b[2].c" for a path (for files without object names, such as project.json).
std::string JsonPathText(const JsonPath& path);

}  // namespace sling
