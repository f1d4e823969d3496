/*
 * Keeps a process-wide list of enabled listeners in enabling order, so the front one is in use;
 * disabling or destroying it hands over to the next, and re-enabling puts it at the back.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

namespace sling {
namespace {

std::vector<AudioListener*>& EnabledList() {
    static std::vector<AudioListener*> list;
    return list;
}

}  // namespace

AudioListener* AudioListener::Current() {
    const auto& list = EnabledList();
    return list.empty() ? nullptr : list.front();
}

AudioListener::~AudioListener() {
    std::erase(EnabledList(), this);
}

void AudioListener::OnEnable() {
    auto& list = EnabledList();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void AudioListener::OnDisable() {
    std::erase(EnabledList(), this);
}

}  // namespace sling
