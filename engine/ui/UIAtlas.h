// UIAtlas: the UI's shared texture pages. Glyphs and vector art are rasterised into them at the
// size they are drawn, so most of a canvas draws from one texture in one batch. Each page keeps a
// white block, so plain coloured rects batch with the rest.
//
// Pages are 1024 x 1024, packed in shelves. When the atlas has grown past its page limit (a window
// dragged through many sizes leaves many stale sizes behind), Trim() starts it again empty; callers
// holding regions notice through generation() and rasterise again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/Texture2D.h"

namespace sling {

class UIAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 4;

    struct Region {
        Texture2D* texture = nullptr;
        int x = 0, y = 0, width = 0, height = 0;  ///< pixels in the page (bottom-left origin)
        Rect uv;                                  ///< the same in 0..1
    };

    /// The atlas the UI draws from.
    static UIAtlas& Shared();

    /// Space for a width x height image; its pixels are the caller's to write (then call
    /// texture->Apply()). Images larger than a page get a page of their own size.
    Region Allocate(int width, int height);
    /// A uv point inside a white block of `page` (any page when null).
    Vector2 WhiteUV(const Texture2D* page = nullptr) const;
    /// The first page (created on demand): plain rects draw from its white block.
    Texture2D* FirstPage();

    /// Bumped by Trim; regions from an older generation are gone.
    uint64_t generation() const { return generation_; }
    /// Empties the atlas when it holds more than kMaxPages (call between frames).
    void Trim();
    /// Empties the atlas at once.
    void Clear();
    size_t pageCount() const { return pages_.size(); }
    /// The pages, kept alive for as long as the atlas is (Canvas2D needs them to the end of a frame).
    const std::vector<std::shared_ptr<Texture2D>>& pages() const { return pages_; }

private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int top = 0;        ///< first free row above the shelves
        bool solo = false;  ///< an oversized image's own page
    };
    Page& NewPage(int width, int height);

    std::vector<std::shared_ptr<Texture2D>> pages_;
    std::vector<Page> layout_;
    std::vector<std::shared_ptr<Texture2D>> retired_;  ///< trimmed pages, freed one trim later
    uint64_t generation_ = 1;
};

}  // namespace sling
