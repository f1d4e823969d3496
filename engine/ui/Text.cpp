/*
 * Lays text out into a cached result and draws it as one textured quad per glyph. Draw refreshes
 * the layout first, because DrawGlyphs reads layout_ without checking it, then runs DrawGlyphs
 * once for each effect copy and last for the text itself, which therefore lies on top. The
 * preferred sizes use layouts of their own and leave the cache alone.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIDraw.h"

namespace sling {

Font* Text::ResolvedFont() const {
    if (font) return font.get();
    // The bold style matters only here: a font set on the element is used as it is.
    return Font::Default(fontStyle == FontStyle::Bold).get();
}

const TextLayoutResult& Text::Layout() {
    Font* f = ResolvedFont();
    if (!f) {
        layout_ = TextLayoutResult{};
        return layout_;
    }
    TextLayoutSettings s;
    s.fontSize = static_cast<float>(fontSize);
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    s.bestFit = bestFit;
    s.minSize = static_cast<float>(minFontSize);
    RectTransform* rt = rectTransform();
    s.size = rt ? rt->rect().size() : Vector2{0, 0};
    // Each setting handed to LayoutText must be compared here; one left out would keep showing the
    // old layout after it changed.
    bool same = laidValid_ && laidFont_ == f && laidText_ == text && laidSettings_.fontSize == s.fontSize &&
                laidSettings_.alignment == s.alignment &&
                laidSettings_.horizontalOverflow == s.horizontalOverflow &&
                laidSettings_.verticalOverflow == s.verticalOverflow &&
                laidSettings_.lineSpacing == s.lineSpacing && laidSettings_.bestFit == s.bestFit &&
                laidSettings_.minSize == s.minSize && laidSettings_.size == s.size;
    if (!same) {
        LayoutText(*f, text, s, layout_);
        laidText_ = text;
        laidSettings_ = s;
        laidFont_ = f;
        laidValid_ = true;
    }
    return layout_;
}

float Text::preferredWidth() {
    Font* f = ResolvedFont();
    if (!f) return 0.0f;
    TextLayoutSettings s;
    s.fontSize = static_cast<float>(fontSize);
    // With overflow on and no rect size passed in, the width does not depend on how wide the
    // element is now.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.lineSpacing = lineSpacing;
    TextLayoutResult r;
    LayoutText(*f, text, s, r);
    return r.width;
}

float Text::preferredHeight() {
    Font* f = ResolvedFont();
    if (!f) return 0.0f;
    TextLayoutSettings s;
    s.fontSize = static_cast<float>(fontSize);
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.lineSpacing = lineSpacing;
    // The current width matters here, since wrapped text grows taller in a narrow rect, while
    // vertical overflow lets lines below the rect count too.
    if (RectTransform* rt = rectTransform()) s.size = rt->rect().size();
    TextLayoutResult r;
    LayoutText(*f, text, s, r);
    return r.height;
}

void Text::DrawGlyphs(UIDrawContext& ctx, Font& f, Vector2 offset, Color c) {
    c.a *= ctx.groupAlpha;
    if (c.a <= 0.0f || !ctx.canvas) return;
    RectTransform* rt = rectTransform();
    Rect r = rt->rect();
    float ppu = ctx.pixelsPerUnit.y > 0 ? ctx.pixelsPerUnit.y : ctx.screenScale;
    // Glyphs are rasterised at whole pixel sizes: 14 units at 1.3 pixels per unit is 18.2, so 18.
    // The factor back is then 14/18, which returns the quads to exactly the laid-out size.
    int pixelSize = static_cast<int>(std::lround(layout_.fontSize * ppu));
    if (pixelSize < 1 || pixelSize > 1000) return;
    // Raster pixels back to local units (the glyph was made at pixelSize per em).
    float back = layout_.fontSize / static_cast<float>(pixelSize);
    Color32 c32 = Color32::From(c);
    for (const LaidGlyph& g : layout_.glyphs) {
        if (g.codepoint == ' ') continue;
        const Font::GlyphImage& img = f.Glyph(g.codepoint, pixelSize, *ctx.atlas);
        if (!img.texture) continue;
        // Only the pen position is snapped; both corners are measured from it, so snapping cannot
        // stretch a glyph.
        Vector2 pen = ctx.SnapLocal({r.x + g.x + offset.x, r.y + g.baseline + offset.y});
        Vector2 lo{pen.x + img.x0 * back, pen.y + img.y0 * back},
            hi{pen.x + img.x1 * back, pen.y + img.y1 * back};
        Vertex2D* v = ctx.canvas->BeginTriangles(img.texture, 4);
        // Corners run bottom-left, top-left, top-right, bottom-right, and the two triangles in
        // kQuad share the diagonal from 0 to 2.
        v[0] = {ctx.ToPixels(lo), {img.uv.xMin(), img.uv.yMin()}, c32};
        v[1] = {ctx.ToPixels({lo.x, hi.y}), {img.uv.xMin(), img.uv.yMax()}, c32};
        v[2] = {ctx.ToPixels(hi), {img.uv.xMax(), img.uv.yMax()}, c32};
        v[3] = {ctx.ToPixels({hi.x, lo.y}), {img.uv.xMax(), img.uv.yMin()}, c32};
        static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
        ctx.canvas->AddIndices(kQuad, 6);
    }
}

void Text::Draw(UIDrawContext& ctx) {
    Font* f = ResolvedFont();
    if (!f || !rectTransform() || text.empty()) return;
    Layout();
    Color main = color * stateTint;
    main.a *= stateAlpha;
    Color fx = effectColor;
    // The effect fades along with the text: an effect alpha of 0.5 under text at 0.5 draws at
    // 0.25. The group's alpha comes later, inside DrawGlyphs.
    fx.a *= main.a;
    if (effect == TextEffect::Shadow) {
        DrawGlyphs(ctx, *f, effectDistance, fx);
    } else if (effect == TextEffect::Outline) {
        Vector2 d = effectDistance;
        // Eight shifted copies, four diagonal and four straight, surround the text, so an outline
        // costs nine passes over the glyphs.
        const Vector2 offsets[8] = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y},
                                    {d.x, 0},   {-d.x, 0},   {0, d.y},    {0, -d.y}};
        for (Vector2 o : offsets) DrawGlyphs(ctx, *f, o, fx);
    }
    DrawGlyphs(ctx, *f, {0, 0}, main);
}

}  // namespace sling
