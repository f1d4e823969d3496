// The level selection as the committed scene builds it: the panel and the world of the stored mode,
// the pictures, the marker and the first page from the progress, the page buttons' limits, a locked
// press, the keys a level pick writes, the tutorial button, the music, and the exits.
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIArt.h"
#include "game/menus/LevelSelection.h"
#include "game/progress/Keys.h"
#include "game/rewards/TimeReward.h"
#include "tests/game/menus/MenuTest.h"

using namespace sling;

namespace {

// Opens the committed level selection for one stored mode and progress at a time and checks what
// the panel makes of them. Mode and progress go into Prefs first, the scene builds its page,
// pictures and marker from them, and a press on a level writes the picked level back and asks for
// the loading screen. The mode numbers 0 to 2 index the panel and world names as well as the keys,
// so one table of cases can cover all three. A separate fixture checks the music, which needs
// services that outlive the scene.
const char* const kPanels[] = {"Canvas/JunglePanel", "Canvas/CityPanel", "Canvas/BeachPanel"};
const char* const kWorlds[] = {"Jungle", "City", "Beach"};

// The helpers take the mode as an index into kPanels, so it has to be 0, 1 or 2; Open alone is
// also given values outside that range.
class LevelSelectionTest : public test::MenuTest {
protected:
    /// Stores the mode and its progress (negative: no progress key) and opens the level selection,
    /// dropping any load the case before asked for.
    void Open(int mode, int progress) {
        SceneManager::Reset();
        Prefs::SetInt(Keys::mode, mode);
        // A negative progress writes nothing but does not remove an existing key either. A case
        // that needs the key absent has to clear the store before calling Open.
        if (progress >= 0) Prefs::SetInt(Keys::SavedQuest(mode), progress);
        ASSERT_TRUE(h.OpenScene("levelselection")) << h.lastError();
        h.Frame();
    }
    LevelPanel& Panel(int mode) { return Get<LevelPanel>(kPanels[mode]); }
    /// The pages shown, as a list of their numbers from 0.
    std::vector<int> PagesShown(LevelPanel& p) {
        // Collects every active page instead of the first one, so two pages shown at once fail the
        // comparison.
        std::vector<int> shown;
        for (size_t i = 0; i < p.allStages.size(); ++i)
            if (p.allStages[i]->activeSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }
    // The marker is the first child of each level button; the result lists the levels, from 0,
    // whose marker is on.
    std::vector<int> MarkersShown(LevelPanel& p) {
        std::vector<int> shown;
        for (size_t j = 0; j < p.LvlBtns.size(); ++j)
            if (p.LvlBtns[j]->transform()->GetChild(0)->gameObject()->activeSelf())
                shown.push_back(static_cast<int>(j));
        return shown;
    }
    // Levels count from 0 but the scene's names from 1, with four levels to a page. Level 7 gives
    // 7 / 4 + 1 = 2, so Page2/Level8; level 19 gives Page5/Level20.
    std::string LevelButton(int mode, int level) {
        return std::string(kPanels[mode]) + "/Page" + std::to_string(level / 4 + 1) + "/Level" +
               std::to_string(level + 1);
    }
};

// The first page is progress / 4: 3 stays on page 0, 4 and 7 open page 1, 16 and 19 open page 4.
// The left button is off on page 0 and the right one on page 4.
TEST_F(LevelSelectionTest, ThePanelStartsFromTheProgressOfItsMode) {
    struct Case {
        int mode, progress;  ///< progress -1: the key is absent (a fresh store)
        int page, marker;
        bool left, right;  ///< the page buttons' interactable state
    } cases[] = {
        {0, -1, 0, 0, false, true},  {0, 4, 1, 4, true, true},  {0, 19, 4, 19, true, false},
        {1, -1, 0, 0, false, true},  {1, 4, 1, 4, true, true},  {1, 19, 4, 19, true, false},
        {2, -1, 0, 0, false, true},  {2, 7, 1, 7, true, true},  {2, 19, 4, 19, true, false},
        {0, 16, 4, 16, true, false}, {0, 3, 0, 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", progress " + std::to_string(c.progress));
        // Clears the progress of the case before, which the rows with -1 depend on.
        Prefs::DeleteAll();
        Open(c.mode, c.progress);
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(At(kPanels[m]).activeSelf(), m == c.mode) << "panel " << m;
            // A panel is switched by its object's active flag, a world by its Canvas being
            // enabled, so the two need different checks.
            EXPECT_EQ(Get<Canvas>(kWorlds[m]).enabled(), m == c.mode) << "world " << m;
        }
        LevelPanel& p = Panel(c.mode);
        // The sizes are asserted first because the loop below indexes up to level 19.
        ASSERT_EQ(p.LvlBtns.size(), 20u);
        ASSERT_EQ(p.allStages.size(), 5u);
        EXPECT_EQ(p._index, c.page);
        EXPECT_EQ(PagesShown(p), std::vector<int>{c.page});
        EXPECT_EQ(MarkersShown(p), std::vector<int>{c.marker});
        // Without a stored key the panel behaves as at progress 0, with the first level open.
        const int progress = std::max(c.progress, 0);
        for (int j = 0; j < 20; ++j) {
            auto shown = p.LvlBtns[j]->GetComponent<Image>()->sprite;
            // The level equal to the progress is open too, so progress 4 opens the five levels 0
            // to 4.
            EXPECT_EQ(shown, j <= progress ? p.levelIcons[j] : p.lockImage[j]) << "level " << j;
        }
        // If both pictures were the same, the loop above could not tell an open level from a
        // locked one.
        EXPECT_NE(p.levelIcons[0], p.lockImage[0]) << "a locked level looks different";
        EXPECT_EQ(p.LeftBtn->interactable, c.left);
        EXPECT_EQ(p.RightBtn->interactable, c.right);
    }
}

// Starts on page 0 of five, so four presses reach the last page, and four more lead back.
TEST_F(LevelSelectionTest, ThePageButtonsStopAtTheFirstAndTheLastPage) {
    Open(1, 0);
    LevelPanel& p = Panel(1);
    const std::string panel = kPanels[1];
    for (int page = 1; page <= 4; ++page) {
        Press(panel + "/RightButton");
        h.Frame();
        EXPECT_EQ(PagesShown(p), std::vector<int>{page});
    }
    EXPECT_FALSE(p.RightBtn->interactable);
    Press(panel + "/RightButton");  // greyed: nothing happens
    h.Frame();
    EXPECT_EQ(PagesShown(p), std::vector<int>{4});
    // A direct call goes round the greyed button, so the limit must hold inside changeBtn as well.
    p.changeBtn(1);  // not even from code
    EXPECT_EQ(p._index, 4);
    for (int page = 3; page >= 0; --page) {
        Press(panel + "/LeftButton");
        h.Frame();
        EXPECT_EQ(PagesShown(p), std::vector<int>{page});
    }
    EXPECT_FALSE(p.LeftBtn->interactable);
    EXPECT_TRUE(p.RightBtn->interactable);
    // Tries both ways past the first page, the greyed button and the direct call, before looking
    // at the index.
    Press(panel + "/LeftButton");
    p.changeBtn(-1);
    h.Frame();
    EXPECT_EQ(p._index, 0);
    EXPECT_EQ(PagesShown(p), std::vector<int>{0});
}

TEST_F(LevelSelectionTest, APageShowsItsBackgroundOnlyWhereThePanelHasOne) {
    // Two backgrounds for five pages: the third page keeps the second's picture.
    Open(0, 0);
    LevelPanel& p = Panel(0);
    // Set after the scene is open, so the first page still shows its authored picture until the
    // paging begins.
    p.bgImg = {UIArt::Find("coin"), UIArt::Find("star")};
    // The background is drawn by the Image on the panel's first child.
    Image& board = *p.transform()->GetChild(0)->gameObject()->GetComponent<Image>();
    auto authored = board.sprite;
    p.changeBtn(1);
    EXPECT_EQ(board.sprite, UIArt::Find("star"));
    p.changeBtn(1);
    EXPECT_EQ(board.sprite, UIArt::Find("star"));
    EXPECT_EQ(p._index, 2);
    // Back over page 1 to page 0, where the first entry applies again.
    p.changeBtn(-1);
    p.changeBtn(-1);
    EXPECT_EQ(board.sprite, UIArt::Find("coin"));
    // Shows that the coin picture came from the paging and was not there from the start.
    EXPECT_NE(authored, UIArt::Find("coin"));
}

TEST_F(LevelSelectionTest, ALockedLevelOnlyClicksAndSaysSo) {
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        Prefs::DeleteAll();
        // Stores level 2 as the earlier pick under all three keys, so a locked press that wrote
        // any of them would show. CurrentLevel counts through the modes by 20, which makes it 42
        // for mode 2.
        Prefs::SetInt(Keys::CurrentLevel, 20 * mode + 2);
        Prefs::SetInt(Keys::Quest(mode), 2);
        Prefs::SetInt(Keys::NewLevel(mode), 2);
        Prefs::SetInt(Keys::tutorial, 1);
        Open(mode, 2);
        h.ClearLog();
        // With progress 2, level 3 is the first locked one and still on the first page, so no
        // paging is needed.
        Press(LevelButton(mode, 3));
        h.Frame();
        EXPECT_EQ(h.CountLogged("Level locked"), 1);
        EXPECT_TRUE(Get<AudioSource>(kPanels[mode]).isPlaying()) << "the click";
        EXPECT_EQ(Prefs::GetInt(Keys::CurrentLevel), 20 * mode + 2);
        EXPECT_EQ(Prefs::GetInt(Keys::Quest(mode)), 2);
        EXPECT_EQ(Prefs::GetInt(Keys::NewLevel(mode)), 2);
        // Mode 0's panel leaves the tutorial run before it looks at the lock.
        EXPECT_EQ(Prefs::GetInt(Keys::tutorial), mode == 0 ? 0 : 1);
        EXPECT_EQ(sceneName(), "levelselection");
    }
}

