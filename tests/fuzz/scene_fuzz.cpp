// The scene and prefab reader: any text opens as a scene, builds as a prefab, or gives one error line.
// One headless runtime (in-memory store, the game's types registered) serves every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/GameTypes.h"
#include "support/Harness.h"

namespace {

sling::test::Harness& TheHarness() {
    static sling::test::Harness* harness = [] {
        sling::test::HarnessOptions options;
        options.prefsOnDisk = false;
        auto* made = new sling::test::Harness(options);
        RegisterGameTypes();
        return made;
    }();
    return *harness;
}

// Whether a failure gave one error line; prints what it gave when not.
bool OneLine(const std::string& error) {
    if (!error.empty() && error.find('\n') == std::string::npos) return true;
    std::fprintf(stderr, "not one error line: [%s]\n", error.c_str());
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sling::test::Harness& h = TheHarness();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!h.OpenSceneText(text, "fuzz") && !OneLine(h.lastError())) std::abort();
    if (!h.PrefabFromText(text, "fuzz.prefab.json") && !OneLine(h.lastError())) std::abort();
    h.ClearLog();
    return 0;
}
