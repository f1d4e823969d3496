// Bounds on what one load may build, whatever its files say. A load is a scene, prefab or data-asset
// file with every prefab file it pulls in (instances and "prefab:" references, read on the way):
//  - prefab instances nest at most kMaxNesting deep, counted across files (an instance inside a
//    prefab inside an instance ...), and prefab files are read inside one another at most as deep;
//  - objects nest at most kMaxDepth deep, counted through the instances (each level of a tree is a
//    level of the loader's stack, and of every walk over the tree later);
//  - one load makes at most kMaxObjects objects (game objects and components, the templates of the
//    prefabs it reads included): two instances of the next prefab per level would otherwise double
//    the time and memory with every level.
// The first limit a load runs into is its error line, in every file that encloses the one where it
// was met (so the line names the prefab, not a chain of "cannot load prefab" through each file).
// Internal to the scene loader.
#pragma once

#include <cstddef>
#include <string>

namespace sling {

class LoadLimits {
public:
    static constexpr int kMaxNesting = 64;
    static constexpr int kMaxDepth = 256;
    static constexpr size_t kMaxObjects = 200000;

    /// Held by every build of a file: the outermost starts the counts, the files it reads share them.
    class Load {
    public:
        Load();
        ~Load();
        Load(const Load&) = delete;
        Load& operator=(const Load&) = delete;
    };

    /// Held while a prefab instance is expanded and built (nested instances included).
    class Instance {
    public:
        Instance() = default;
        ~Instance();
        Instance(const Instance&) = delete;
        Instance& operator=(const Instance&) = delete;
        /// Enters the instance of `prefab`; false (the limit met) when it nests too deep.
        bool Enter(const std::string& prefab);

    private:
        bool entered_ = false;
    };

    /// Held while an object is built, its children included.
    class Level {
    public:
        Level() = default;
        ~Level();
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
        /// Enters one level deeper; false (the limit met) past kMaxDepth.
        bool Enter();

    private:
        bool entered_ = false;
    };

    /// Counts `count` objects made; false (the limit met) once the load is past kMaxObjects.
    static bool Make(size_t count);
    /// False (the limit met) when reading the prefab `file` would put more than kMaxNesting prefab
    /// files inside one another; `reading` is how many are being read now.
    static bool ReadPrefabFile(const std::string& prefab, size_t reading);

    /// The limit the current load ran into ("" when none): the message of every error after it.
    static const std::string& Met();
};

}  // namespace sling