// CurrentLevel is 20 * mode + level, so mode 1 level 7 stores 27 and mode 2 level 19 stores 59.
// Quest and NewLevel keep the level within its mode.
TEST_F(LevelSelectionTest, AnUnlockedLevelIsRecordedAndLoadsTheLoadingScreen) {
    struct Case {
        int mode, progress, level, currentLevel;
        int pagesBack;  ///< left-button presses to reach the level's page from the first page shown
    } cases[] = {
        {0, 0, 0, 0, 0},   {0, 5, 5, 5, 0},  {1, 10, 9, 29, 0},
        {1, 10, 7, 27, 1}, {2, 3, 3, 43, 0}, {2, 19, 19, 59, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", level " + std::to_string(c.level));
        Prefs::DeleteAll();
        Prefs::SetInt(Keys::tutorial, 1);
        Open(c.mode, c.progress);
        for (int i = 0; i < c.pagesBack; ++i) {
            Press(std::string(kPanels[c.mode]) + "/LeftButton");
            h.Frame();
        }
        Press(LevelButton(c.mode, c.level));
        // Read before the next frame: the keys have to be stored by the press itself, ahead of the
        // scene change.
        EXPECT_EQ(Prefs::GetInt(Keys::CurrentLevel), c.currentLevel);
        EXPECT_EQ(Prefs::GetInt(Keys::Quest(c.mode)), c.level);
        EXPECT_EQ(Prefs::GetInt(Keys::NewLevel(c.mode)), c.level);
        // Each mode has its own class with its own GetLevel, so the array picks the one for the
        // mode under test.
        const int picked[] = {LevelSelection::GetLevel(), LevelSelection1::GetLevel(),
                              LevelSelection2::GetLevel()};
        EXPECT_EQ(picked[c.mode], c.level);
        // A pick in mode 0 ends the tutorial run; the other modes leave the flag alone.
        EXPECT_EQ(Prefs::GetInt(Keys::tutorial), c.mode == 0 ? 0 : 1);
        h.Frame();
        EXPECT_EQ(sceneName(), "loading");
    }
}

