// The start-up of the two analytics back-ends that need one: the custom-event service's sequence on
// the persistent services (`InitWithDefault`: "AnalyticsDone", or the consent check's error alone),
// and the event logger's dependency check run by the splash (nothing said when all is available,
// one error line with the status when not).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Prefab.h"
#include "engine/core/Statics.h"
#include "engine/services/Analytics.h"
#include "game/GameTypes.h"
#include "game/ads/Analytics.h"
#include "game/ads/InitWithDefault.h"
#include "support/Harness.h"

namespace {

using namespace sling;
namespace service = sling::analytics;

// Game types are registered before a test opens a scene, because the scene text names
// InitWithDefault only as a string. Preferences stay in memory, so no run leaves values for the
// next.
class AnalyticsStartUpTest : public test::HarnessTest {
protected:
    AnalyticsStartUpTest() : HarnessTest(test::InMemoryPrefs()) { RegisterGameTypes(); }
    bool OpenStartUp() {
        return h.OpenSceneText(
            R"({"objects": [{"name": "Analytics", "components": [{"type": "InitWithDefault"}]}]})");
    }
};

// Checks timing as well as the result: no line right after opening, one within four frames, and
// still one after thirty more, so a sequence that repeated itself would be caught.
TEST_F(AnalyticsStartUpTest, TheCustomServiceSequenceEndsInAnalyticsDoneWithoutHoldingAFrame) {
    ASSERT_TRUE(OpenStartUp()) << h.lastError();
    EXPECT_FALSE(h.Logged("AnalyticsDone"))
        << "the sequence waits for the service; the scene's start does not";
    h.Frames(4);
    EXPECT_EQ(h.CountLogged("AnalyticsDone"), 1) << h.LogText();
    EXPECT_TRUE(h.Errors().empty()) << h.LogText();
    h.Frames(30);
    EXPECT_EQ(h.CountLogged("AnalyticsDone"), 1) << "once per start";
}

// The failure has to be set before the scene opens, since the sequence runs once per start and
// would otherwise be able to pass the check first.
TEST_F(AnalyticsStartUpTest, AFailedConsentCheckLeavesItsErrorAndNoAnalyticsDone) {
    service::CustomEventService::SetConsentCheckFailure(
        "consent check failed: the consent service is unreachable");
    ASSERT_TRUE(OpenStartUp()) << h.lastError();
    h.Frames(4);
    EXPECT_EQ(h.CountLogged("consent check failed: the consent service is unreachable"), 1) << h.LogText();
    EXPECT_FALSE(h.Logged("AnalyticsDone"));
}

TEST_F(AnalyticsStartUpTest, TheBootServicesCarryTheStartUpOnce) {
    std::string error;
    auto boot = Prefab::LoadFile("scenes/boot.prefab.json", error);
    ASSERT_TRUE(boot) << error;
    EXPECT_EQ(boot->root()->GetComponentsInChildren<InitWithDefault>(true).size(), 1u);
}

// The unavailable case is produced on disk: a directory takes the place of events.jsonl, which
// then cannot be opened as a file, and the check reports UnavailablePermission.
TEST_F(AnalyticsStartUpTest, TheLoggerCheckSaysNothingWhenAvailableAndItsStatusWhenNot) {
    struct Case {
        bool blocked;
        bool up;
        const char* error;  ///< "" for none
    } cases[] = {
        {false, true, ""},
        {true, false, "analytics event logger: could not resolve all dependencies: UnavailablePermission"},
    };
    const auto file = std::filesystem::path(h.dataDir()) / "events.jsonl";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocked ? "blocked" : "available");
        // Both cases share one harness, so the state kept in statics, the log lines and whatever
        // sits at the events path are cleared before the next check.
        ResetStatics();
        h.ClearLog();
        // The path may hold a file or a directory, and remove_all takes either and accepts a
        // missing one.
        std::filesystem::remove_all(file);
        if (c.blocked) std::filesystem::create_directory(file);
        Analytics::CheckLoggerDependencies();
        h.Frame();
        EXPECT_EQ(service::EventLogger::IsUp(), c.up);
        if (*c.error) {
            ASSERT_EQ(h.Errors().size(), 1u) << h.LogText();
            EXPECT_EQ(h.Errors()[0], c.error);
        } else {
            EXPECT_TRUE(h.logLines().empty()) << h.LogText();
        }
    }
}

}  // namespace
