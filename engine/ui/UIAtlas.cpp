/*
 * Packs images into shared texture pages and hands out regions with raw page pointers and UVs. A
 * page is filled in shelves, rows of fixed height that grow to the right and stack upwards. pages_
 * and layout_ run in parallel, one entry per page at the same index. When Trim finds too many
 * pages it drops them all and raises generation_; regions handed out earlier then name retired
 * pages, which are held only until the next Trim.
 */
#include "engine/ui/UIAtlas.h"

#include <algorithm>

namespace sling {
namespace {
constexpr int kWhiteSize = 4;  ///< the white block in each page's bottom-left corner
constexpr int kPadding = 1;    ///< empty pixels around each region, so bilinear sampling stays inside
}  // namespace

UIAtlas& UIAtlas::Shared() {
    static UIAtlas atlas;
    return atlas;
}

UIAtlas::Page& UIAtlas::NewPage(int width, int height) {
    auto tex = std::make_shared<Texture2D>(width, height, Color::clear());
    tex->filterMode = FilterMode::Bilinear;
    for (int y = 0; y < kWhiteSize; ++y)
        for (int x = 0; x < kWhiteSize; ++x) tex->data()[y * width + x] = Color32{255, 255, 255, 255};
    tex->Apply();
    pages_.push_back(std::move(tex));
    layout_.push_back(Page{});
    Page& p = layout_.back();
    // Starts to the right of the white block, so no region overwrites it.
    p.shelves.push_back({0, kWhiteSize + kPadding, kWhiteSize + kPadding});
    p.top = kWhiteSize + kPadding;
    return p;
}

Texture2D* UIAtlas::FirstPage() {
    if (pages_.empty()) NewPage(kPageSize, kPageSize);
    return pages_.front().get();
}

UIAtlas::Region UIAtlas::Allocate(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Padding goes on the right and top only; neighbours to the left and below bring their own.
    int w = width + kPadding, h = height + kPadding;
    if (w > kPageSize || h > kPageSize) {
        // A page of its own; its white block sits below the image.
        NewPage(std::max(w, kWhiteSize + kPadding), h + kWhiteSize + kPadding);
        Texture2D* t = pages_.back().get();
        layout_.back().top = t->height();
        layout_.back().solo = true;
        Region r{t, 0, kWhiteSize + kPadding, width, height, {}};
        r.uv = {0, static_cast<float>(r.y) / t->height(), static_cast<float>(width) / t->width(),
                static_cast<float>(height) / t->height()};
        return r;
    }
    if (pages_.empty()) NewPage(kPageSize, kPageSize);
    for (size_t i = 0;; ++i) {
        if (i == layout_.size()) NewPage(kPageSize, kPageSize);
        Page& p = layout_[i];
        Texture2D* t = pages_[i].get();
        // A solo page has its own size, while the tests and UVs below assume kPageSize.
        if (p.solo) continue;
        // The first match wins, not the tightest. A shelf 40 high takes h from 30 to 40; 29 is
        // refused, since 116 is below 120.
        for (Shelf& s : p.shelves) {
            // Reuse a shelf that is tall enough but not wastefully so.
            if (h <= s.height && h * 4 >= s.height * 3 && s.x + w <= kPageSize) {
                Region r{t, s.x, s.y, width, height, {}};
                s.x += w;
                r.uv = {static_cast<float>(r.x) / kPageSize, static_cast<float>(r.y) / kPageSize,
                        static_cast<float>(width) / kPageSize, static_cast<float>(height) / kPageSize};
                return r;
            }
        }
        if (p.top + h <= kPageSize) {
            p.shelves.push_back({p.top, h, w});
            Region r{t, 0, p.top, width, height, {}};
            p.top += h;
            r.uv = {0, static_cast<float>(r.y) / kPageSize, static_cast<float>(width) / kPageSize,
                    static_cast<float>(height) / kPageSize};
            return r;
        }
    }
}

Vector2 UIAtlas::WhiteUV(const Texture2D* page) const {
    const Texture2D* t = page ? page : (pages_.empty() ? nullptr : pages_.front().get());
    if (!t) return {0, 0};
    // At the block's centre, all four texels a bilinear sample blends are white.
    return {(kWhiteSize * 0.5f) / t->width(), (kWhiteSize * 0.5f) / t->height()};
}

void UIAtlas::Trim() {
    // Must come before Clear, or the pages it retires would be let go at once.
    retired_.clear();
    if (pages_.size() <= static_cast<size_t>(kMaxPages)) return;
    Clear();
}

void UIAtlas::Clear() {
    // The old pages may still be named by this frame's draw list: keep them one trim longer.
    retired_.insert(retired_.end(), pages_.begin(), pages_.end());
    pages_.clear();
    layout_.clear();
    ++generation_;
}

}  // namespace sling