TEST_F(LevelSelectionTest, TheTutorialButtonIsModeZerosUntilTheTutorialIsDone) {
    struct Case {
        int tutorial;
        bool shown;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("tutorial " + std::to_string(c.tutorial));
        Prefs::SetInt(Keys::tutorial, c.tutorial);
        Open(0, 0);
        EXPECT_EQ(Get<LevelSelection>(kPanels[0]).t, c.tutorial);
        EXPECT_EQ(At("Canvas/JunglePanel/Tutorial").activeSelf(), c.shown);
    }
    for (int mode : {1, 2}) {
        Open(mode, 0);
        // Asks for the state in the hierarchy, because the button is hidden through its inactive
        // parent panel whatever its own flag says.
        EXPECT_FALSE(At("Canvas/JunglePanel/Tutorial").activeInHierarchy());
    }
    // The cases above end with 2, which hides the button, so it is brought back before the press.
    Prefs::SetInt(Keys::tutorial, 0);
    Open(0, 0);
    Press("Canvas/JunglePanel/Tutorial");
    // The press stores 1 at once; the scene changes with the frame after it.
    EXPECT_EQ(Prefs::GetInt(Keys::tutorial), 1);
    h.Frame();
    EXPECT_EQ(sceneName(), "loading");
}

TEST_F(LevelSelectionTest, BackLeadsToTheModesAndHomeToTheMainMenu) {
    for (int mode = 0; mode < 3; ++mode) {
        for (auto [button, scene] : {std::pair{"Back", "modes"}, std::pair{"Home", "mainmenu"}}) {
            SCOPED_TRACE(std::to_string(mode) + " " + button);
            // Reopened for every button, since each press leaves the scene.
            Open(mode, 0);
            Press(std::string(kPanels[mode]) + "/" + button);
            h.Frame();
            EXPECT_EQ(sceneName(), scene);
        }
    }
}

