// The mode selection and the mode background selector. `modes` is the "modes" screen: its three
// mode buttons store the mode and open the level selection. `modeon` shows the background canvas of
// the stored mode (jungle, city or beach) behind the level selection, and carries the buttons of
// the sibling games.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"

class modes : public sling::ScriptBehaviour {
    SLING_TYPE(modes, sling::ScriptBehaviour)
public:
    void Start() override;

    /// A mode button: 0, 1 or 2.
    void ModeSelection(int mode);
    void backbtn();
    /// The analytics event "Mode_Selected" naming the button pressed.
    void SendActionButtonPressedEvent(const std::string& buttonName);

    static void Reflect(sling::TypeBuilder<modes>& t) {
        t.Method("ModeSelection", &modes::ModeSelection)
            .Method("backbtn", &modes::backbtn)
            .Method("SendActionButtonPressedEvent", &modes::SendActionButtonPressedEvent);
    }
};

class modeon : public sling::ScriptBehaviour {
    SLING_TYPE(modeon, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Canvas> citybg, beachbg, jungle;  ///< the backgrounds of modes 1, 2 and 0

    void Start() override;

    /// The store pages of the two sibling games. The game has none to open, so the buttons are shown
    /// disabled and the operations only say so.
    void crospromozorbit1();
    void crospromomirrel();

    static void Reflect(sling::TypeBuilder<modeon>& t) {
        t.Field<&modeon::citybg>().Field<&modeon::beachbg>().Field<&modeon::jungle>();
        t.Method("crospromozorbit1", &modeon::crospromozorbit1)
            .Method("crospromomirrel", &modeon::crospromomirrel);
    }
};
