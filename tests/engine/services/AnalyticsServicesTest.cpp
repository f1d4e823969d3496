// The three local analytics back-ends: each event is one line of events.jsonl in the runtime's data
// directory, in the order sent, stamped with the game clock in UTC; the logger's dependency check
// and the custom service's start-up and consent check answer on the main thread a frame later; a
// data directory that cannot take the file costs one log line and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Analytics.h"
#include "support/Harness.h"
#include "support/RecordedEvents.h"

namespace fs = std::filesystem;

namespace {

using namespace sling;
using namespace sling::analytics;
using sling::test::RecordedEventTexts;

// Sends events through the static calls of the three back-ends, then reads the harness's data
// directory to see what reached the disk. Events are written during the call, while the answers to
// the async checks are delivered by h.Frame, so a test asks, sees that nothing has come yet, runs
// a frame and looks again. The clock override and offset are process-wide; the destructor clears
// them, even after a test that a failed ASSERT ended early.
class AnalyticsServicesTest : public sling::test::HarnessTest {
protected:
    AnalyticsServicesTest() : HarnessTest(sling::test::InMemoryPrefs()) {}
    ~AnalyticsServicesTest() override {
        DateTime::SetClockOffset(TimeSpan());
        DateTime::SetClockOverride({});
    }
};

TEST_F(AnalyticsServicesTest, EventsOfAllThreeBackendsGoToOneFileInTheOrderSent) {
    EventLogger::LogEvent("GamePlayButton");
    CustomEventService::RecordEvent("Selected_Car", {{"CarNumber", std::int64_t{3}}});
    BuiltInAnalytics::CustomEvent("City Level Fail 4");
    // 1 << 40 needs more than 32 bits, so a value narrowed on its way to the file would show.
    EventLogger::LogEvent("ad_impression",
                          {{"currency", std::string("USD")}, {"value", std::int64_t{1} << 40}});
    // No frame has run since the events were sent, so each line must be in the file by the time
    // its call returns.
    EXPECT_EQ(RecordedEventTexts(h.dataDir()),
              (std::vector<std::string>{"logger GamePlayButton", "custom Selected_Car CarNumber=3",
                                        "builtin City Level Fail 4",
                                        "logger ad_impression currency=\"USD\" value=1099511627776"}));
    // The live file is the last in the list; a rotated one comes before it.
    EXPECT_EQ(EventFiles(h.dataDir()).back(), h.dataDir() + "/events.jsonl");
}

TEST_F(AnalyticsServicesTest, EachEventCarriesTheGameClockInUtc) {
    DateTime::SetClockOverride([] { return DateTime(2026, 3, 1, 8, 0, 0, 5); });
    // From 08:00 on 1 March these give 08:00, then 10:00 on 2 March, then 06:30 on 1 March, all in
    // local time.
    const TimeSpan offsets[] = {TimeSpan(), TimeSpan::FromHours(26), -TimeSpan::FromMinutes(90)};
    for (TimeSpan offset : offsets) {
        DateTime::SetClockOffset(offset);
        EventLogger::LogEvent("tick");
    }
    auto events = sling::test::RecordedEvents(h.dataDir());
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Worked out with LocalToUtc and not written as a constant, because the test runs in
        // whatever zone the machine has.
        DateTime expected = LocalToUtc(DateTime(2026, 3, 1, 8, 0, 0, 5) + offsets[i]);
        EXPECT_EQ(events[i].t, expected) << i << ": " << events[i].t.ToText();
    }
}

TEST_F(AnalyticsServicesTest, TheLoggerCheckAnswersNextFrameAndTheDefaultAppBringsItUp) {
    std::optional<EventLogger::DependencyStatus> status;
    // The callback keeps a reference to a local variable, so the frame that delivers it must run
    // before the test returns.
    EventLogger::CheckAndFixDependenciesAsync([&](EventLogger::DependencyStatus s) { status = s; });
    EXPECT_FALSE(status) << "an SDK answers later, never inside the call";
    h.Frame();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, EventLogger::DependencyStatus::Available);
    // An Available answer does not bring the logger up; DefaultInstance does.
    EXPECT_FALSE(EventLogger::IsUp());
    EventLogger::DefaultInstance();
    EXPECT_TRUE(EventLogger::IsUp());
}

