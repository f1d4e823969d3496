/*
 * Plays each gameplay effect as a single PlayOneShot call on the shared `mainsource`, by way of
 * the private Play, which takes the clip and its volume scale. Start publishes the component as
 * `instance` and fills the two delegates. coinsoundnew and mybricksound go through those
 * delegates, so they need Start to have run; the other effects call Play directly. Reflect
 * registers the clips, the source and the effect methods.
 */
#include "game/presentation/audio_Manager.h"

using namespace sling;

void audio_Manager::Start() {
    // The pointer is static, so the audio_Manager that starts last is the one reached through
    // `instance`.
    instance = this;
    // Both lambdas capture `this`, so a copy of either delegate must not be called after the
    // component is gone.
    coinsoundDelegate = [this] { CoinSound(); };
    bricksoundDelegate = [this] { BricksSound(); };
}

// The scale is given per call: the coin at 0.8 and the win jingle at 0.5 sit below the other
// effects at 1.0.
void audio_Manager::Play(const Clip& clip, float volumeScale) {
    mainsource->PlayOneShot(clip, volumeScale);
}

void audio_Manager::CoinSound() {
    Play(coin, 0.8f);
}
void audio_Manager::coinsoundnew() {
    // Calling an empty std::function throws std::bad_function_call, which is why Start has to come
    // first.
    coinsoundDelegate();
}
void audio_Manager::ClickSound() {
    Play(clickAudio, 1.0f);
}
void audio_Manager::BlastSound() {
    Play(blastClip, 1.0f);
}
void audio_Manager::EngineIgnite() {
    Play(engineStartAudio, 1.0f);
}
void audio_Manager::FailSound() {
    Play(failAudio, 1.0f);
}
void audio_Manager::BricksSound() {
    Play(BricksClip, 1.0f);
}
void audio_Manager::mybricksound() {
    bricksoundDelegate();
}
void audio_Manager::NitroSound() {
    Play(nitro, 1.0f);
}
void audio_Manager::acclerationsound() {
    Play(accsound, 1.0f);
}
void audio_Manager::stretchSound() {
    Play(slingstretch, 1.0f);
}
void audio_Manager::releaseSound() {
    Play(slingrelease, 1.0f);
}
void audio_Manager::WinSound() {
    Play(winClip, 0.5f);
}

void audio_Manager::Reflect(TypeBuilder<audio_Manager>& t) {
    t.Field<&audio_Manager::clickAudio>()
        .Field<&audio_Manager::engineStartAudio>()
        .Field<&audio_Manager::coin>()
        .Field<&audio_Manager::winClip>()
        .Field<&audio_Manager::blastClip>()
        .Field<&audio_Manager::BricksClip>()
        .Field<&audio_Manager::failAudio>()
        .Field<&audio_Manager::nitro>()
        .Field<&audio_Manager::slingstretch>()
        .Field<&audio_Manager::slingrelease>()
        .Field<&audio_Manager::accsound>()
        .Field<&audio_Manager::mainsource>();
    // The strings are separate from the C++ names, so renaming a method in code leaves its
    // registered name as it was.
    t.Method("CoinSound", &audio_Manager::CoinSound)
        .Method("coinsoundnew", &audio_Manager::coinsoundnew)
        .Method("ClickSound", &audio_Manager::ClickSound)
        .Method("BlastSound", &audio_Manager::BlastSound)
        .Method("EngineIgnite", &audio_Manager::EngineIgnite)
        .Method("FailSound", &audio_Manager::FailSound)
        .Method("BricksSound", &audio_Manager::BricksSound)
        .Method("mybricksound", &audio_Manager::mybricksound)
        .Method("NitroSound", &audio_Manager::NitroSound)
        .Method("acclerationsound", &audio_Manager::acclerationsound)
        .Method("stretchSound", &audio_Manager::stretchSound)
        .Method("releaseSound", &audio_Manager::releaseSound)
        .Method("WinSound", &audio_Manager::WinSound);
}
