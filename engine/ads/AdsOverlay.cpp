// The ads overlay's objects: plain UI (images, labels, buttons) on a canvas above every other, so
// the game's own event system routes the pointer to it and the renderer draws it over the game.
#include "engine/ads/AdsOverlay.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace sling::ads {
namespace {

/// Above every canvas the game authors.
constexpr int kOverlaySortingOrder = 30000;

// Components run from 0 to 1, alpha last. Only kDim is translucent: the game stays faintly visible
// behind the consent dialog, while the full-screen ad hides it. kBadge also colours the progress
// bar's fill.
constexpr Color kBannerColour{0.98f, 0.96f, 0.88f, 1.0f};
constexpr Color kInk{0.12f, 0.12f, 0.16f, 1.0f};
constexpr Color kBadge{1.0f, 0.78f, 0.1f, 1.0f};
constexpr Color kFullScreen{0.08f, 0.1f, 0.16f, 1.0f};
constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color kAccept{0.2f, 0.55f, 0.95f, 1.0f};
constexpr Color kDecline{0.85f, 0.86f, 0.9f, 1.0f};

struct Placement {
    Vector2 anchorMin, anchorMax, pivot, position, size;
};

// Uses one point as both anchors and the pivot, so `position` is the offset between that point on
// the parent and the same point on the element. The Close button, with anchor {1, 1} and position
// {-110, -40}, has its top right corner 110 left of and 40 below the screen's.
Placement Pinned(Vector2 anchor, Vector2 position, Vector2 size) {
    return {anchor, anchor, anchor, position, size};
}
// The anchors span the parent and the size delta is zero, so the element takes exactly the
// parent's rect.
Placement Stretched() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}

// Creates the object as a root of the persistent scene, which owns it, and only then hangs it
// under `parent`; the returned pointer owns nothing. Living in that scene keeps the overlay out of
// the game's scene switches. A null parent leaves the object a root, as the canvas itself is.
GameObject* Element(Transform* parent, const char* name, const Placement& p) {
    Scene& persistent = Runtime::Current().persistentScene();
    GameObject* g = persistent.AddRoot(std::make_unique<GameObject>(name));
    g->layer = LayerMask::NameToLayer("UI");
    if (parent) g->transform()->SetParent(parent, false);
    auto* rect = g->AddComponent<RectTransform>();
    rect->SetAnchors(p.anchorMin, p.anchorMax);
    rect->SetPivot(p.pivot);
    rect->SetSizeDelta(p.size);
    rect->SetAnchoredPosition(p.position);
    return g;
}

// Pass false for decoration, such as the badge or the progress bar, so that the image is no
// raycast target and does not catch presses meant for what lies under it.
Image* Fill(GameObject* g, Color colour, bool takesPointer = true) {
    auto* image = g->AddComponent<Image>();
    image->color = colour;
    image->raycastTarget = takesPointer;
    return image;
}

Text* Label(Transform* parent, const char* name, const Placement& p, const std::string& text, int size,
            Color colour, TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false) {
    GameObject* g = Element(parent, name, p);
    auto* label = g->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = colour;
    label->alignment = alignment;
    label->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    return label;
}

// The background image and the button sit on one object, and the caption is a child stretched over
// it. Only the button is returned, so a caller that must change the caption later has to look it
// up among the children.
Button* MakeButton(Transform* parent, const char* name, const Placement& p, Color colour,
                   const std::string& caption, Color ink, std::function<void()> click) {
    GameObject* g = Element(parent, name, p);
    Fill(g, colour);
    auto* button = g->AddComponent<Button>();
    button->onClick.AddListener(std::move(click));
    Label(g->transform(), "Caption", Stretched(), caption, 20, ink, TextAnchor::MiddleCenter, true);
    return button;
}

/// The yellow "TEST AD" badge every ad carries.
void Badge(Transform* parent, Vector2 anchor, Vector2 position, int size) {
    // The box scales with the font size: size 10 gives 52 x 16, size 14 gives 72.8 x 22.4.
    GameObject* g = Element(parent, "TestAdLabel", Pinned(anchor, position, {size * 5.2f, size * 1.6f}));
    Fill(g, kBadge, false);
    Label(g->transform(), "Text", Stretched(), "TEST AD", size, kInk, TextAnchor::MiddleCenter, true);
}

// One banner slot whose whole area is the button. `anchor` is also the pivot, so {0.5, 1} hangs it
// from the top centre and {0.5, 0} stands it on the bottom centre. The label is handed back
// through `label` with no text, and the slot starts hidden; UpdateOverlay fills and shows it.
GameObject* Banner(Transform* parent, const char* name, Vector2 anchor, AdSize size, Ref<Text>& label,
                   std::function<void()> click) {
    GameObject* g = Element(parent, name, Pinned(anchor, {0, 0}, {float(size.width), float(size.height)}));
    Fill(g, kBannerColour);
    auto* button = g->AddComponent<Button>();
    button->onClick.AddListener(std::move(click));
    const bool small = size.height < 100;
    Badge(g->transform(), {0, 1}, {small ? 30.0f : 40.0f, small ? -10.0f : -16.0f}, small ? 10 : 14);
    // Beside the badge on the small banner, below it on the large one.
    const Placement text = small ? Placement{{0, 0}, {1, 1}, {0.5f, 0.5f}, {30, 0}, {-70, 0}}
                                 : Placement{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -10}, {-20, -40}};
    label = Label(g->transform(), "Label", text, "", small ? 15 : 22, kInk);
    g->SetActive(false);
    return g;
}

}  // namespace

