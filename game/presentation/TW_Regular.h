// The typewriter of the instruction panel: types the level's instruction text into the text label on
// its object one character at a time, with an optional cursor symbol running ahead of the typed text
// (the untyped rest stands as spaces, so the label's layout never shifts while it types) and an
// optional tick, and shows the panel's OK button 2.55 s after the panel starts. On a level entered by
// a restart it removes itself at once and the OK button shows straight away.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"

class TW_Regular : public sling::ScriptBehaviour {
    SLING_TYPE(TW_Regular, sling::ScriptBehaviour)
public:
    bool LaunchOnStart = true;  ///< the start also zeroes `time` and `сharIndex`
    int timeOut = 1;            ///< typing steps per character
    int pointer = 0;            ///< cursor symbol: index into PointerSymbols, 0 for none (0-4)
    std::string ORIGINAL_TEXT;  ///< the full text to type
    std::shared_ptr<sling::AudioClip> tiksound;  ///< ticked at every step of single-line text
    float time = 0.0f;                           ///< steps counted towards `timeOut`
    int сharIndex = 0;                           ///< characters shown (its first letter is Cyrillic)
    bool start = false;                          ///< the next typing step is due
    std::vector<int> n_l_list;                   ///< positions of the line breaks being typed
    static inline const std::array<std::string, 5> PointerSymbols{"None", "<", "_", "|", ">"};
    sling::Ref<sling::GameObject> OkBtn;  ///< the panel's OK button

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Types again from the first character.
    void StartTypewriter();
    /// Jumps to the last character.
    void SkipTypewriter();
    /// Waits 2.55 s of scaled time, then shows `OkBtn`.
    sling::Coroutine OkBtnOn();
    /// Starts one typing step for the text `S`.
    void NewLineCheck(const std::string& S);
    /// "" without a cursor, else the cursor symbol.
    std::string GetPointerSymbol() const;
    /// Every index of `S` (in characters) holding a line break, in order.
    std::vector<int> MakeList(const std::string& S);
    /// One typing step of single-line text, and of text with line breaks at `List`.
    sling::Coroutine MakeTypewriterText(std::string original, std::string cursor);
    sling::Coroutine MakeTypewriterTextWithNewLine(std::string original, std::string cursor,
                                                   std::vector<int> List);
    /// `p` with a line break inserted at each position of `list` not typed yet.
    std::string InsertNewLine(const std::string& p, const std::vector<int>& list) const;
    /// One character more once `time` has counted up to `timeOut`.
    void CharIndexPlus();

    static void Reflect(sling::TypeBuilder<TW_Regular>& t);

private:
    /// The text shown at this step, before line breaks are inserted.
    std::u32string ShownText(const std::u32string& original, const std::u32string& cursor) const;
    void ShowOkButton();
    void ShowOnLabel(const std::string& text);
};
