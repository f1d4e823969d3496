/*
 * Types a text into the label through a chain of short coroutines. While `start` is true, Update
 * launches one step; the step clears `start`, draws the text for the current сharIndex, waits 0.01
 * s, lets CharIndexPlus count, then sets `start` again. A step that finds the index past the end
 * returns with `start` still false, and typing rests until StartTypewriter. Start must run first,
 * since it picks the level's text and repairs `pointer`.
 */
#include "game/presentation/TW_Regular.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/progress/Keys.h"

using namespace sling;

namespace {

// The typing counts characters, not bytes: the text is decoded from UTF-8 and encoded back.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes, read from the lead byte's high bits: 0xC3 >> 5 is 0x6,
        // so one follows. 9 marks a byte that cannot lead, which the `extra <= 3` test below
        // rejects.
        const size_t extra = c < 0x80           ? 0
                             : (c >> 5) == 0x6  ? 1
                             : (c >> 4) == 0xe  ? 2
                             : (c >> 3) == 0x1e ? 3
                                                : 9;
        // The length test comes first, so the loop never reads past the end when a sequence is cut
        // short.
        bool ok = extra <= 3 && i + extra < s.size();
        for (size_t k = 1; ok && k <= extra; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xc0) == 0x80;
        if (!ok) {
            out.push_back(U'\uFFFD');  // a stray byte counts as one character
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
        // bytes. For C3 A9, 0xC3 gives 3, and (3 << 6) | 0x29 is 0xE9.
        char32_t cp = extra == 0 ? c : c & (0x3fu >> extra);
        for (size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3fu);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string Encode(const std::u32string& s) {
    std::string out;
    // The reverse of Decode, using the shortest form for each value: 0xE9 is below 0x800 and
    // becomes C3 A9. A replacement character takes three bytes, so a stray byte does not come back
    // as it was.
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
        } else {
            out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
        }
    }
    return out;
}

}  // namespace

void TW_Regular::Awake() {
    if (Prefs::GetInt(Keys::GameRestarted_) == 1) {
        Log::Info("YesRestarted");
        ShowOkButton();
        Destroy(this);
    }
}

void TW_Regular::Start() {
    // The level's entry in `infos` replaces ORIGINAL_TEXT; without a manager or an entry for the
    // level, the component's own text stays.
    GameManager* gm = GameManager::instance.Get();
    if (!gm) {
        Log::Info("TW_Regular on " + gameObject()->name + ": no GameManager; it types its own ORIGINAL_TEXT");
    } else if (gm->currentLevel < 0 || gm->currentLevel >= static_cast<int>(gm->infos.size())) {
        Log::Info("TW_Regular on " + gameObject()->name + ": infos has no text for level " +
                  std::to_string(gm->currentLevel) + "; it types its own ORIGINAL_TEXT");
    } else {
        ORIGINAL_TEXT = gm->infos[static_cast<size_t>(gm->currentLevel)];
    }
    if (pointer < 0 || pointer >= static_cast<int>(PointerSymbols.size())) {
        Log::Info("TW_Regular on " + gameObject()->name + ": pointer " + std::to_string(pointer) +
                  " is not 0-4; it types without a cursor");
        pointer = 0;
    }
    start = true;
    ShowOnLabel("");
    // Typing starts either way; with LaunchOnStart off it goes on from the `time` and сharIndex
    // already held.
    if (LaunchOnStart) {
        time = 0.0f;
        сharIndex = 0;
    }
    // The value 1 was dealt with in Awake, which shows the button at once, so only 0 needs the
    // delayed one.
    if (Prefs::GetInt(Keys::GameRestarted_) == 0) StartCoroutine(OkBtnOn());
}

void TW_Regular::Update() {
    if (start) NewLineCheck(ORIGINAL_TEXT);
}

void TW_Regular::StartTypewriter() {
    // Raising `start` is what wakes the typing again after it has reached the end.
    start = true;
    time = 0.0f;
    сharIndex = 0;
}

void TW_Regular::SkipTypewriter() {
    // Typing goes on from here: for 10 characters the index becomes 9, and the last one appears
    // after the usual count. An empty text gives -1, which ShownText clamps.
    сharIndex = static_cast<int>(Decode(ORIGINAL_TEXT).size()) - 1;
}

Coroutine TW_Regular::OkBtnOn() {
    co_await WaitForSeconds(2.55f);
    ShowOkButton();
}

void TW_Regular::NewLineCheck(const std::string& S) {
    // The steps take their strings by value, so each coroutine keeps its own copies after this
    // local cursor is gone.
    std::string cursor = GetPointerSymbol();
    if (S.find('\n') != std::string::npos)
        StartCoroutine(MakeTypewriterTextWithNewLine(S, cursor, MakeList(S)));
    else
        StartCoroutine(MakeTypewriterText(S, cursor));
}

