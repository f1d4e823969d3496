// The game's senders as the rest of the game calls them: the paid-ad event with its four parameters
// in order and its value as the exact 64-bit integer, the logger with and without parameters, the
// custom service's integer, text and one-text forms, and the built-in analytics.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/ads/Analytics.h"
#include "support/Harness.h"
#include "support/RecordedEvents.h"

namespace {

using sling::test::RecordedEventTexts;

class AnalyticsSendersTest : public sling::test::HarnessTest {
protected:
    AnalyticsSendersTest() : HarnessTest(sling::test::InMemoryPrefs()) {}
};

TEST_F(AnalyticsSendersTest, TheAdImpressionKeepsItsOrderAndItsSixtyFourBitValue) {
    struct Case {
        const char* format;
        std::int64_t value;
        const char* text;
    } cases[] = {
        {"bannerAd", 1500, "1500"},
        {"RewardedAd", (std::int64_t{1} << 53) + 1, "9007199254740993"},  // one past what a double holds
        {"interstitial", std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {"NativeBanner", 0, "0"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        Analytics::AdImpression("localads", c.format, "USD", c.value);
        expected.push_back(std::string("logger ad_impression ad_platform=\"localads\" ad_format=\"") +
                           c.format + "\" currency=\"USD\" value=" + c.text);
        EXPECT_EQ(RecordedEventTexts(h.dataDir()), expected);
    }
}

TEST_F(AnalyticsSendersTest, EachSenderRecordsItsBackendAndParameters) {
    Analytics::LogEvent("Rate_UsButton");
    Analytics::LogEvent("typed", {{"text", std::string("a: b")}, {"count", std::int64_t{-7}}});
    Analytics::CustomEvent("Selected_Sling", Analytics::Parameters{{"SlingNumber", 3}, {"Other", -2}});
    Analytics::CustomEvent("Mode_Selected", Analytics::TextParameters{{"Name", "Beach"}});
    Analytics::CustomEvent("Button_Pressed", "buttonName", "ShopPlus");
    Analytics::BuiltInEvent("Jungle Level Fail 45");
    EXPECT_EQ(RecordedEventTexts(h.dataDir()), (std::vector<std::string>{
                                                   "logger Rate_UsButton",
                                                   "logger typed text=\"a: b\" count=-7",
                                                   "custom Selected_Sling SlingNumber=3 Other=-2",
                                                   "custom Mode_Selected Name=\"Beach\"",
                                                   "custom Button_Pressed buttonName=\"ShopPlus\"",
                                                   "builtin Jungle Level Fail 45",
                                               }));
}

}  // namespace