TEST_F(AnalyticsServicesTest, AnUnwritableEventsFileFailsTheCheckAndCostsOneLogLine) {
    fs::create_directory(fs::path(h.dataDir()) / "events.jsonl");  // even root cannot append to it
    std::optional<EventLogger::DependencyStatus> status;
    EventLogger::CheckAndFixDependenciesAsync([&](EventLogger::DependencyStatus s) { status = s; });
    h.Frame();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, EventLogger::DependencyStatus::UnavailablePermission);
    EXPECT_STREQ(EventLogger::StatusName(*status), "UnavailablePermission");
    for (int i = 0; i < 4; ++i) {
        EventLogger::LogEvent("GamePlayButton");
        CustomEventService::RecordEvent("Selected_Sling", {{"SlingNumber", std::int64_t{i}}});
        h.Frame();  // the game goes on
    }
    // The failed check and the eight events after it, four from each of two back-ends, share a
    // single error; it is not one for each back-end.
    EXPECT_EQ(h.Errors().size(), 1u) << h.LogText();
    EXPECT_EQ(h.CountLogged("events.jsonl: cannot append"), 1) << h.LogText();
}

TEST_F(AnalyticsServicesTest, TheCustomServiceStartsAndChecksConsentsOnLaterFrames) {
    struct Case {
        std::optional<std::string> failure;
    } cases[] = {{std::nullopt}, {std::string("consent check failed: no network")}};
    // The second round calls InitializeAsync on a service that has already started, and it must
    // still answer a frame later.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure.value_or("no failure"));
        CustomEventService::SetConsentCheckFailure(c.failure);
        bool started = false;
        std::optional<CustomEventService::ConsentResult> consents;
        CustomEventService::InitializeAsync([&](std::optional<std::string> error) {
            // A failing consent check does not touch start-up, so no error is expected in either
            // case.
            EXPECT_FALSE(error);
            started = true;
        });
        EXPECT_FALSE(started);
        h.Frame();
        EXPECT_TRUE(started);
        CustomEventService::CheckForRequiredConsentsAsync(
            [&](CustomEventService::ConsentResult r) { consents = r; });
        EXPECT_FALSE(consents);
        h.Frame();
        ASSERT_TRUE(consents);
        EXPECT_TRUE(consents->identifiers.empty());
        // The failure travels inside the result, so the callback comes on the next frame whether
        // or not the check succeeded.
        EXPECT_EQ(consents->consentCheckError, c.failure);
    }
}

TEST_F(AnalyticsServicesTest, EventsSentBeforeAnyStartUpAreKept) {
    CustomEventService::RecordEvent("Mode_Selected", {{"Name", std::string("Jungle")}});
    // Nothing has called DefaultInstance yet, and a logger that is not up must still write its
    // event.
    EXPECT_FALSE(EventLogger::IsUp());
    EventLogger::LogEvent("GamePlayButton");
    EXPECT_EQ(RecordedEventTexts(h.dataDir()),
              (std::vector<std::string>{"custom Mode_Selected Name=\"Jungle\"", "logger GamePlayButton"}));
}

TEST_F(AnalyticsServicesTest, ReadingSkipsDamagedLinesAndReadsTheOlderFileFirst) {
    const fs::path dir = h.dataDir();
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // ReadEvents opens the file.
    auto write = [](const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    };
    const std::string t = R"("t":"2026-12-24T17:05:09.040Z")";
    write(dir / "events.jsonl.1", "{" + t + R"(,"backend":"builtin","name":"old"})" + "\nnot json\n\n");
    write(dir / "events.jsonl", "{" + t + R"(,"backend":"builtin","name":"new"})" + "\n{\"t\":");
    std::vector<DamagedLine> damaged;
    auto events = ReadEvents(h.dataDir(), &damaged);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "old");
    EXPECT_EQ(events[1].name, "new");
    // The two are "not json" and the unfinished last line, which counts although no newline ends
    // it. The empty third line of the older file is not reported. Line numbers start at 1 in each
    // file.
    ASSERT_EQ(damaged.size(), 2u);
    EXPECT_EQ(damaged[0].file, (dir / "events.jsonl.1").string());
    EXPECT_EQ(damaged[0].line, 2);
    EXPECT_EQ(damaged[1].file, (dir / "events.jsonl").string());
    EXPECT_EQ(damaged[1].line, 2);
    // A directory that does not exist gives an empty list, and the list of damaged lines may be
    // left out.
    EXPECT_TRUE(ReadEvents(h.dataDir() + "/none").empty());
}

}  // namespace
