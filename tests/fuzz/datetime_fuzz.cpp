// The date-time text readers: both forms, and every value they accept reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/DateTime.h"

// Feeds the same bytes to two readers. A value accepted by either one is written out and read
// again, and the run aborts unless both readings are equal. Text the round-trip reader rejects
// must leave its output at MinValue.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto parsed = sling::DateTime::Parse(text)) {
        const auto again = sling::DateTime::Parse(parsed->ToText());
        if (!again || *again != *parsed) std::abort();
    }
    sling::DateTime value;
    if (sling::DateTime::TryParseRoundTrip(text, value)) {
        sling::DateTime again;
        if (!sling::DateTime::TryParseRoundTrip(value.ToRoundTrip(), again) || again != value) std::abort();
    } else if (value != sling::DateTime::MinValue) {
        std::abort();
    }
    return 0;
}
