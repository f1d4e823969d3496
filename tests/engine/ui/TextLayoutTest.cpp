// Text layout: line breaks, word wrap, alignment, truncation, best fit, and the stable layout a
// typewriter needs while it appends characters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace sling {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::Default(false);
        ASSERT_NE(font, nullptr) << "DejaVu Sans is installed with the fonts-dejavu-core package";
    }
    TextLayoutResult Lay(const std::string& text, TextLayoutSettings s) {
        TextLayoutResult r;
        LayoutText(*font, text, s, r);
        return r;
    }
    /// The glyphs' distinct baselines, top line first.
    static std::vector<float> Baselines(const TextLayoutResult& r) {
        std::vector<float> b;
        for (auto& g : r.glyphs)
            if (b.empty() || g.baseline != b.back()) b.push_back(g.baseline);
        return b;
    }
    std::shared_ptr<Font> font;
};

TEST_F(TextLayoutTest, LineBreaksStepByTheLineHeight) {
    TextLayoutSettings s;
    s.fontSize = 20;
    s.size = {400, 200};
    auto r = Lay("one\ntwo\n\nfour", s);
    EXPECT_EQ(r.lineCount, 4);
    auto b = Baselines(r);
    ASSERT_EQ(b.size(), 3u);  // the empty line has no glyphs
    float step = font->lineHeight() * 20;
    EXPECT_FLOAT_EQ(b[0], 200 - font->ascent() * 20);
    EXPECT_FLOAT_EQ(b[0] - b[1], step);
    EXPECT_FLOAT_EQ(b[1] - b[2], 2 * step);
    EXPECT_EQ(r.glyphs.size(), 3u + 3u + 4u);  // no glyph for a line break
}

