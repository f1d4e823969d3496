// sfxgen: writes every sound asset of the game into assets/sounds/ (or the folder given) as 16-bit
// mono WAV at 22 050 Hz. The output depends only on this program: run it again after changing a
// sound and commit the WAVs with the change (a test checks they are in step).
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/sfx/Catalogue.h"

int main(int argc, char** argv) {
    std::string dir = std::string(SLING_CONTENT_ROOT) + "/assets/sounds";
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::printf("usage: sfxgen [OUTPUT_DIR]   (default %s)\n", dir.c_str());
        return argc > 2 ? 2 : 0;
    }
    if (argc == 2) dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "sfxgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    for (const sfx::Asset& a : sfx::kAssets) {
        const sling::WavData wav = sfx::ToWav(a.render());
        const std::string path = dir + "/" + a.name + ".wav";
        std::string error;
        if (!sling::WriteWav(path, wav, error)) {
            std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
            return 1;
        }
        std::printf("%-14s %6.2f s\n", a.name, wav.Length());
    }
    return 0;
}
