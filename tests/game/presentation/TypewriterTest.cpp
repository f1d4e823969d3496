// The instruction panel's typewriter: what the label shows at each step (the cursor running ahead, the
// untyped rest as spaces, line breaks in place before they are typed), its pace in frames and steps,
// the tick, the OK button 2.55 s after the start, the skip and restart operations, and a level entered
// by a restart, where it removes itself and the OK button shows at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/presentation/TW_Regular.h"
#include "game/progress/Keys.h"
#include "support/GameScene.h"

using namespace sling;

namespace {

class TypewriterTest : public test::GameSceneTest {
protected:
    /// A label with the typewriter typing `text` (no level controller: it types its own text) and an
    /// inactive OK button. `fields` are more of the typewriter's scene fields.
    bool Open(const std::string& text, const std::string& fields = "") {
        std::string escaped;
        for (char c : text) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        return h.OpenSceneText(R"({"objects": [
          {"name": "Ok", "active": false},
          {"name": "Label", "components": [{"type": "Text", "text": "Read me"}, {"type": "AudioSource", "playOnAwake": false},
            {"type": "TW_Regular", "ORIGINAL_TEXT": ")" +
                               escaped + R"(", "OkBtn": "Ok")" + fields + "}]}]}");
    }
    TW_Regular* tw() {
        GameObject* g = GameObject::Find("Label");
        return g ? g->GetComponent<TW_Regular>() : nullptr;
    }
    std::string label() { return GameObject::Find("Label")->GetComponent<Text>()->text; }
    bool okShown() { return GameObject::Find("Ok") != nullptr; }  // Find sees active objects only

    /// Every text the label showed, in order (each change once), over `frames` frames.
    std::vector<std::string> Shown(int frames) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            h.Frame();
            if (out.empty() || out.back() != label()) out.push_back(label());
        }
        return out;
    }
};

TEST_F(TypewriterTest, LabelAtEachStep) {
    struct Case {
        const char* text;
        int pointer;
        std::vector<std::string> shown;
    } cases[] = {
        // The cursor runs ahead of the typed text; the label stays two characters long until the end.
        {"AB", 2, {"_ ", "A_", "AB"}},
        // A line break stands among the spaces before it is typed, so the second line is in place.
        {"A\nB", 0, {" \n  ", "A\n  ", "A\n ", "A\nB"}},
        {"Go!", 4, {">  ", "G> ", "Go>", "Go!"}},
        // Characters, not bytes: a two-byte letter is typed in one step.
        {"\xc3\xa9t\xc3\xa9", 3, {"|  ", "\xc3\xa9| ", "\xc3\xa9t|", "\xc3\xa9t\xc3\xa9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Open(c.text, ", \"pointer\": " + std::to_string(c.pointer))) << h.lastError();
        EXPECT_EQ(label(), "");  // cleared at the start
        std::vector<std::string> shown = Shown(40);
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(tw()->start);  // finished: no more steps
        EXPECT_EQ(tw()->сharIndex, static_cast<int>(c.shown.size()));
    }
}

TEST_F(TypewriterTest, EmptyTextShowsAnEmptyLabelAndFinishesAtOnce) {
    ASSERT_TRUE(Open("", ", \"pointer\": 2")) << h.lastError();
    h.Frames(6);
    EXPECT_EQ(label(), "");
    EXPECT_FALSE(tw()->start);
}

TEST_F(TypewriterTest, OneCharacterEveryTwoFramesAndTimeOutStepsPerCharacter) {
    struct Case {
        int timeOut;
        int framesPerChar;  ///< a step waits 0.01 s (the next frame), the frame after starts the next
    } cases[] = {{1, 2}, {3, 6}};
    const std::string text = "Pull the knob down and let go!";  // 30 characters
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeOut);
        ASSERT_TRUE(Open(text, ", \"timeOut\": " + std::to_string(c.timeOut) +
                                   ", \"tiksound\": \"clip:sounds/music_game\""))
            << h.lastError();
        AudioSource& source = *GameObject::Find("Label")->GetComponent<AudioSource>();
        // The first step runs in the first frame's updates and shows nothing typed yet.
        h.Frame();
        EXPECT_EQ(tw()->сharIndex, 0);
        for (int typed = 1; typed <= 5; ++typed) {
            h.Frames(c.framesPerChar);
            EXPECT_EQ(tw()->сharIndex, typed);
        }
        EXPECT_EQ(label().substr(0, 5), "Pull ");
        // A tick at every step (the clip is long, so none has ended), at 0.9 of the volume.
        const auto& ticks = source.voices().oneShots();
        EXPECT_EQ(static_cast<int>(ticks.size()), 5 * c.timeOut + 1);
        for (const auto& t : ticks) EXPECT_FLOAT_EQ(t.volumeScale, 0.9f);
        h.Frames(c.framesPerChar * 30);
        EXPECT_EQ(label(), text);
    }
}

