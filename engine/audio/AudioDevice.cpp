/*
 * Plays clips on a fixed pool of OpenAL sources, called voices and addressed by index, either on
 * the default output or on a loopback device that renders into memory. Both open functions create
 * a context, then share SetUp to fill the pool. Start uploads a clip's samples once and reuses
 * that buffer for later plays; the other voice calls adjust or query the source. Calls that touch
 * sources or buffers bind this device's context first, since OpenAL acts on whichever context is
 * current. CollectBuffers frees the buffers of clips that no longer exist.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "engine/audio/AudioClip.h"

namespace sling {
namespace {

/// The engine is left-handed and OpenAL right-handed: mirror through the z = 0 plane.
void ToAl(Vector3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

/// Enough for every sound the game overlaps; fewer when the device offers fewer.
constexpr int kMaxVoices = 32;

}  // namespace

// Holds the OpenAL handles and the two tables that tie buffer lifetime to clip lifetime: `buffers`
// only watches clips, while `attached` keeps the ones on a voice alive.
struct AudioDevice::Impl {
    /// The context every OpenAL call goes to is process-wide: switch only when another device
    /// (a test's loopback beside the window's output) last had it.
    static ALCcontext*& Bound() {
        // One record shared by every device in the process. It is trusted without asking OpenAL,
        // so a context change made outside Bind has to reset it through Unbind.
        static ALCcontext* bound = nullptr;
        return bound;
    }
    void Bind() {
        if (Bound() != context) {
            alcMakeContextCurrent(context);
            Bound() = context;
        }
    }
    void Unbind() { Bound() = nullptr; }

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        ALuint buffer = 0;
    };
    // Keyed by address without owning the clip, so each entry also carries a weak pointer to tell
    // whether that clip still exists.
    std::map<const AudioClip*, Buffer> buffers;
    // Holding the clip here stops its weak pointer from expiring, so CollectBuffers cannot delete
    // a buffer that a voice is using.
    std::vector<std::shared_ptr<AudioClip>> attached;  ///< per voice: the clip it plays

    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) {
            if (it->second.clip.lock() == clip) return it->second.buffer;
            // An old clip at a reused address: its buffer can no longer be on any voice.
            alDeleteBuffers(1, &it->second.buffer);
            buffers.erase(it);
        }
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // The size is in bytes and covers all channels: 1000 stereo frames are 2000 samples, or
        // 4000 bytes.
        alBufferData(buffer, format, clip->data().data(), ALsizei(clip->data().size() * sizeof(int16_t)),
                     clip->frequency());
        buffers[clip.get()] = {clip, buffer};
        return buffer;
    }
};

AudioDevice::AudioDevice() : impl_(std::make_unique<Impl>()) {}

AudioDevice::~AudioDevice() {
    // Without a context there are no voices or buffers, and the open function that failed has
    // already closed the device.
    if (!impl_->context) return;
    impl_->Bind();
    // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source. The context is then released before it is destroyed, and the device is closed last.
    for (unsigned v : voices_) {
        ALuint s = v;
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        alDeleteSources(1, &s);
    }
    for (auto& [clip, b] : impl_->buffers) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    impl_->Unbind();
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

namespace {

/// Makes the context current, sets the engine's conventions and fills the voice pool.
bool SetUp(AudioDevice::Impl& impl, int maxVoices, std::vector<unsigned>& voices, std::string& error) {
    ALCdevice* device = impl.device;
    impl.Bind();
    // Distance and Doppler are computed by the engine (the same with or without a device), so
    // OpenAL only mixes and pans.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    ALCint mono = 0, stereo = 0;
    alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
    alcGetIntegerv(device, ALC_STEREO_SOURCES, 1, &stereo);
    // At least one source is tried even if the device reports none. For example, a request for 64
    // on a device reporting 255 mono and 1 stereo gives min(64, 32, 256) = 32.
    const int limit = std::min({maxVoices, kMaxVoices, std::max(1, int(mono + stereo))});
    // Clears any earlier error, so the check in the loop sees only what alGenSources did.
    alGetError();
    for (int i = 0; i < limit; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        // Running out early just makes a smaller pool; only an empty one counts as failure.
        if (alGetError() != AL_NO_ERROR) break;
        voices.push_back(s);
    }
    if (voices.empty()) {
        error = "the OpenAL device offers no sources";
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no audio output device";
        return nullptr;
    }
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    d->impl_->device = device;
    d->impl_->context = alcCreateContext(device, nullptr);
    if (!d->impl_->context) {
        // Closed by hand, because the destructor returns early when there is no context.
        alcCloseDevice(device);
        d->impl_->device = nullptr;
        error = "cannot create an OpenAL context";
        return nullptr;
    }
    // On failure `d` is destroyed here, and its destructor releases the context and the device.
    if (!SetUp(*d->impl_, kMaxVoices, d->voices_, error)) return nullptr;
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    d->frequency_ = rate;
    d->channels_ = 2;
    // Sized after SetUp, so that `attached` and `voices_` share the same indices.
    d->impl_->attached.resize(d->voices_.size());
    return d;
}

std::unique_ptr<AudioDevice> AudioDevice::OpenLoopback(int frequency, int channels, int maxVoices,
                                                       std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "the OpenAL library has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    // Extension functions are looked up at run time, so the pointers are checked before use.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !renderSamples) {
        error = "the OpenAL loopback functions are missing";
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        error = fmt::format("loopback rendering needs 1 or 2 channels, not {}", channels);
        return nullptr;
    }
    ALCdevice* device = openLoopback(nullptr);
    if (!device) {
        error = "cannot open an OpenAL loopback device";
        return nullptr;
    }
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    d->impl_->device = device;
    d->impl_->renderSamples = renderSamples;
    d->loopback_ = true;
    // Key and value pairs ended by a 0. The float sample type matches the buffer Render fills, and
    // the limiter is off so that it does not alter the mixed levels.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            frequency,
                            ALC_MONO_SOURCES,
                            maxVoices,
                            ALC_STEREO_SOURCES,
                            0,
                            ALC_OUTPUT_LIMITER_SOFT,
                            ALC_FALSE,
                            0};
    d->impl_->context = alcCreateContext(device, attrs);
    if (!d->impl_->context) {
        alcCloseDevice(device);
        d->impl_->device = nullptr;
        error = fmt::format("cannot render {} Hz, {} channel(s) on the loopback device", frequency, channels);
        return nullptr;
    }
    if (!SetUp(*d->impl_, maxVoices, d->voices_, error)) return nullptr;
    d->frequency_ = frequency;
    d->channels_ = channels;
    d->impl_->attached.resize(d->voices_.size());
    return d;
}

void AudioDevice::Start(int voice, std::shared_ptr<AudioClip> clip, double offset, bool loop) {
    impl_->Bind();
    const ALuint s = voices_[size_t(voice)];
    // OpenAL rejects a new buffer on a playing or paused source, so the voice is stopped and
    // emptied first. A null or empty clip then leaves it silent.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    impl_->attached[size_t(voice)].reset();
    if (!clip || clip->samples() == 0) return;
    alSourcei(s, AL_BUFFER, ALint(impl_->BufferFor(clip)));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // An offset set before playing is where playback begins, in seconds.
    alSourcef(s, AL_SEC_OFFSET, float(offset));
    alSourcePlay(s);
    // Moved last, since the lines above still need `clip`.
    impl_->attached[size_t(voice)] = std::move(clip);
}

void AudioDevice::Stop(int voice) {
    impl_->Bind();
    const ALuint s = voices_[size_t(voice)];
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    impl_->attached[size_t(voice)].reset();
}

// Acts only on the matching state: alSourcePlay on a playing source would restart it, and on a
// finished one would play it again.
void AudioDevice::SetPaused(int voice, bool paused) {
    impl_->Bind();
    const ALuint s = voices_[size_t(voice)];
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(s);
    if (!paused && state == AL_PAUSED) alSourcePlay(s);
}

void AudioDevice::SetLooping(int voice, bool loop) {
    impl_->Bind();
    alSourcei(voices_[size_t(voice)], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioDevice::Seek(int voice, double offset) {
    impl_->Bind();
    const ALuint s = voices_[size_t(voice)];
    alSourcef(s, AL_SEC_OFFSET, float(offset));
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    // A finished voice is started again from the new offset, while a paused one moves but stays
    // paused.
    if (state == AL_STOPPED || state == AL_INITIAL) alSourcePlay(s);
}

void AudioDevice::SetParams(int voice, const VoiceParams& p) {
    impl_->Bind();
    const ALuint s = voices_[size_t(voice)];
    alSourcef(s, AL_GAIN, std::max(0.0f, p.gain));
    // OpenAL needs a pitch above zero, so zero and negative values become 0.001.
    alSourcef(s, AL_PITCH, std::max(0.001f, p.pitch));
    ALfloat pos[3] = {0.0f, 0.0f, 0.0f};
    if (p.positioned) ToAl(p.position, pos);
    // A voice without a position sits at the origin relative to the listener, so it stays centred
    // wherever the listener goes.
    alSourcei(s, AL_SOURCE_RELATIVE, p.positioned ? AL_FALSE : AL_TRUE);
    alSourcefv(s, AL_POSITION, pos);
}

bool AudioDevice::IsSounding(int voice) const {
    impl_->Bind();
    ALint state = 0;
    alGetSourcei(voices_[size_t(voice)], AL_SOURCE_STATE, &state);
    // A paused voice still counts as sounding; one that reached its end is stopped and does not.
    return state == AL_PLAYING || state == AL_PAUSED;
}

double AudioDevice::Offset(int voice) const {
    impl_->Bind();
    ALfloat seconds = 0.0f;
    alGetSourcef(voices_[size_t(voice)], AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioDevice::SetListener(Vector3 position, Vector3 forward, Vector3 up) {
    impl_->Bind();
    ALfloat pos[3];
    ALfloat orientation[6];
    ToAl(position, pos);
    // OpenAL takes the orientation as six floats, forward then up, both mirrored like the
    // position.
    ToAl(forward, orientation);
    ToAl(up, orientation + 3);
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, orientation);
}

// Needs no Bind, as the render call names its device. `out` must hold frames times channels
// floats, so 256 stereo frames need 512. On a normal output it is left untouched.
void AudioDevice::Render(float* out, int frames) {
    if (!loopback_ || frames <= 0) return;
    impl_->renderSamples(impl_->device, out, frames);
}

// A finished voice keeps its clip attached until the next Start or Stop, so that clip's buffer
// survives this call.
void AudioDevice::CollectBuffers() {
    impl_->Bind();
    for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = impl_->buffers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sling
