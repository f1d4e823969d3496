/*
 * Keeps one current set of project settings and answers questions about build scenes, layers, tags
 * and layer collisions from it. JSON text is parsed into a separate Project, checked key by key,
 * and replaces the current one only when the whole document passes, so a bad file never leaves
 * half-applied settings. The first call to Current reads the settings file; until a load succeeds,
 * the constructor's defaults serve. The LayerMask functions at the end go through Current, so they
 * too can trigger that first load.
 */
#include "engine/core/Project.h"

#include <fmt/format.h>

#include <memory>

#include "engine/core/Content.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/StrictJson.h"

namespace sling {
namespace {

using json = nlohmann::json;

struct ProjectState {
    std::unique_ptr<Project> current;
};

// A function-local static is built on first call, so this also works when called while other
// files' statics are being initialised. The pointer inside stays null until a project is
// installed.
ProjectState& State() {
    static ProjectState state;
    return state;
}

// Reads one project document; every problem is one line "file: where: what".
class ProjectReader {
public:
    ProjectReader(const std::string& file, std::string& error) : file_(file), error_(error) {}

    // Stops at the first bad key, with p possibly half filled, so callers must discard p on false.
    // A key that is absent leaves whatever p already holds, normally the constructor's defaults.
    bool Read(const json& doc, Project& p) {
        if (!doc.is_object()) return Fail("", "expected an object of settings");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            bool ok = key == "buildScenes"        ? ReadBuildList(v, p)
                      : key == "layers"           ? ReadLayers(v, p)
                      : key == "tags"             ? ReadTags(v, p)
                      : key == "ignoreCollisions" ? ReadIgnored(v, p)
                      : key == "fixedDeltaTime"   ? ReadStep(v, p)
                                                  : Fail(key, "unknown setting");
            if (!ok) return false;
        }
        return true;
    }

private:
    // Returns false in every case, so a reader can report and give up in one return statement.
    bool Fail(const std::string& where, const std::string& what) {
        error_ = where.empty() ? fmt::format("{}: {}", file_, what)
                               : fmt::format("{}: {}: {}", file_, where, what);
        return false;
    }

    bool ReadNames(const json& v, const char* key, std::vector<std::string>& out) {
        if (!v.is_array()) return Fail(key, "expected an array of names");
        // The list replaces the defaults instead of adding to them. An empty array therefore gives
        // an empty list, which ReadTags then rejects.
        out.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string() || v[i].get_ref<const std::string&>().empty())
                return Fail(fmt::format("{}[{}]", key, i), "expected a non-empty name");
            for (const auto& seen : out)
                if (seen == v[i].get_ref<const std::string&>())
                    return Fail(fmt::format("{}[{}]", key, i), fmt::format("\"{}\" is listed twice", seen));
            out.push_back(v[i].get<std::string>());
        }
        return true;
    }

    bool ReadBuildList(const json& v, Project& p) { return ReadNames(v, "buildScenes", p.buildScenes); }

    bool ReadTags(const json& v, Project& p) {
        if (!ReadNames(v, "tags", p.tags)) return false;
        if (p.tags.empty() || p.tags[0] != "Untagged")
            return Fail("tags", "the first tag must be \"Untagged\"");
        return true;
    }

    bool ReadLayers(const json& v, Project& p) {
        // {"0": "Default", "8": "PlayerVehicle"}: numbers that are not listed have no name.
        if (!v.is_object()) return Fail("layers", "expected an object of layer number -> name");
        // Clearing drops default names the file doesn't list. It is also what lets ParseProject
        // read the layers twice: with the first pass's names still in place, the duplicate check
        // below would reject each of them.
        p.layers.fill("");
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& k = it.key();
            char* end = nullptr;
            long n = std::strtol(k.c_str(), &end, 10);
            // An end pointer short of the terminator means trailing characters, so "8x" fails, and
            // the empty key, which strtol would turn into 0, is refused separately. Values too
            // large for a long are clamped by strtol and then fail the range test.
            if (k.empty() || *end != '\0' || n < 0 || n >= Project::kLayerCount)
                return Fail("layers." + k, "a layer number is 0..31");
            if (!it.value().is_string()) return Fail("layers." + k, "expected a layer name");
            const std::string& name = it.value().get_ref<const std::string&>();
            // Names must be unique because LayerOf returns the first match. Empty names are
            // exempt, since any number of layers may be unnamed.
            for (int i = 0; i < Project::kLayerCount; ++i)
                if (!name.empty() && p.layers[i] == name)
                    return Fail("layers." + k, fmt::format("\"{}\" names layer {} already", name, i));
            p.layers[n] = name;
        }
        if (p.layers[0] != "Default") return Fail("layers", "layer 0 must be \"Default\"");
        return true;
    }

    bool ReadIgnored(const json& v, Project& p) {
        // Pairs of layers that never collide; every other pair does.
        if (!v.is_array()) return Fail("ignoreCollisions", "expected an array of [layer, layer] pairs");
        // Starts from "everything collides", so the array is the complete list of exceptions.
        p.collisionMask.fill(0xffffffffu);
        for (size_t i = 0; i < v.size(); ++i) {
            const json& pair = v[i];
            std::string where = fmt::format("ignoreCollisions[{}]", i);
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                return Fail(where, "expected a pair of layer names");
            // LayerOf searches the names already in p, so the layers must have been read before
            // this runs.
            int a = p.LayerOf(pair[0].get_ref<const std::string&>());
            int b = p.LayerOf(pair[1].get_ref<const std::string&>());
            if (a < 0) return Fail(where, fmt::format("unknown layer \"{}\"", pair[0].get<std::string>()));
            if (b < 0) return Fail(where, fmt::format("unknown layer \"{}\"", pair[1].get<std::string>()));
            // Both directions are cleared to keep the masks symmetric, because Collide looks at
            // one row only. For layers 4 and 5, row 4 loses bit 5 (0xffffffdf) and row 5 loses bit
            // 4 (0xffffffef). Repeating a pair changes nothing, and a layer paired with itself
            // stops colliding with itself.
            p.collisionMask[a] &= ~(1u << b);
            p.collisionMask[b] &= ~(1u << a);
        }
        return true;
    }

    // The range tests are written as negated comparisons so that a NaN, for which every comparison
    // is false, is refused too.
    bool ReadStep(const json& v, Project& p) {
        // A step far below a millisecond would take the first frame forever to catch up with; one
        // far above a tenth of a second is no simulation.
        if (!v.is_number() || !(v.get<double>() >= Project::kMinFixedDeltaTime) ||
            !(v.get<double>() <= Project::kMaxFixedDeltaTime))
            return Fail("fixedDeltaTime", fmt::format("expected a step from {} to {} seconds, got {}",
                                                      Project::kMinFixedDeltaTime,
                                                      Project::kMaxFixedDeltaTime, JsonExcerpt(v)));
        p.fixedDeltaTime = v.get<float>();
        return true;
    }

    const std::string& file_;
    std::string& error_;
};

