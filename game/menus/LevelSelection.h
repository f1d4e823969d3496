// The three level-selection panels, one per mode: 20 level buttons on 5 pages of 4, a lock picture
// on every level above the mode's progress, a marker on the next level to play, and the left and
// right page buttons. Choosing an unlocked level records it and loads "loading"; the gameplay scene
// then asks the panel of its mode which level of the mode was picked (`GetLevel`).
//
// The three panels are built alike (`LevelPanel`) and differ in their keys and in small start-up
// details: `LevelSelection` (mode 0) plays the menu music always and knows the tutorial run,
// `LevelSelection1` (mode 1) plays it only on an enabled music source and shows the page's
// background at start, `LevelSelection2` (mode 2) plays it like mode 1 and logs its progress.
//
// `ModePanels` shows the panel of the stored mode and hides the other two.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Selectable.h"

/// What the three panels share: the fields, the start, the paging and the level pick.
class LevelPanel : public sling::ScriptBehaviour {
    SLING_TYPE(LevelPanel, sling::ScriptBehaviour)
public:
    using SpriteRef = std::shared_ptr<sling::Sprite>;

    int level = 0;                      ///< the last-chosen level, read from `levelKey` at start
    std::string levelKey;               ///< key of the last-chosen level ("Quest", "Quest1", "Quest2")
    std::vector<SpriteRef> levelIcons;  ///< picture of each unlocked level, by level index
    std::vector<SpriteRef> lockImage;   ///< picture of each locked level, by level index
    std::shared_ptr<sling::AudioClip> clickSound;          ///< played on every level press
    std::vector<sling::Ref<sling::GameObject>> allStages;  ///< the 5 pages
    SpriteRef SelectedStg, NonSelectedStg;                 ///< not used
    /// The 20 level buttons; child 0 of each is its next-level marker.
    std::vector<sling::Ref<sling::GameObject>> LvlBtns;
    sling::Ref<sling::Button> RightBtn, LeftBtn;
    int _index = 0;                ///< the page shown
    std::vector<SpriteRef> bgImg;  ///< background per page, shown on child 0 of the panel's object

    void Start() override;
    void Update() override;

    /// A level button: records an unlocked level of the mode and loads "loading".
    virtual void setLevel(int selectedLevel);
    /// A page button: -1 left, +1 right.
    void changeBtn(int nd);
    /// Hides every page and shows page `m`.
    void TurnOnandOffStages(int m);
    void GoBack();
    void GoHome();

    /// The mode this panel shows (0, 1, 2).
    int panelMode() const { return mode_; }
    /// The highest unlocked level within the mode (0 when the key is absent).
    int Progress() const;

    static void Reflect(sling::TypeBuilder<LevelPanel>& t);

protected:
    LevelPanel(int mode, const char* typeName);

    /// Starts the menu music as the panel's mode does (the first step of the start).
    virtual void StartMusic() = 0;
    /// What a panel reads at start before it places the marker (the tutorial value).
    virtual void BeforeMarker() {}
    /// What a panel does at start between the pictures and the page (the tutorial button).
    virtual void AfterPictures() {}
    /// Whether the panel shows the first page's background at start (else the scene's stays).
    virtual bool ShowsBackgroundAtStart() const { return false; }
    /// Puts `bgImg[page]` on child 0 of the panel's own object, where there is such a background.
    void ShowBackground(int page);
    /// Whether `set` holds; an unset field is said once per visit and its step is skipped.
    bool Has(bool set, const std::string& what);

private:
    int mode_;
    const char* typeName_;
    std::set<std::string> reported_;
};

class LevelSelection : public LevelPanel {
    SLING_TYPE(LevelSelection, LevelPanel)
public:
    int t = 0;                                          ///< the "tutorial" value read at start
    static inline sling::StaticValue<bool> Mon{false};  ///< not used
    sling::Ref<sling::GameObject> tbtn;                 ///< the tutorial button

    LevelSelection();

    /// The level within mode 0 last picked ("NewLevel").
    static int GetLevel();

    void setLevel(int selectedLevel) override;
    /// The tutorial button: starts the tutorial run through "loading".
    void turorial();

    static void Reflect(sling::TypeBuilder<LevelSelection>& b);

protected:
    void StartMusic() override;
    void BeforeMarker() override;
    void AfterPictures() override;
};

class LevelSelection1 : public LevelPanel {
    SLING_TYPE(LevelSelection1, LevelPanel)
public:
    sling::Ref<sling::GameObject> container;  ///< not used

    LevelSelection1();
    static int GetLevel();  ///< "NewLevel1"

    static void Reflect(sling::TypeBuilder<LevelSelection1>& t) { t.Field<&LevelSelection1::container>(); }

protected:
    void StartMusic() override;
    bool ShowsBackgroundAtStart() const override { return true; }
};

class LevelSelection2 : public LevelPanel {
    SLING_TYPE(LevelSelection2, LevelPanel)
public:
    sling::Ref<sling::GameObject> container;  ///< not used

    LevelSelection2();
    static int GetLevel();  ///< "NewLevel2"

    static void Reflect(sling::TypeBuilder<LevelSelection2>& t) { t.Field<&LevelSelection2::container>(); }

protected:
    void StartMusic() override;
    void BeforeMarker() override;
};

/// Shows the level panel of the stored mode and hides the other two, when it wakes (before the panels
/// start). A stored mode that is not 0, 1 or 2 (an edited store) is said in one line and set to 0, so
/// the level picked is one of mode 0 and its "CurrentLevel" is one the gameplay scene has.
class ModePanels : public sling::ScriptBehaviour {
    SLING_TYPE(ModePanels, sling::ScriptBehaviour)
public:
    std::vector<sling::Ref<sling::GameObject>> panels;  ///< the panels of modes 0, 1 and 2

    void Awake() override;

    static void Reflect(sling::TypeBuilder<ModePanels>& t) { t.Field<&ModePanels::panels>(); }
};