TEST_F(TextLayoutTest, WordsWrapWholeAndOverlongWordsBreak) {
    TextLayoutSettings s;
    s.fontSize = 20;
    float helloWorld = 0;
    for (char c : std::string("hello world")) helloWorld += font->Advance(static_cast<uint32_t>(c)) * 20;
    s.size = {helloWorld + 2, 300};
    auto r = Lay("hello world again", s);
    ASSERT_EQ(r.lineCount, 2);
    const LaidGlyph& a = r.glyphs[12];  // the 'a' of "again"
    EXPECT_EQ(a.codepoint, static_cast<uint32_t>('a'));
    EXPECT_FLOAT_EQ(a.x, 0.0f);
    EXPECT_LT(a.baseline, r.glyphs[0].baseline);
    // Without wrapping it stays on one line.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(Lay("hello world again", s).lineCount, 1);
    // A word wider than the rect breaks between characters.
    s.horizontalOverflow = HorizontalWrapMode::Wrap;
    s.size = {60, 300};
    auto longWord = Lay("abcdefghijklmnop", s);
    EXPECT_GT(longWord.lineCount, 2);
    for (auto& g : longWord.glyphs) EXPECT_LE(g.x + font->Advance(g.codepoint) * 20, 60.01f);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlock) {
    struct AlignCase {
        TextAnchor anchor;
        float lineEndsAt;  // where the right edge of "abc" should be, as a fraction of the slack
        float topGap;      // fraction of the vertical slack above the block
    };
    const AlignCase cases[] = {{TextAnchor::UpperLeft, 0.0f, 0.0f},
                               {TextAnchor::UpperRight, 1.0f, 0.0f},
                               {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                               {TextAnchor::LowerCenter, 0.5f, 1.0f},
                               {TextAnchor::LowerRight, 1.0f, 1.0f}};
    TextLayoutSettings s;
    s.fontSize = 30;
    s.size = {300, 200};
    float width = 0;
    for (char c : std::string("abc")) width += font->Advance(static_cast<uint32_t>(c)) * 30;
    float height = (font->ascent() - font->descent()) * 30;
    for (const auto& c : cases) {
        s.alignment = c.anchor;
        auto r = Lay("abc", s);
        EXPECT_NEAR(r.glyphs[0].x, (300 - width) * c.lineEndsAt, 0.01f) << static_cast<int>(c.anchor);
        float top = r.glyphs[0].baseline + font->ascent() * 30;
        EXPECT_NEAR(200 - top, (200 - height) * c.topGap, 0.01f) << static_cast<int>(c.anchor);
    }
}

TEST_F(TextLayoutTest, TypingOneCharacterAtATimeMovesNothingAlreadyShown) {
    const std::string full = "Pull the knob down to stretch the sling,\nthen let go to launch the car!";
    TextLayoutSettings s;
    s.fontSize = 24;
    s.size = {420, 300};
    auto whole = Lay(full, s);
    ASSERT_GE(whole.lineCount, 3);  // it wraps as well as breaking at the line break
    for (size_t n = 1; n <= full.size(); ++n) {
        auto part = Lay(full.substr(0, n), s);
        // Every character of a finished word sits where it sits in the whole text; only the word
        // being typed may still move to the next line.
        size_t lastSpace = full.find_last_of(" \n", n - 1);
        size_t settled = lastSpace == std::string::npos ? 0 : lastSpace;
        size_t glyphsBefore = 0;
        for (size_t i = 0; i < settled; ++i) glyphsBefore += full[i] != '\n';
        for (size_t g = 0; g < glyphsBefore; ++g) {
            ASSERT_EQ(part.glyphs[g].x, whole.glyphs[g].x) << "typed " << n << ", glyph " << g;
            ASSERT_EQ(part.glyphs[g].baseline, whole.glyphs[g].baseline) << "typed " << n << ", glyph " << g;
        }
    }
    // Tall and short letters share a baseline: the first line does not depend on what it holds.
    EXPECT_EQ(Lay("ace", s).glyphs[0].baseline, Lay("\xc3\x81gy", s).glyphs[0].baseline);
}

TEST_F(TextLayoutTest, TruncationKeepsWholeLinesAndAlwaysTheFirst) {
    TextLayoutSettings s;
    s.fontSize = 20;
    float two = font->lineHeight() * 20 + (font->ascent() - font->descent()) * 20;
    s.size = {500, two + 1};
    auto r = Lay("1\n2\n3\n4\n5", s);
    EXPECT_EQ(r.lineCount, 2);
    EXPECT_EQ(r.glyphs.size(), 2u);
    s.size = {500, 3};  // not even one line fits
    EXPECT_EQ(Lay("1\n2", s).lineCount, 1);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(Lay("1\n2\n3\n4\n5", s).lineCount, 5);
}

TEST_F(TextLayoutTest, BestFitShrinksUntilTheTextFits) {
    TextLayoutSettings s;
    s.fontSize = 60;
    s.bestFit = true;
    s.minSize = 10;
    s.size = {300, 80};
    auto r = Lay("Congratulations! You finished the level with three stars", s);
    EXPECT_LT(r.fontSize, 60);
    EXPECT_GE(r.fontSize, 10);
    EXPECT_LE(r.height, 80.5f);
    // One size larger would not have fitted.
    TextLayoutSettings bigger = s;
    bigger.bestFit = false;
    bigger.fontSize = r.fontSize + 1;
    bigger.verticalOverflow = VerticalWrapMode::Overflow;
    auto over = Lay("Congratulations! You finished the level with three stars", bigger);
    EXPECT_GT(over.height, 80.5f);
    // Short text keeps its size.
    EXPECT_EQ(Lay("Go", s).fontSize, 60);
}

TEST(Utf8, CharactersDecodeAndBadBytesReadAsReplacement) {
    struct Case {
        std::string text;
        std::vector<uint32_t> cps;
    };
    const Case cases[] = {{"a\xc2\xb0", {'a', 0xB0}},
                          {"\xe2\x82\xb9"
                           "5",
                           {0x20B9, '5'}},
                          {"\xf0\x9f\x8e\x89", {0x1F389}},
                          {"\xff"
                           "b",
                           {0xFFFD, 'b'}},
                          {"\xc3", {0xFFFD}}};
    for (const auto& c : cases) {
        std::vector<uint32_t> got;
        for (size_t i = 0; i < c.text.size();) got.push_back(NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.cps);
    }
}

}  // namespace
}  // namespace sling
