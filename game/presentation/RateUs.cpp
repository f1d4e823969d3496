/*
 * Turns the chosen star count into lit stars and one visible button, and sends that button's click
 * to an external page; a privacy prompt also steps aside at start when its saved flag is 1.
 */
#include "game/presentation/RateUs.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/ads/Analytics.h"
#include "game/presentation/ExternalPage.h"
#include "game/progress/Keys.h"

using namespace sling;

void RateUs::StarsSelection(int number) {
    // Every star goes out first, so dropping from 5 to 3 leaves no star lit from the earlier
    // choice.
    for (const Ref<Image>& star : stars)
        if (Image* image = star.Get()) image->SetEnabled(false);
    for (int i = 0; i < number && i < static_cast<int>(stars.size()); ++i)
        if (Image* image = stars[static_cast<size_t>(i)].Get()) image->SetEnabled(true);
    const bool rate = number >= 4;
    if (rateBtn) rateBtn->SetActive(rate);
    if (commentBtn) commentBtn->SetActive(!rate);
}

void RateUs::RateFun() {
    Analytics::LogEvent("Rate_UsButton");
    OpenExternalPage(storePage, "the game's store page");
}

std::string RateUs::CommentAddress() const {
    // Left raw, an '&' in the subject would end that field early.
    return "mailto:" + mailto + "?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(body);
}

void RateUs::CommentFun() {
    Analytics::LogEvent("CommentButton");
    const std::string address = CommentAddress();
    Log::Info("url to open : " + address);
    OpenExternalPage(address, "the comment e-mail");
}

void PrivacyPolicy::Start() {
    if (Prefs::GetInt(Keys::PrivacyPolicy) != 1) return;
    if (loading) loading->SetActive(true);
    gameObject()->SetActive(false);
}
