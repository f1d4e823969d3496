// The font loader: any bytes load as a font or give one error line; a loaded font lays out text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto font =
        sling::Font::FromBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz.ttf", error);
    if (!font) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    for (uint32_t c : {uint32_t('A'), uint32_t(' '), 0xE9u, 0x4E2Du, 0x1F600u})
        if (font->HasGlyph(c) && !(font->Advance(c) >= 0.0f)) std::abort();
    return 0;
}
