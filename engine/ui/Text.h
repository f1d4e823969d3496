// Text: a label drawn from DejaVu Sans (regular or bold) in its rect, with alignment, line breaks
// at '\n', word wrap, and an optional shadow or outline. Layout is cached and redone only when
// the text, the size or the settings change (see TextLayout.h for the rules).
#pragma once

#include <memory>
#include <string>

#include "engine/core/FieldCodecs.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace sling {

enum class FontStyle { Normal, Bold };
enum class TextEffect { None, Shadow, Outline };

}  // namespace sling

SLING_ENUM_NAMES(sling::TextAnchor, {"UpperLeft", sling::TextAnchor::UpperLeft},
                 {"UpperCenter", sling::TextAnchor::UpperCenter},
                 {"UpperRight", sling::TextAnchor::UpperRight}, {"MiddleLeft", sling::TextAnchor::MiddleLeft},
                 {"MiddleCenter", sling::TextAnchor::MiddleCenter},
                 {"MiddleRight", sling::TextAnchor::MiddleRight}, {"LowerLeft", sling::TextAnchor::LowerLeft},
                 {"LowerCenter", sling::TextAnchor::LowerCenter},
                 {"LowerRight", sling::TextAnchor::LowerRight})
SLING_ENUM_NAMES(sling::HorizontalWrapMode, {"Wrap", sling::HorizontalWrapMode::Wrap},
                 {"Overflow", sling::HorizontalWrapMode::Overflow})
SLING_ENUM_NAMES(sling::VerticalWrapMode, {"Truncate", sling::VerticalWrapMode::Truncate},
                 {"Overflow", sling::VerticalWrapMode::Overflow})
SLING_ENUM_NAMES(sling::FontStyle, {"Normal", sling::FontStyle::Normal}, {"Bold", sling::FontStyle::Bold})
SLING_ENUM_NAMES(sling::TextEffect, {"None", sling::TextEffect::None}, {"Shadow", sling::TextEffect::Shadow},
                 {"Outline", sling::TextEffect::Outline})

namespace sling {

class Text final : public Graphic {
    SLING_TYPE(Text, Graphic)
public:
    std::string text;
    /// Null: DejaVu Sans in `fontStyle`.
    std::shared_ptr<Font> font;
    FontStyle fontStyle = FontStyle::Normal;
    int fontSize = 14;  ///< units per em
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;
    /// Shrinks the text (not below minFontSize) until it fits the rect.
    bool bestFit = false;
    int minFontSize = 10;
    TextEffect effect = TextEffect::None;
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};  ///< units; Outline uses it in all four diagonal directions

    Text() { raycastTarget = false; }

    /// The font in use (null only when no font could be read).
    Font* ResolvedFont() const;
    /// The current layout (redone when anything it depends on changed).
    const TextLayoutResult& Layout();
    /// Width and height the text needs at its font size with no wrapping.
    float preferredWidth();
    float preferredHeight();

    void Draw(UIDrawContext& ctx) override;

    static void Reflect(TypeBuilder<Text>& t) {
        t.Field<&Text::text>()
            .Field<&Text::font>()
            .Field<&Text::fontStyle>()
            .Field<&Text::fontSize>()
            .Field<&Text::alignment>()
            .Field<&Text::horizontalOverflow>()
            .Field<&Text::verticalOverflow>()
            .Field<&Text::lineSpacing>()
            .Field<&Text::bestFit>()
            .Field<&Text::minFontSize>()
            .Field<&Text::effect>()
            .Field<&Text::effectColor>()
            .Field<&Text::effectDistance>();
    }

private:
    void DrawGlyphs(UIDrawContext& ctx, Font& f, Vector2 offset, Color c);

    // What the cached layout was made from.
    std::string laidText_;
    TextLayoutSettings laidSettings_;
    const Font* laidFont_ = nullptr;
    bool laidValid_ = false;
    TextLayoutResult layout_;
};

}  // namespace sling