bool ParseProject(const std::string& text, const std::string& file, Project& out, std::string& error) {
    json doc;
    if (!ParseJsonFile(text, file, doc, error)) return false;
    Project p;
    // Layers come first so the collision pairs can name them whatever the key order.
    if (doc.is_object() && doc.contains("layers")) {
        // nlohmann's json iterates an object in sorted key order, which puts "ignoreCollisions"
        // before "layers". This extra pass fills the names in p, and the full pass below then
        // reads the layers again with the same result.
        json layersOnly = json::object();
        layersOnly["layers"] = doc["layers"];
        if (!ProjectReader(file, error).Read(layersOnly, p)) return false;
    }
    if (!ProjectReader(file, error).Read(doc, p)) return false;
    out = std::move(p);
    return true;
}

}  // namespace

// These values stand for each setting a file leaves out. Slots 3 and 6 upwards have no name, and
// every layer pair collides.
Project::Project() {
    layers.fill("");
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
    tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    collisionMask.fill(0xffffffffu);
}

const Project& Project::Current() {
    ProjectState& s = State();
    if (!s.current) {
        // Defaults go in before the load, so a failed Reload still leaves something to return. As
        // the pointer is then set, later calls don't retry the file, and the error is logged once
        // here.
        s.current = std::make_unique<Project>();
        std::string error;
        if (!Reload(error)) Log::Error(error);
    }
    return *s.current;
}

// On failure the settings already in force stay; defaults are installed only when there are none
// yet.
bool Project::Reload(std::string& error) {
    auto text = Content::Read(kFile);
    if (!text) {
        error = fmt::format("{}: cannot read the project settings", kFile);
        if (!State().current) State().current = std::make_unique<Project>();
        return false;
    }
    return LoadFromText(*text, kFile, error);
}

bool Project::LoadFromText(const std::string& text, const std::string& file, std::string& error) {
    Project p;
    if (!ParseProject(text, file, p, error)) {
        if (!State().current) State().current = std::make_unique<Project>();
        return false;
    }
    Use(p);
    return true;
}

void Project::Use(const Project& project) {
    // The copy is made before the old Project is destroyed, so passing Current() itself works.
    // References obtained from Current earlier dangle after this, so don't hold them across a
    // load.
    State().current = std::make_unique<Project>(project);
}

int Project::BuildIndexOf(std::string_view sceneName) const {
    for (size_t i = 0; i < buildScenes.size(); ++i)
        if (buildScenes[i] == sceneName) return static_cast<int>(i);
    return -1;
}

int Project::LayerOf(std::string_view name) const {
    // Unnamed slots hold an empty string, so without this test an empty name would match the first
    // of them, slot 3 with the default names.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layers[i] == name) return i;
    return -1;
}

bool Project::HasTag(std::string_view tag) const {
    for (const auto& t : tags)
        if (t == tag) return true;
    return false;
}

bool Project::Collide(int a, int b) const {
    // Out-of-range layers collide with nothing; the test also keeps the array index and the shift
    // below within bounds.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (collisionMask[a] >> b) & 1u;
}

// ---- LayerMask ----

int LayerMask::NameToLayer(std::string_view name) {
    return Project::Current().LayerOf(name);
}

std::string LayerMask::LayerToName(int layer) {
    // An out-of-range number gives an empty string, the same answer as a layer without a name.
    if (layer < 0 || layer >= Project::kLayerCount) return {};
    return Project::Current().layers[layer];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t bits = 0;
    for (auto n : names) {
        int layer = NameToLayer(n);
        // Unknown names come back as -1 and are skipped silently, as a negative shift is
        // undefined. With the default names, "Default" and "UI" give 1 | 32 = 33. The unsigned 1u
        // keeps the shift valid for layer 31.
        if (layer >= 0) bits |= 1u << layer;
    }
    return LayerMask(bits);
}

}  // namespace sling
