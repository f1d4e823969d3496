/*
 * Turns UTF-8 text into positioned glyphs. BreakLines decodes the text into one flat glyph list
 * and a list of lines that index into it, with x measured from each line's start. Under bestFit
 * that pass is repeated at trial sizes until the largest fitting one is known. LayoutText then
 * drops the lines that truncation cuts off and shifts the rest by alignment, so glyph positions
 * are in rect coordinates only once it returns.
 */
#include "engine/ui/TextLayout.h"

#include <cmath>

#include "engine/ui/Font.h"

namespace sling {
namespace {

struct Line {
    // Half-open, [first, last); each line starts where the one before it ended.
    size_t first, last;  ///< glyph range
    float width;         ///< without trailing spaces
};

bool IsSpace(uint32_t c) {
    return c == ' ' || c == '\t';
}

// Scans back past trailing spaces, so a space hanging at a line's end neither shifts centred text
// nor counts in Fits; an empty or all-space line gives 0.
float LineWidth(const Font& font, float fs, const std::vector<LaidGlyph>& g, size_t first, size_t last) {
    for (size_t i = last; i > first; --i)
        if (!IsSpace(g[i - 1].codepoint)) return g[i - 1].x + font.Advance(g[i - 1].codepoint) * fs;
    return 0.0f;
}

/// Breaks the text into lines at size `fs`; glyph x are relative to their line's start.
void BreakLines(const Font& font, std::string_view text, float fs, const TextLayoutSettings& s,
                std::vector<LaidGlyph>& glyphs, std::vector<Line>& lines) {
    glyphs.clear();
    lines.clear();
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.size.x > 0.0f;
    const float maxWidth = s.size.x + 0.001f;
    size_t lineStart = 0;
    size_t breakAt = 0;  ///< first glyph after the line's last space (0: none yet)
    bool haveBreak = false;
    float x = 0.0f;
    auto endLine = [&](size_t last) {
        lines.push_back({lineStart, last, LineWidth(font, fs, glyphs, lineStart, last)});
        lineStart = last;
        haveBreak = false;
    };
    for (size_t i = 0; i < text.size();) {
        uint32_t c = NextCodepoint(text, i);
        if (c == '\r') continue;
        if (c == '\n') {
            endLine(glyphs.size());
            x = 0.0f;
            continue;
        }
        if (c == '\t') c = ' ';
        float adv = font.Advance(c) * fs;
        // A space never triggers a wrap itself; it may hang past the edge.
        if (IsSpace(c)) {
            glyphs.push_back({c, x, 0.0f});
            x += adv;
            breakAt = glyphs.size();
            haveBreak = true;
            continue;
        }
        if (wrap && x + adv > maxWidth && glyphs.size() > lineStart) {
            if (haveBreak && breakAt > lineStart) {
                // The word in progress moves down whole.
                endLine(breakAt);
                // With advances of 10 and a width of 35, "a bcd" wraps at c: b sits at 20, so it
                // moves to 0 and c lands at 10. If the word has no glyph yet, x itself is the
                // shift.
                float shift = breakAt < glyphs.size() ? glyphs[breakAt].x : x;
                for (size_t k = breakAt; k < glyphs.size(); ++k) glyphs[k].x -= shift;
                x -= shift;
            } else {
                endLine(glyphs.size());
                x = 0.0f;
            }
        }
        glyphs.push_back({c, x, 0.0f});
        x += adv;
    }
    // Closes the line no '\n' ended, so empty text still yields one empty line.
    endLine(glyphs.size());
}

float BlockHeight(const Font& font, float fs, float lineStep, size_t lineCount) {
    if (lineCount == 0) return 0.0f;
    return static_cast<float>(lineCount - 1) * lineStep + (font.ascent() - font.descent()) * fs;
}

bool Fits(const Font& font, float fs, const TextLayoutSettings& s, const std::vector<Line>& lines) {
    float step = font.lineHeight() * fs * s.lineSpacing;
    if (BlockHeight(font, fs, step, lines.size()) > s.size.y + 0.5f) return false;
    for (const Line& l : lines)
        if (l.width > s.size.x + 0.5f) return false;
    return true;
}

// Keeps its capacity between LayoutText calls; one per thread, so layouts running in parallel do
// not overwrite each other.
thread_local std::vector<Line> tLines;

}  // namespace

// `i` must be below s.size(). After a broken sequence it stays on the byte that failed to continue
// it, so decoding resumes there.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || c >= 0xF8) return 0xFFFD;
    // The mask keeps the lead byte's payload bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

void LayoutText(const Font& font, std::string_view text, const TextLayoutSettings& s, TextLayoutResult& out) {
    std::vector<Line>& lines = tLines;
    float fs = s.fontSize > 0.0f ? s.fontSize : 0.0f;
    BreakLines(font, text, fs, s, out.glyphs, lines);
    if (s.bestFit && !Fits(font, fs, s, lines)) {
        // The largest whole size that fits, found by halving.
        int lo = static_cast<int>(std::ceil(std::fmax(1.0f, s.minSize))), hi = static_cast<int>(fs) - 1;
        // Stands if no size tried fits. For sizes 10 to 13 where 11 is the largest that fits, mid
        // goes 11 (fits), 12 (too big), and best stays 11.
        int best = lo;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            BreakLines(font, text, static_cast<float>(mid), s, out.glyphs, lines);
            if (Fits(font, static_cast<float>(mid), s, lines)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        fs = static_cast<float>(best);
        // The last size tried may not be the best one, so the glyphs are laid again.
        BreakLines(font, text, fs, s, out.glyphs, lines);
    }

    const float step = font.lineHeight() * fs * s.lineSpacing;
    size_t keep = lines.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        // Whole lines only; the first line always shows.
        while (keep > 1 && BlockHeight(font, fs, step, keep) > s.size.y + 0.5f) --keep;
        if (keep < lines.size()) {
            out.glyphs.resize(lines[keep - 1].last);
            lines.resize(keep);
        }
    }

    // Relies on TextAnchor's order, three columns per row: LowerCenter is 7, so col 1 and row 2.
    const int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
    const float blockH = BlockHeight(font, fs, step, lines.size());
    // y runs upwards: a block 40 high in a rect of 100 has its top at 100, 70 or 40.
    float top = row == 0 ? s.size.y : row == 1 ? (s.size.y + blockH) * 0.5f : blockH;
    float width = 0.0f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float dx = col == 0 ? 0.0f : col == 1 ? (s.size.x - l.width) * 0.5f : s.size.x - l.width;
        float baseline = top - font.ascent() * fs - static_cast<float>(li) * step;
        for (size_t k = l.first; k < l.last; ++k) {
            out.glyphs[k].x += dx;
            out.glyphs[k].baseline = baseline;
        }
        width = std::fmax(width, l.width);
    }
    out.lineCount = static_cast<int>(lines.size());
    out.fontSize = fs;
    out.width = width;
    out.height = blockH;
}

}  // namespace sling
