#include "game/ads/InitWithDefault.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

using namespace sling;
namespace service = sling::analytics::CustomEventService;

void InitWithDefault::Start() {
    StartCoroutine(StartUp());
}

Coroutine InitWithDefault::StartUp() {
    // The answers land here; shared, so an answer arriving after this object is gone harms nothing.
    struct Answers {
        bool started = false, checked = false;
        std::optional<std::string> startError;
        service::ConsentResult consents;
    };
    auto answers = std::make_shared<Answers>();
    // The waits hold a plain pointer: an awaitable must stay trivially destructible.
    const Answers* seen = answers.get();

    service::InitializeAsync([answers](std::optional<std::string> error) {
        answers->startError = std::move(error);
        answers->started = true;
    });
    co_await WaitUntil([seen] { return seen->started; });
    if (answers->startError) co_return;  // any error but the consent check's ends the sequence

    service::CheckForRequiredConsentsAsync([answers](service::ConsentResult result) {
        answers->consents = std::move(result);
        answers->checked = true;
    });
    co_await WaitUntil([seen] { return seen->checked; });
    if (answers->consents.consentCheckError) {
        Log::Info(*answers->consents.consentCheckError);
        co_return;
    }
    Log::Info("AnalyticsDone");
}
