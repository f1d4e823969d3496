// The custom-event analytics service's start-up, on the persistent services: when it first becomes
// active it starts the service platform, then checks for the consents the service needs, and says
// "AnalyticsDone"; a failed consent check writes its error instead. The sequence waits for each step
// without holding up a frame, and the senders of custom events never wait for it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

class InitWithDefault : public sling::ScriptBehaviour {
    SLING_TYPE(InitWithDefault, sling::ScriptBehaviour)
public:
    void Start() override;

    static void Reflect(sling::TypeBuilder<InitWithDefault>&) {}

private:
    sling::Coroutine StartUp();
};
