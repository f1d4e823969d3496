// The texture loader: any bytes decode to a picture or give one error line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto texture = sling::Texture2D::Decode(data, size, error);
    if (!texture && (error.empty() || error.find('\n') != std::string::npos)) std::abort();
    return 0;
}