TEST_F(TypewriterTest, PauseHoldsTheTyping) {
    ASSERT_TRUE(Open("Hold on")) << h.lastError();
    h.Frames(5);
    const int typed = tw()->сharIndex;
    Time::SetTimeScale(0.0f);
    h.Frames(60);
    EXPECT_EQ(tw()->сharIndex, typed);
    Time::SetTimeScale(1.0f);
    h.Frames(30);
    EXPECT_EQ(label(), "Hold on");
}

TEST_F(TypewriterTest, OkButtonShowsAfterTwoPointFiveFiveSeconds) {
    ASSERT_TRUE(Open("Hi")) << h.lastError();
    h.RunSeconds(2.5f);
    EXPECT_FALSE(okShown());
    h.RunSeconds(0.1f);
    EXPECT_TRUE(okShown());
}

TEST_F(TypewriterTest, SkipJumpsToTheLastCharacterAndStartTypesAgain) {
    ASSERT_TRUE(Open("Skip me", ", \"pointer\": 3")) << h.lastError();
    h.Frames(2);
    ASSERT_TRUE(tw()->start);  // between two steps
    tw()->SkipTypewriter();
    std::vector<std::string> shown = Shown(10);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Skip m|");  // the last character still to come, behind the cursor
    EXPECT_EQ(shown.back(), "Skip me");
    EXPECT_FALSE(tw()->start);

    tw()->StartTypewriter();
    shown = Shown(4);
    EXPECT_EQ(shown.front(), "|      ");
    h.Frames(40);
    EXPECT_EQ(label(), "Skip me");
}

TEST_F(TypewriterTest, RestartedLevelSkipsTheTypingAndShowsOkAtOnce) {
    Prefs::SetInt(Keys::GameRestarted_, 1);
    ASSERT_TRUE(Open("Never typed")) << h.lastError();
    EXPECT_TRUE(h.Logged("YesRestarted"));
    EXPECT_TRUE(okShown());  // at once, before the first frame
    h.Frames(30);
    EXPECT_EQ(tw(), nullptr);       // removed at the end of the first frame
    EXPECT_EQ(label(), "Read me");  // the label was never typed into
}

TEST_F(TypewriterTest, TypesTheLevelsInstructionText) {
    ASSERT_TRUE(OpenLevel(0, 3, 0)) << h.lastError();
    GameObject* g = GameObject::Create("Label");
    g->AddComponent<Text>();
    TW_Regular* t = g->AddComponent<TW_Regular>();
    t->ORIGINAL_TEXT = "not this";
    h.Frame();
    ASSERT_GE(GameManager::instance->infos.size(), 4u);
    EXPECT_EQ(t->ORIGINAL_TEXT, GameManager::instance->infos[3]);
    h.RunSeconds(3.0f);
    EXPECT_EQ(h.CountLogged("OkBtn is not set"), 1) << h.LogText();  // when the wait ends; not fatal
    EXPECT_EQ(g->GetComponent<Text>()->text, GameManager::instance->infos[3]);
}

TEST_F(TypewriterTest, BadCursorIndexIsOneLineAndNoCursor) {
    ASSERT_TRUE(Open("AB", ", \"pointer\": 7")) << h.lastError();
    std::vector<std::string> shown = Shown(20);
    EXPECT_EQ(h.CountLogged("pointer 7 is not 0-4"), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"  ", "A ", "AB"}));
}

}  // namespace
