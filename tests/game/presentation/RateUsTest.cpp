// The rate-us panel: the stars a choice lights and the button it offers, the store page (opened only
// when the game has one) and the comment mail, whose subject and body are percent-encoded so no
// character in them can cut the address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/Paths.h"
#include "engine/ui/Image.h"
#include "game/GameTypes.h"
#include "game/presentation/ExternalPage.h"
#include "game/presentation/RateUs.h"
#include "support/Harness.h"
#include "support/RecordedEvents.h"

using namespace sling;

namespace {

// Builds a canvas with five unlit stars, both buttons hidden and a RateUs that refers to them by
// path. The store page is pasted in as it is, so it must not hold characters that JSON would need
// escaped.
std::string Scene(const std::string& storePage) {
    std::string stars, objects;
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        stars += (i > 1 ? ", " : "") + std::string("\"Canvas/Star") + n + "#Image\"";
        // Each star object ends in a comma, which stays valid JSON because Rate and Comment follow
        // in the same list.
        objects += R"({"name": "Star)" + n +
                   R"(", "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false}]},)";
    }
    // In the raw string, the \n of the body is a backslash and an n. The JSON parser makes the
    // line break of it, which the mail test then expects as %0A.
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "RateUs", "stars": [)" +
           stars + R"(], "rateBtn": "Canvas/Rate", "commentBtn": "Canvas/Comment",
         "mailto": "team@slingstunt.example", "subject": "Bugs & ideas #1",
         "body": "Level 3 = hard?\nYes, 100%.", "storePage": ")" +
           storePage + R"("}], "children": [)" + objects + R"(
        {"name": "Rate", "active": false}, {"name": "Comment", "active": false}]}]})";
}

class RateUsTest : public test::HarnessTest {
protected:
    // The game types are registered before a scene is opened, because the scene text names RateUs.
    // The handler collects the addresses in place of a browser or mail program.
    RateUsTest() : HarnessTest(test::InMemoryPrefs()) {
        RegisterGameTypes();
        Paths::SetURLHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The handler holds a pointer to this fixture, so it is taken out before the fixture goes
    // away.
    ~RateUsTest() override { Paths::SetURLHandler({}); }

    // Also points canvas_ at the new scene's root, so At looks in the scene opened last and can
    // only be used after Open.
    RateUs& Open(const std::string& storePage = "") {
        EXPECT_TRUE(h.OpenSceneText(Scene(storePage), "mainmenu")) << h.lastError();
        canvas_ = h.rt().activeScene()->roots().front().get();
        return *canvas_->GetComponent<RateUs>();
    }
    GameObject& At(const std::string& name) { return *canvas_->transform()->Find(name)->gameObject(); }
    int Lit(const RateUs& rate) {
        int lit = 0;
        for (const auto& star : rate.stars) lit += star->enabled();
        return lit;
    }

    std::vector<std::string> opened;

private:
    GameObject* canvas_ = nullptr;
};

TEST_F(RateUsTest, StarsLightUpToTheChoiceAndFourOrMoreOfferTheStore) {
    RateUs& rate = Open();
    struct Case {
        int number;
        int lit;
        bool store;
    } cases[] = {{3, 3, false}, {4, 4, true}, {5, 5, true}, {1, 1, false}, {0, 0, false}, {-2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        rate.StarsSelection(c.number);
        EXPECT_EQ(Lit(rate), c.lit);
        // Lit only counts. With the count already equal to c.lit, finding the first c.lit stars on
        // means that none further along is lit.
        for (int i = 0; i < c.lit; ++i)
            EXPECT_TRUE(rate.stars[static_cast<size_t>(i)]->enabled()) << "first first";
        EXPECT_EQ(At("Rate").activeSelf(), c.store);
        EXPECT_EQ(At("Comment").activeSelf(), !c.store);
    }
    rate.StarsSelection(9);  // more than there are stars lights them all
    EXPECT_EQ(Lit(rate), 5);
}

TEST_F(RateUsTest, TheCommentMailEscapesItsSubjectAndBody) {
    RateUs& rate = Open();
    rate.CommentFun();
    const std::string address =
        "mailto:team@slingstunt.example?subject=Bugs%20%26%20ideas%20%231"
        "&body=Level%203%20%3D%20hard%3F%0AYes%2C%20100%25.";
    // A fatal check, since the separator checks below look at the expected text and say something
    // about the opened address only if the two are equal.
    ASSERT_EQ(opened, std::vector<std::string>{address});
    EXPECT_EQ(sling::test::RecordedEventTexts(h.dataDir()), std::vector<std::string>{"logger CommentButton"});
    EXPECT_TRUE(h.Logged("url to open : " + address));
    // Only the two separators of the address remain: nothing in the texts can end the subject early
    // or start a fragment.
    EXPECT_EQ(address.find('#'), std::string::npos);
    // The first and last positions agree only when the character occurs once: one & before the
    // body and one ? before the subject.
    EXPECT_EQ(address.find('&'), address.rfind('&'));
    EXPECT_EQ(address.find('?'), address.rfind('?'));
}

// The encoding goes byte by byte with capital hex digits: the two UTF-8 bytes C3 A9 of the
// accented letter become %C3%A9. A space becomes %20, and a real plus sign becomes %2B.
TEST_F(RateUsTest, PercentEncodingKeepsOnlyTheUnreservedCharacters) {
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {{"AZaz09-._~", "AZaz09-._~"}, {"a b", "a%20b"},           {"&#?=+/", "%26%23%3F%3D%2B%2F"},
                 {"caf\xC3\xA9", "caf%C3%A9"}, {"line\r\n", "line%0D%0A"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.text;
}

TEST_F(RateUsTest, TheStorePageOpensOnlyWhenTheGameHasOne) {
    RateUs& none = Open();
    none.RateFun();
    // The press is recorded even though no page opens.
    EXPECT_EQ(sling::test::RecordedEventTexts(h.dataDir()), std::vector<std::string>{"logger Rate_UsButton"});
    EXPECT_TRUE(h.Logged("the game's store page: no page is set; nothing is opened"));
    EXPECT_TRUE(opened.empty());

    RateUs& page = Open("https://store.example/slingstunt");
    page.RateFun();
    // The list holds this one address, although RateFun has run twice in this test.
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/slingstunt"});
}

}  // namespace