// Builds the whole tree once with every part hidden and keeps handles to the pieces that
// UpdateOverlay changes. The button callbacks capture `service` by reference, so these objects
// must not outlive it; the service's destructor destroys the root for that reason.
std::unique_ptr<AdsService::Overlay> AdsService::Overlay::Build(AdsService& service) {
    auto o = std::make_unique<Overlay>();
    GameObject* root = Element(nullptr, "AdsOverlay", Stretched());
    root->AddComponent<Canvas>()->sortingOrder = kOverlaySortingOrder;
    o->root = root;
    Transform* r = root->transform();

    o->topBanner = Banner(r, "TopBanner", {0.5f, 1.0f}, AdSize::Banner(), o->topBannerLabel,
                          [&service] { service.BannerClicked(AdPosition::Top); });
    o->bottomBanner = Banner(r, "BottomBanner", {0.5f, 0.0f}, AdSize::MediumRectangle(), o->bottomBannerLabel,
                             [&service] { service.BannerClicked(AdPosition::Bottom); });

    // The full-screen ad: covers the whole screen and takes every press.
    GameObject* full = Element(r, "FullScreenAd", Stretched());
    Fill(full, kFullScreen);
    Badge(full->transform(), {0, 1}, {90, -36}, 22);
    o->fullTitle = Label(full->transform(), "Title", Pinned({0.5f, 0.5f}, {0, 70}, {900, 90}), "", 44,
                         Color::white(), TextAnchor::MiddleCenter, true);
    o->fullCountdown = Label(full->transform(), "Countdown", Pinned({0.5f, 0.5f}, {0, -20}, {900, 50}), "",
                             26, Color::white());
    GameObject* bar = Element(full->transform(), "Progress", Pinned({0.5f, 0.5f}, {0, -90}, {600, 12}));
    Fill(bar, {1, 1, 1, 0.2f}, false);
    // The fill covers the whole track, and its visible share grows from the left as UpdateOverlay
    // sets the fill amount from 0 to 1.
    GameObject* barFill = Element(bar->transform(), "Fill", Stretched());
    Image* fillImage = Fill(barFill, kBadge, false);
    fillImage->type = ImageType::Filled;
    fillImage->fillMethod = FillMethod::Horizontal;
    fillImage->fillOrigin = FillOrigin::Left;
    o->fullProgress = fillImage;
    // The caption starts empty because UpdateOverlay writes it, and the same method decides
    // whether the button can be pressed.
    Button* close = MakeButton(full->transform(), "Close", Pinned({1, 1}, {-110, -40}, {190, 56}),
                               {1, 1, 1, 0.92f}, "", kInk, [&service] { service.Close(); });
    o->fullClose = close;
    o->fullCloseLabel = close->gameObject()->GetComponentInChildren<Text>(true);
    full->SetActive(false);
    o->fullScreen = full;

    // The consent dialog, over a dimmed screen that takes every press.
    GameObject* consent = Element(r, "Consent", Stretched());
    Fill(consent, kDim);
    GameObject* box = Element(consent->transform(), "Box", Pinned({0.5f, 0.5f}, {0, 0}, {640, 380}));
    Fill(box, Color::white());
    Transform* b = box->transform();
    Label(b, "Title", Pinned({0.5f, 1}, {0, -50}, {580, 50}), "Your privacy matters", 30, kInk,
          TextAnchor::MiddleCenter, true);
    Label(b, "Body", Pinned({0.5f, 0.5f}, {0, 30}, {560, 150}),
          "This game shows ads. With your consent, our partners may use data from this device to "
          "choose ads that suit you and to measure them. You can change your choice later.",
          19, kInk, TextAnchor::MiddleCenter);
    // The two buttons mirror each other about the box's centre line: centres at -150 and 150 with
    // a width of 260 leave a gap of 40 between them and 40 to each side of the 640 wide box. Both
    // end in AnswerConsent, which closes the dialog.
    MakeButton(b, "Decline", Pinned({0.5f, 0}, {-150, 60}, {260, 64}), kDecline, "Do not consent", kInk,
               [&service] { service.AnswerConsent(false); });
    MakeButton(b, "Accept", Pinned({0.5f, 0}, {150, 60}, {260, 64}), kAccept, "Consent", Color::white(),
               [&service] { service.AnswerConsent(true); });
    consent->SetActive(false);
    o->consent = consent;
    return o;
}

}  // namespace sling::ads
