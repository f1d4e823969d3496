// The script driver's text: any lines parse or give one error naming its line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<script::Command> commands;
    const auto error = script::Parse(std::string_view(reinterpret_cast<const char*>(data), size), commands);
    if (error &&
        (error->line < 1 || error->message.empty() || error->message.find('\n') != std::string::npos))
        std::abort();
    return 0;
}
