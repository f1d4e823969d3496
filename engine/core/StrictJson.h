// JSON as the game's data files are read: a repeated key in one object is an error, never merged
// into one value, a syntax error is one line with its place in the file, and values nest at most
// kMaxJsonDepth deep. Every JSON file of the engine and the game is read through here.
#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sling {

/// Where in a document a value sits: object keys and array indices from the top.
using JsonPath = std::vector<std::variant<std::string, size_t>>;

struct JsonProblem {
    std::string message;  ///< "bad JSON at line 3, column 7: ..." or "duplicate key \"name\""
    JsonPath where;       ///< for a duplicate key: the object holding it (the key itself excluded)
};

/// Arrays and objects nest at most this deep; a deeper file is refused ("nested too deeply").
constexpr int kMaxJsonDepth = 256;

/// Parses `text`. On failure returns false and describes the first problem; `out` then holds as
/// much of the document as was read (for naming the place of a duplicate by object names).
bool ParseStrictJson(const std::string& text, nlohmann::json& out, JsonProblem& problem);

/// ParseStrictJson for a file without object names: the error is one line "file: where: what".
bool ParseJsonFile(const std::string& text, const std::string& file, nlohmann::json& out, std::string& error);

/// The compact JSON text of `value` for an error line, cut to at most `limit` characters (the end
/// replaced by "..."): only as much of the value is written as the excerpt shows.
std::string JsonExcerpt(const nlohmann::json& value, size_t limit = 60);

/// "a.b[2].c" for a path (for files without object names, such as project.json).
std::string JsonPathText(const JsonPath& path);

// A scene file read for building: the skeleton of objects, components and children in plain
// vectors, in file order, with only the field values as nlohmann values. A scene of thousands of
// objects would otherwise spend most of its load making and freeing the document's map nodes.
using JsonMembers = std::vector<std::pair<std::string, nlohmann::json>>;

/// One entry of a "components" array.
struct SceneComponentDoc {
    bool isObject = true;
    JsonMembers members;  ///< every member, "type" included, in file order
    nlohmann::json raw;   ///< the value itself when it is not an object
};

struct SceneNodeDoc;

/// One entry of an "objects" or "children" array.
struct SceneEntryDoc {
    std::unique_ptr<SceneNodeDoc> node;  ///< null when the value is not an object
    nlohmann::json raw;                  ///< the value itself when it is not an object
};

/// A scene object (or a prefab instance, which has a "prefab" member).
struct SceneNodeDoc {
    JsonMembers members;  ///< every member but an array of components or of children
    bool hasComponents = false;
    std::vector<SceneComponentDoc> components;
    bool hasChildren = false;
    std::vector<SceneEntryDoc> children;

    const nlohmann::json* Find(std::string_view key) const;
};

struct SceneDocument {
    bool isObject = true;
    JsonMembers members;  ///< top-level members other than an array of objects
    bool hasObjects = false;
    std::vector<SceneEntryDoc> objects;
};

/// Parses a scene file's text with the rules of ParseStrictJson.
bool ParseSceneDocument(const std::string& text, SceneDocument& out, JsonProblem& problem);
/// The same skeleton from a document already read (prefab sources, scenes given as JSON).
SceneNodeDoc SceneNodeFromJson(const nlohmann::json& object);
SceneDocument SceneDocumentFromJson(const nlohmann::json& doc);
/// Back to plain JSON (a prefab instance node, for its expansion).
nlohmann::json SceneNodeToJson(const SceneNodeDoc& node);

}  // namespace sling
