/*
 * Turns the position of a loading problem into one readable line of file, place and message. A
 * JSON path is walked through the scene document, so that array indices become object names and
 * component types, and whatever cannot be matched stays as a plain path. ErrorPlace builds its
 * place from parts it already holds instead. Both routes end in OneLine, which escapes control
 * bytes after the parts are joined, so file names and messages are covered too.
 */
#include "engine/core/LoadErrors.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace sling {
namespace {

using namespace std::string_view_literals;

using json = nlohmann::json;

std::string NodeLabel(const SceneNodeDoc& n) {
    if (const json* name = n.Find("name"); name && name->is_string()) return name->get<std::string>();
    if (const json* prefab = n.Find("prefab"); prefab && prefab->is_string())
        return "prefab:" + prefab->get<std::string>();
    return "GameObject";
}

// Walks `where` through the scene's skeleton: objects and children by name, then a component's
// type, then whatever is left as a field path.
std::string DescribeSkeleton(const std::vector<SceneEntryDoc>* entries, const SceneNodeDoc* node,
                             const JsonPath& where, size_t i) {
    // Both helpers give null past the end of the path and for a step of the other kind, so the
    // tests below need no separate bounds check on the path.
    auto key = [&](size_t k) -> const std::string* {
        return k < where.size() ? std::get_if<std::string>(&where[k]) : nullptr;
    };
    auto index = [&](size_t k) -> const size_t* {
        return k < where.size() ? std::get_if<size_t>(&where[k]) : nullptr;
    };
    std::string place;
    // With entries, step i must be an index into them; otherwise node is already the starting
    // object. For objects, 0, children, 1, components, 2, speed, i goes from 1 to 2, 4 and 6,
    // leaving speed as the tail: "Car/Wheel#Motor.speed".
    if (entries) {
        if (!index(i) || *index(i) >= entries->size() || !(*entries)[*index(i)].node)
            return JsonPathText(where);
        node = (*entries)[*index(i)].node.get();
        i += 1;
    }
    place = NodeLabel(*node);
    while (key(i) && *key(i) == "children" && index(i + 1) && *index(i + 1) < node->children.size() &&
           node->children[*index(i + 1)].node) {
        node = node->children[*index(i + 1)].node.get();
        place += '/';
        place += NodeLabel(*node);
        i += 2;
    }
    if (key(i) && *key(i) == "components" && index(i + 1) && *index(i + 1) < node->components.size()) {
        const SceneComponentDoc& c = node->components[*index(i + 1)];
        std::string type = "?";
        // There is no break, so with a repeated "type" the last string wins; with none the label
        // stays "?".
        for (const auto& [k, v] : c.members)
            if (k == "type"sv && v.is_string()) type = v.get<std::string>();
        place += "#" + type;
        i += 2;
    }
    JsonPath rest(where.begin() + static_cast<std::ptrdiff_t>(std::min(i, where.size())), where.end());
    std::string tail = JsonPathText(rest);
    if (tail.empty()) return place;
    return place + (tail[0] == '[' ? "" : ".") + tail;
}

std::string DescribePlace(const SceneDocument& doc, const JsonPath& where) {
    if (where.size() >= 2 && std::get_if<std::string>(&where[0]) &&
        std::get<std::string>(where[0]) == "objects")
        return DescribeSkeleton(&doc.objects, nullptr, where, 1);
    return JsonPathText(where);
}

// The shape of the document picks the walk: "objects" means a whole scene, while any of the three
// object keys means a single object whose path starts at step 0.
std::string DescribePlace(const json& doc, const JsonPath& where) {
    if (doc.is_object() && doc.contains("objects")) return DescribePlace(SceneDocumentFromJson(doc), where);
    if (doc.is_object() && (doc.contains("components") || doc.contains("children") || doc.contains("name"))) {
        SceneNodeDoc node = SceneNodeFromJson(doc);
        return DescribeSkeleton(nullptr, &node, where, 0);
    }
    return JsonPathText(where);
}

// A line ending, tab or other control byte quoted from the file (a key or name written with "\n")
// is written as its escape, so the error stays one line and says what the file holds.
std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the < 0x20 test; as
        // unsigned they are copied unchanged, so UTF-8 names survive. Byte 0x1b becomes "\x1b".
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u == 0x7f)
            out += fmt::format("\\x{:02x}", u);
        else
            out += c;
    }
    return out;
}

std::string ProblemLine(const std::string& file, const JsonProblem& problem, const std::string& place) {
    return OneLine(place.empty() ? fmt::format("{}: {}", file, problem.message)
                                 : fmt::format("{}: {}: {}", file, place, problem.message));
}

}  // namespace

std::string ErrorPlace::Text() const {
    // A pinned place that is empty does not count, and the text is then built from the parts.
    if (pinned_ && !pinned_->empty()) return *pinned_;
    std::string s = objectPath_ + componentLabel_;
    s += fieldPath_;
    // With no object or component in front, a field path such as ".speed" would start with a stray
    // dot.
    if (!s.empty() && s[0] == '.') s.erase(0, 1);
    return s;
}

std::string ErrorPlace::Line(const std::string& file, const std::string& message) const {
    const std::string where = Text();
    return OneLine(where.empty() ? fmt::format("{}: {}", file, message)
                                 : fmt::format("{}: {}: {}", file, where, message));
}

std::string SceneProblemLine(const std::string& file, const JsonProblem& problem, const SceneDocument& doc) {
    return ProblemLine(file, problem,
                       problem.where.empty() ? std::string() : DescribePlace(doc, problem.where));
}

// An empty path skips DescribePlace, and with it the conversion of the JSON into a scene document.
std::string SceneProblemLine(const std::string& file, const JsonProblem& problem, const json& doc) {
    return ProblemLine(file, problem,
                       problem.where.empty() ? std::string() : DescribePlace(doc, problem.where));
}

}  // namespace sling
