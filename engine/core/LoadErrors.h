// The one line a malformed or inconsistent scene, prefab or data-asset file gets: the file, the
// place in it by object path, component and field, and the problem:
//   scenes/x.scene.json: Canvas/FailPopup/Restart#Button.onClick[0].target: no object "Canvas/Nope"
// Internal to the scene loader.
#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/StrictJson.h"

namespace sling {

/// Where the loader is in a file, kept up to date as it reads (cheaply: it changes with every
/// field) and written out only when something is wrong.
class ErrorPlace {
public:
    /// The place from here on: an object path ("Canvas/Popup"), a field path (".transform.position")
    /// and a component label ("#AudioSource[1]").
    void At(const std::string& objectPath, std::string_view field = {}, std::string_view component = {}) {
        if (&objectPath != &objectPath_) objectPath_ = objectPath;
        componentLabel_.assign(component);
        fieldPath_.assign(field);
        marks_.clear();
    }
    /// The component part: "#Type", or "#Type[n]" for the n-th component of that type (n > 0).
    void SetComponent(std::string_view type, size_t sameType) {
        componentLabel_.assign(1, '#').append(type);
        if (sameType) fmt::format_to(std::back_inserter(componentLabel_), "[{}]", sameType);
    }
    /// The field part alone: ".<name>".
    void SetField(std::string_view name) {
        fieldPath_.assign(1, '.');
        fieldPath_ += name;
        marks_.clear();
    }
    /// ".<name>.<sub>" (".transform.position").
    void SetField(std::string_view name, std::string_view sub) {
        SetField(name);
        fieldPath_ += '.';
        fieldPath_ += sub;
    }
    /// No field part: the place is the object or component itself.
    void ClearField() {
        fieldPath_.clear();
        marks_.clear();
    }
    /// A segment appended to the field path until the matching Leave.
    void Push(std::string_view segment) {
        marks_.push_back(fieldPath_.size());
        fieldPath_ += segment;
    }
    void EnterField(std::string_view name) {
        marks_.push_back(fieldPath_.size());
        fieldPath_ += '.';
        fieldPath_ += name;
    }
    void EnterIndex(size_t index) {
        marks_.push_back(fieldPath_.size());
        fmt::format_to(std::back_inserter(fieldPath_), "[{}]", index);
    }
    void Leave() {
        if (marks_.empty()) return;
        fieldPath_.resize(marks_.back());
        marks_.pop_back();
    }
    /// A place written out earlier (where a reference was read; kept by the caller) stands for the
    /// current one until Unpin: references are resolved after the whole file is built.
    void Pin(const std::string& text) { pinned_ = &text; }
    void Unpin() { pinned_ = nullptr; }

    /// "Canvas/Popup#Button.onClick[0].target" ("" at the top of a file).
    std::string Text() const;
    /// "file: place: message", or "file: message" at the top of a file.
    std::string Line(const std::string& file, const std::string& message) const;

private:
    std::string objectPath_, componentLabel_, fieldPath_;
    const std::string* pinned_ = nullptr;
    std::vector<size_t> marks_;  ///< fieldPath_ lengths to return to on Leave
};

/// The line of a problem found reading a scene file, its place named by object path
/// ("bad.scene.json: Canvas/Popup: duplicate key \"active\"").
std::string SceneProblemLine(const std::string& file, const JsonProblem& problem, const SceneDocument& doc);
/// The same for a prefab file or another document read whole (as much of it as was read).
std::string SceneProblemLine(const std::string& file, const JsonProblem& problem, const nlohmann::json& doc);

}  // namespace sling
