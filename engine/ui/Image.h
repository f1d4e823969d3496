// Image: a sprite (or a flat colour when there is none) drawn in its rect, whole, nine-sliced by
// the sprite's border, or partly filled as a bar or a clock sweep.
#pragma once

#include <memory>

#include "engine/core/FieldCodecs.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace sling {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

/// Where a fill starts. Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right,
/// Top, Left (the direction from the centre where the sweep begins).
namespace FillOrigin {
constexpr int Left = 0, Right = 1;
constexpr int Bottom = 0, Top = 1;
constexpr int RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3;
}  // namespace FillOrigin

}  // namespace sling

SLING_ENUM_NAMES(sling::ImageType, {"Simple", sling::ImageType::Simple}, {"Sliced", sling::ImageType::Sliced},
                 {"Filled", sling::ImageType::Filled})
SLING_ENUM_NAMES(sling::FillMethod, {"Horizontal", sling::FillMethod::Horizontal},
                 {"Vertical", sling::FillMethod::Vertical}, {"Radial360", sling::FillMethod::Radial360})

namespace sling {

class Image final : public Graphic {
    SLING_TYPE(Image, Graphic)
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;  ///< "imageType" in scene files
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    /// Shrinks the drawn sprite to keep its proportions inside the rect.
    bool preserveAspect = false;

    /// The filled part of a Filled image, always within 0..1: writes outside are clamped, so
    /// counting a bar past its end shows it full and below zero shows it empty.
    float fillAmount() const {
        return fillAmount_ >= 0.0f ? (fillAmount_ <= 1.0f ? fillAmount_ : 1.0f) : 0.0f;
    }
    void SetFillAmount(float v);

    void Draw(UIDrawContext& ctx) override;

    static void Reflect(TypeBuilder<Image>& t) {
        t.Field<&Image::sprite>()
            .Field<&Image::type>("imageType")  // "type" names the component in scene files
            .Field<&Image::fillMethod>()
            .Field<&Image::fillOrigin>()
            .Field<&Image::fillClockwise>()
            .Field<&Image::preserveAspect>()
            .Field<&Image::fillAmount_>();
    }
    void Awake() override { SetFillAmount(fillAmount_); }

private:
    float fillAmount_ = 1.0f;
};

}  // namespace sling