std::string TW_Regular::GetPointerSymbol() const {
    // Index 0 yields an empty string, so the word "None" in the table is not drawn.
    if (pointer <= 0 || pointer >= static_cast<int>(PointerSymbols.size())) return "";
    return PointerSymbols[static_cast<size_t>(pointer)];
}

std::vector<int> TW_Regular::MakeList(const std::string& S) {
    // Rebuilt at every step, so it follows the current text; "ab\ncd" gives {2}.
    n_l_list.clear();
    const std::u32string text = Decode(S);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == U'\n') n_l_list.push_back(static_cast<int>(i));
    return n_l_list;
}

std::u32string TW_Regular::ShownText(const std::u32string& original, const std::u32string& cursor) const {
    // For "hello" with cursor "_" and сharIndex 2, `spaces` is 4, so the result is "he", "_" and
    // two spaces: five characters. At index 4 it is "hell_", and at 5 the full word without a
    // cursor.
    const int n = static_cast<int>(original.size());
    const int typed = std::clamp(сharIndex, 0, n);
    std::u32string shown = original.substr(0, static_cast<size_t>(typed));
    if (сharIndex < n) {
        // The cursor, then the untyped rest as spaces: N characters in all.
        const int spaces = std::max(0, n - static_cast<int>(cursor.size()));
        shown += cursor;
        if (typed < spaces) shown += std::u32string(static_cast<size_t>(spaces - typed), U' ');
    }
    return shown;
}

Coroutine TW_Regular::MakeTypewriterText(std::string original, std::string cursor) {
    // Cleared before the wait, or Update would launch another step on each frame in between.
    start = false;
    const std::u32string text = Decode(original);
    // Index n still draws the complete text without a cursor; only n + 1 ends the typing, by
    // returning before `start` is raised.
    if (сharIndex >= static_cast<int>(text.size()) + 1) co_return;  // typed to the end
    ShowOnLabel(Encode(ShownText(text, Decode(cursor))));
    time += 1.0f;
    if (tiksound)
        if (AudioSource* source = GetComponent<AudioSource>()) source->PlayOneShot(tiksound, 0.9f);
    co_await WaitForSeconds(0.01f);
    CharIndexPlus();
    start = true;
}

Coroutine TW_Regular::MakeTypewriterTextWithNewLine(std::string original, std::string cursor,
                                                    std::vector<int> List) {
    start = false;
    const std::u32string text = Decode(original);
    if (сharIndex >= static_cast<int>(text.size()) + 1) co_return;
    // The breaks go in after padding, because ShownText has put spaces where the untyped ones
    // belong.
    ShowOnLabel(InsertNewLine(Encode(ShownText(text, Decode(cursor))), List));
    time += 1.0f;
    co_await WaitForSeconds(0.01f);
    CharIndexPlus();
    start = true;
}

std::string TW_Regular::InsertNewLine(const std::string& p, const std::vector<int>& list) const {
    // A break at k lies within the typed part once сharIndex exceeds k, so only later ones are
    // added. For "ab\ncd" at index 1 without a cursor, "a" and four spaces get a break at position
    // 2; from index 3 on nothing is inserted. The bounds on k keep the insert inside the string.
    std::u32string out = Decode(p);
    for (int k : list)
        if (сharIndex - 1 < k)
            out.insert(std::min(out.size(), static_cast<size_t>(std::max(k, 0))), 1, U'\n');
    return Encode(out);
}

void TW_Regular::CharIndexPlus() {
    // Exact comparison works because `time` rises from zero in whole steps. With timeOut 3 the
    // index moves on every third step; timeOut must be at least 1, as `time` is already 1 at the
    // first check.
    if (time == static_cast<float>(timeOut)) {
        time = 0.0f;
        сharIndex += 1;
    }
}

void TW_Regular::ShowOkButton() {
    if (OkBtn)
        OkBtn->SetActive(true);
    else
        Log::Info("TW_Regular on " + gameObject()->name +
                  ": OkBtn is not set; there is no OK button to show");
}

void TW_Regular::ShowOnLabel(const std::string& text) {
    if (Text* label = GetComponent<Text>()) label->text = text;
}

// The running state is registered along with the settings; PointerSymbols, a shared constant, is
// not.
void TW_Regular::Reflect(TypeBuilder<TW_Regular>& t) {
    t.Field<&TW_Regular::LaunchOnStart>()
        .Field<&TW_Regular::timeOut>()
        .Field<&TW_Regular::pointer>()
        .Field<&TW_Regular::ORIGINAL_TEXT>()
        .Field<&TW_Regular::tiksound>()
        .Field<&TW_Regular::time>()
        .Field<&TW_Regular::сharIndex>("сharIndex")
        .Field<&TW_Regular::start>()
        .Field<&TW_Regular::n_l_list>()
        .Field<&TW_Regular::OkBtn>();
    t.Method("StartTypewriter", &TW_Regular::StartTypewriter)
        .Method("SkipTypewriter", &TW_Regular::SkipTypewriter)
        .Method("OkBtnOn", &TW_Regular::OkBtnOn);
}
