// The rate-us panel: one to five stars; four or more offer the game's store page, three or fewer an
// e-mail to the makers with a prepared subject and body.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

class RateUs : public sling::ScriptBehaviour {
    SLING_TYPE(RateUs, sling::ScriptBehaviour)
public:
    std::vector<sling::Ref<sling::Image>> stars;  ///< first star first
    sling::Ref<sling::GameObject> rateBtn;        ///< opens the store page
    sling::Ref<sling::GameObject> commentBtn;     ///< opens the e-mail
    std::string mailto;                           ///< the address for comments
    std::string subject, body;                    ///< of the comment e-mail
    /// The game's own store page; "" while it has none (the rate button then shows disabled).
    std::string storePage;

    /// Lights the first `number` stars and offers the store page (4 or more) or the e-mail.
    void StarsSelection(int number);
    void RateFun();
    void CommentFun();

    /// "mailto:" + address + "?subject=" + subject + "&body=" + body, the subject and the body
    /// percent-encoded.
    std::string CommentAddress() const;

    static void Reflect(sling::TypeBuilder<RateUs>& t) {
        t.Field<&RateUs::stars>()
            .Field<&RateUs::rateBtn>()
            .Field<&RateUs::commentBtn>()
            .Field<&RateUs::mailto>()
            .Field<&RateUs::subject>()
            .Field<&RateUs::body>()
            .Field<&RateUs::storePage>();
        t.Method("StarsSelection", &RateUs::StarsSelection)
            .Method("RateFun", &RateUs::RateFun)
            .Method("CommentFun", &RateUs::CommentFun);
    }
};

/// The privacy prompt: up until the player has once reached the main menu's intro, skipped at once
/// (showing `loading`) on every start after that.
class PrivacyPolicy : public sling::ScriptBehaviour {
    SLING_TYPE(PrivacyPolicy, sling::ScriptBehaviour)
public:
    sling::Ref<sling::GameObject> loading;  ///< shown when the prompt is skipped

    void Start() override;

    static void Reflect(sling::TypeBuilder<PrivacyPolicy>& t) { t.Field<&PrivacyPolicy::loading>(); }
};
