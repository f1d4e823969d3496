// coursegen: writes the sixty stunt courses and the tutorial course from their descriptions
// (tools/courses/<World>.cpp), the worlds' assets, and scenes/courses/index.json. The output
// depends only on this program: run it after changing a course and commit what it writes.
#include <cstdio>
#include <set>
#include <string>

#include "tools/courses/Course.h"

namespace {

using gen::ordered_json;

// Lists the levels in the order given, with prefab paths that lack the scenes/prefabs/ folder and
// the extension main adds when writing. The tutorial has no entry.
bool WriteIndex(const std::string& root, const std::vector<courses::Level>& levels) {
    ordered_json list = ordered_json::array();
    for (const courses::Level& l : levels)
        list.push_back({{"mode", l.mode},
                        {"level", l.level},
                        {"title", l.title},
                        {"pieces", l.pieces},
                        {"prefab", courses::PrefabPath(l.mode, l.level)},
                        {"aim", gen::Vec(l.aim)}});
    return gen::WriteJson(root, "scenes/courses/index.json", {{"levels", list}});
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = SLING_CONTENT_ROOT;
    // Exit status 2 marks too many arguments, while a help request counts as success; neither
    // writes anything.
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::printf("usage: coursegen [CONTENT_ROOT]   (default %s)\n", root.c_str());
        return argc > 2 ? 2 : 0;
    }
    if (argc == 2) root = argv[1];

    // World assets come first, and the first failure ends the run before any course is built.
    for (const auto& [mode, write] : courses::Worlds())
        if (!write(root)) {
            std::fprintf(stderr, "coursegen: cannot write the assets of the %s world under %s\n",
                         courses::WorldName(mode), root.c_str());
            return 1;
        }

    const std::vector<courses::Level> levels = courses::BuildAll();
    // No two levels of a mode share a layout.
    std::set<std::pair<int, std::string>> layouts;
    for (const courses::Level& l : levels) {
        // The comparison uses a copy without the name, since the name holds the level number and
        // would make each body unique. The aim point stays in, so two levels that differ only
        // there pass.
        ordered_json body = l.course.j;
        body.erase("name");
        // The mode is part of the key, so levels of two different worlds may match. A repeat stops
        // the run with the earlier prefabs already on disk.
        if (!layouts.emplace(l.mode, body.dump()).second) {
            std::fprintf(stderr, "coursegen: %s level %d has the layout of another level of its mode\n",
                         courses::WorldName(l.mode), l.level);
            return 1;
        }
        if (!gen::WriteJson(root, "scenes/prefabs/" + courses::PrefabPath(l.mode, l.level) + ".prefab.json",
                            l.course.j)) {
            std::fprintf(stderr, "coursegen: cannot write %s under %s\n",
                         courses::PrefabPath(l.mode, l.level).c_str(), root.c_str());
            return 1;
        }
    }
    // The || skips the index when the tutorial fails, so a new index is written only after every
    // prefab it lists.
    if (!gen::WriteJson(root, std::string("scenes/prefabs/") + courses::kTutorialPrefab + ".prefab.json",
                        courses::TutorialCourse().j) ||
        !WriteIndex(root, levels)) {
        std::fprintf(stderr, "coursegen: cannot write the tutorial course or the index under %s\n",
                     root.c_str());
        return 1;
    }
    std::printf("coursegen: %zu courses, the tutorial course and the index written under %s\n", levels.size(),
                root.c_str());
    return 0;
}
