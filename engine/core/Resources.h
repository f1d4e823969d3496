// Data assets loaded by resource path, the original engine's Resources.Load: "ScriptableObjects/
// C_Settings" is the file scenes/resources/ScriptableObjects/C_Settings.asset.json, which names its
// type and sets its fields:
//   {"type": "C_Settings", "isMobileController": true, "carPrefab": "prefab:cars/hatchback"}
// A loaded asset is cached by path for the rest of the run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Reflection.h"

namespace sling {

/// Base of the game's data assets (settings, registries): a reflected object that lives outside any
/// scene, loaded from a data file.
class DataAsset : public Object {
    SLING_TYPE(DataAsset, Object)
public:
    std::string name;  ///< the resource path's last part ("C_Settings")
    std::string DebugName() const override { return name; }
};

class Resources {
public:
    static constexpr const char* kFolder = "scenes/resources/";
    static constexpr const char* kExtension = ".asset.json";

    /// The asset at `path`, loaded on first use; null with one log line when the file is missing or
    /// malformed or holds another type than T.
    template <class T>
    static T* Load(const std::string& path) {
        return static_cast<T*>(Load(path, T::StaticType()));
    }
    static DataAsset* Load(const std::string& path, const TypeInfo& wanted);

    /// Makes a data-asset type known to the files (and to the scene files as a reflected type).
    template <class T>
    static void RegisterType() {
        static_assert(std::is_base_of_v<DataAsset, T>);
        ::sling::RegisterType<T>();
        AddFactory(T::StaticType(), [] { return std::unique_ptr<DataAsset>(new T()); });
    }

    /// Drops every cached asset (tests; handles to them read null afterwards).
    static void Clear();

private:
    static void AddFactory(const TypeInfo& type, std::function<std::unique_ptr<DataAsset>()> make);
};

}  // namespace sling
