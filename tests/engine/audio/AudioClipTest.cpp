// Clips as the game loads them: by asset reference from the content folders, with their name and
// length, and a clear line when a file is missing or damaged.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Asset.h"

namespace sling {
namespace {

TEST(AudioClip, LoadsByAssetReferenceWithItsNameAndLength) {
    RegisterAudioTypes();
    Assets::Clear();
    std::string error;
    auto asset = Assets::Load("clip:sounds/coin", error);
    ASSERT_TRUE(asset) << error;
    auto clip = std::dynamic_pointer_cast<AudioClip>(asset);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "coin");
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_FLOAT_EQ(clip->length(), float(clip->samples()) / 22050.0f);
    EXPECT_NEAR(clip->length(), 0.7f, 0.001f);
    EXPECT_EQ(Assets::Load("clip:sounds/coin.wav", error)->name, "coin") << "the extension may be written";
    EXPECT_EQ(Assets::Load("clip:sounds/coin", error), asset) << "loaded once, then shared";
    Assets::Clear();
}

TEST(AudioClip, MissingAndDamagedFilesGiveOneLine) {
    std::string error;
    EXPECT_FALSE(AudioClip::LoadAsset("sounds/no_such_clip", error));
    EXPECT_EQ(error, "assets/sounds/no_such_clip.wav: cannot open");

    const std::string junk = testing::TempDir() + "/damaged_clip.wav";
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const char bytes[] = "RIFF....WAVEfmt \x10\x00\x00\x00\x01\x00";  // a format chunk cut short
    std::fwrite(bytes, 1, sizeof bytes - 1, f);
    std::fclose(f);
    EXPECT_FALSE(AudioClip::Load(junk, error));
    EXPECT_EQ(error, junk + ": truncated 'fmt ' chunk");
}

}  // namespace
}  // namespace sling
