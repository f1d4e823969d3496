// The overrides of a placed prefab, applied to the prefab's source (its plain-object description)
// before the copy is built:
//   {"prefab": "props/coin", "overrides": {"name": "BonusCoin", "components": {"Coin": {"value": 5}},
//    "children": {"Sparkle": {"active": false}}, "addChildren": [{"name": "Shadow"}]}}
// Grammar in docs/scene-format.md ("Placing a prefab"). Internal to the scene loader.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace sling {

/// Applies one override object to `object` (a prefab's source, or a child of it): fields replaced,
/// components and children overridden by path, components and children added. An override of a
/// child that is itself a prefab instance becomes one of that instance's overrides. False with one
/// phrase in `error` (the caller adds the place) when the override is malformed or names a
/// component or child that `prefab` does not have.
bool ApplyPrefabOverride(nlohmann::json& object, const nlohmann::json& override, const std::string& prefab,
                         std::string& error);

/// The name an entry of an "objects" or "children" array will have once built: its "name", or for
/// a prefab instance the name its overrides give it, else its prefab root's; "" when unknown.
std::string EntryName(const nlohmann::json& entry);

}  // namespace sling