TEST_F(LevelSelectionTest, ModeTwoLogsItsProgressAndAnUnknownModeShowsModeZero) {
    Open(2, 13);
    EXPECT_TRUE(h.Logged("13"));
    // One value just past the last mode and one below the first.
    for (int mode : {3, -1}) {
        SCOPED_TRACE(mode);
        h.ClearLog();
        // The progress is left out because a number that is no mode should not get a progress key.
        Open(mode, -1);
        EXPECT_TRUE(h.Logged("mode " + std::to_string(mode) + " is not a mode")) << h.LogText();
        // The stored mode itself is put back to 0, so later readers of the key find a real mode.
        EXPECT_EQ(Prefs::GetInt(Keys::mode), 0);
        EXPECT_TRUE(At(kPanels[0]).activeSelf());
        EXPECT_TRUE(Get<Canvas>(kWorlds[0]).enabled());
        EXPECT_FALSE(At(kPanels[1]).activeSelf());
        Press(LevelButton(0, 0));
        EXPECT_EQ(Prefs::GetInt(Keys::CurrentLevel), 0);
    }
}

// 45 / 4 would be page 11, so the page is held at the last one, 4. No button has index 45, which
// is why no marker shows.
TEST_F(LevelSelectionTest, AProgressPastTheLastLevelShowsTheLastPage) {
    // Only an edited store holds such a value: every level is open, no marker, the last page.
    Open(0, 45);
    LevelPanel& p = Panel(0);
    EXPECT_EQ(PagesShown(p), std::vector<int>{4});
    EXPECT_TRUE(MarkersShown(p).empty());
    EXPECT_EQ(p.LvlBtns[19]->GetComponent<Image>()->sprite, p.levelIcons[19]);
}

// Kept apart from the fixture above because these cases set up the services and switch scenes
// themselves.
class LevelMusicTest : public test::MenuTest {};

TEST_F(LevelMusicTest, ModeZeroPlaysTheMenuMusicAlwaysTheOthersOnlyWhenTheMusicIsOn) {
    std::string error;
    auto boot = Prefab::LoadFile("scenes/boot.prefab.json", error);
    ASSERT_TRUE(boot) << error;
    GameObject* services = Instantiate(boot->root());
    // The cases below open scene after scene; without this the services would go with the first
    // change and reward would point at nothing.
    DontDestroyOnLoad(services);
    TimeReward* reward = services->transform()->Find("TimeReward")->gameObject()->GetComponent<TimeReward>();
    ASSERT_TRUE(reward && reward->mainscorce && reward->mainMenuAudio && reward->mainsceneaudio);
    struct Case {
        int mode, music;
        bool menuMusic;
    } cases[] = {{0, 0, true}, {0, 1, true}, {1, 0, false}, {1, 1, true}, {2, 0, false}, {2, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", music " + std::to_string(c.music));
        // An empty scene stands between the cases, so each one enters the level selection anew.
        ASSERT_TRUE(h.OpenSceneText(R"({"objects": []})", "mainscene"));
        Prefs::SetInt(Keys::Music, c.music);
        h.Frame();  // the time reward switches its source by "Music"
        // Starts from the other clip, so finding the menu music afterwards proves that the level
        // selection set it. It comes after the frame, so the reward's own update has already run.
        reward->mainscorce->clip = reward->mainsceneaudio;
        Prefs::SetInt(Keys::mode, c.mode);
        ASSERT_TRUE(h.OpenScene("levelselection")) << h.lastError();
        EXPECT_EQ(reward->mainscorce->clip, c.menuMusic ? reward->mainMenuAudio : reward->mainsceneaudio);
        // Playing is checked with the music on; with it off, mode 0 still has to set the clip, and
        // nothing is asked about the sound.
        if (c.music == 1) {
            EXPECT_TRUE(reward->mainscorce->isPlaying());
        }
    }
}

}  // namespace
