/*
 * Builds sound clips in three layers: LoadAsset maps an asset name to a file path, Load reads and
 * decodes that file, and Create wraps the samples in a shared clip.
 */
#include "engine/audio/AudioClip.h"

#include <fmt/format.h>

#include "engine/core/Content.h"

namespace sling {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, WavData wav) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // Taken before the samples are moved out of `wav` on the next line.
    clip->lengthSeconds_ = wav.Length();
    clip->wav_ = std::move(wav);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string& error) {
    const std::optional<std::string> bytes = Content::Read(path);
    if (!bytes) {
        error = fmt::format("{}: cannot open", path);
        return nullptr;
    }
    WavData wav;
    std::string why;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
    if (!DecodeWav(std::span<const uint8_t>(data, bytes->size()), wav, why)) {
        error = fmt::format("{}: {}", path, why);
        return nullptr;
    }
    std::string name = path;
    // The directory goes first, so a dot in a folder name cannot cut the result: "a.b/coin.wav"
    // becomes "coin.wav", then "coin".
    if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (size_t dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    return Create(std::move(name), std::move(wav));
}

std::shared_ptr<Asset> AudioClip::LoadAsset(const std::string& path, std::string& error) {
    // Clips are named without the extension in scene files; a name with one is taken as written.
    const bool hasExtension = path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
    // The extension test is case-sensitive: "coin.WAV" would be looked up as "coin.WAV.wav".
    return Load("assets/" + path + (hasExtension ? "" : ".wav"), error);
}

}  // namespace sling
