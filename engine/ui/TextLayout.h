// Text layout: places the characters of a label inside its rect, in screen units. Pure CPU
// work on the font's metrics, so it runs headless and in tests.
//
// Lines break at '\n' and, with wrapping on, before a word that would pass the rect's right edge
// (a word longer than a whole line breaks between characters). Baselines step by the font's line
// height times lineSpacing whatever characters a line holds, so a label that is typed a character
// at a time never jumps up or down; with upper alignment, the characters already shown keep their
// places as more are appended, except when a growing word moves to the next line.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Vector.h"

namespace sling {

class Font;

/// Where the text block sits in its rect.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextLayoutSettings {
    float fontSize = 14.0f;  ///< units per em
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    Vector2 size{100, 100};  ///< the rect's size in units
    /// Shrinks the font (down to minSize, up to fontSize) until the text fits the rect.
    bool bestFit = false;
    float minSize = 10.0f;
};

struct LaidGlyph {
    uint32_t codepoint;
    float x;         ///< pen position, units from the rect's left edge
    float baseline;  ///< units from the rect's bottom edge
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;  ///< visible characters (no line breaks), in text order
    int lineCount = 0;
    float fontSize = 0;           ///< the size used (less than asked for under bestFit)
    float width = 0, height = 0;  ///< extent of the text block in units
};

/// Lays `text` (UTF-8) out; `out` is reused so steady labels allocate nothing.
void LayoutText(const Font& font, std::string_view text, const TextLayoutSettings& settings,
                TextLayoutResult& out);

/// Decodes one UTF-8 character at `i` and moves past it (a bad byte reads as U+FFFD).
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace sling
