// The preference store's values as the game reads them back: arbitrary bytes stored as an int, a
// float or a string under one of the game's keys, then read with each getter and by the game's own
// reader of stored date-times (the daily coin-video lock).
//
// Input: byte 0 picks the type (low two bits) and the key (the rest); the remaining bytes are the value
// (an int or a float from its first four bytes, a string from all of them).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/Prefs.h"
#include "game/menus/DailyVideoLimit.h"

namespace {

constexpr const char* kKeys[] = {"Firstdate", "watchtime", "watchv",    "newBost",
                                 "newmotor",  "WatchYes",  "TIMER_KEY", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const bool opened = [] {
        sling::Prefs::OpenInMemory();
        sling::DateTime::SetClockOverride([] { return sling::DateTime(2026, 12, 24, 17, 5, 9); });
        return true;
    }();
    (void)opened;
    sling::Prefs::DeleteAll();
    const int type = data[0] & 3;
    const std::string key = kKeys[(data[0] >> 2) % std::size(kKeys)];
    const std::string_view value(reinterpret_cast<const char*>(data + 1), size - 1);
    std::uint8_t word[4] = {};
    std::memcpy(word, data + 1, std::min<size_t>(4, size - 1));
    std::int32_t asInt;
    float asFloat;
    std::memcpy(&asInt, word, 4);
    std::memcpy(&asFloat, word, 4);

    if (type == 0) {
        sling::Prefs::SetInt(key, asInt);
        if (sling::Prefs::GetInt(key, 7) != asInt) std::abort();
        if (sling::Prefs::GetFloat(key, 7.0f) != 7.0f || sling::Prefs::GetString(key, "d") != "d")
            std::abort();
    } else if (type == 1) {
        sling::Prefs::SetFloat(key, asFloat);
        const float back = sling::Prefs::GetFloat(key, 7.0f);
        if (std::isnan(asFloat) ? !std::isnan(back) : back != asFloat) std::abort();
        if (sling::Prefs::GetInt(key, 7) != 7 || sling::Prefs::GetString(key, "d") != "d") std::abort();
    } else {
        sling::Prefs::SetString(key, value);
        if (sling::Prefs::GetString(key, "d") != value) std::abort();
        if (sling::Prefs::GetInt(key, 7) != 7 || sling::Prefs::GetFloat(key, 7.0f) != 7.0f) std::abort();
    }

    // The game's reader of the stored lock end, with the lock set.
    sling::Prefs::SetInt("watchtime", 1);
    sling::Prefs::SetInt("watchv", 3);
    DailyVideoLimit::StopWatchVideo({});
    (void)DailyVideoLimit::TakeWatchedVideo();
    sling::DateTime end;
    if (sling::DateTime::TryParseRoundTrip(sling::Prefs::GetString("Firstdate"), end)) {
        const std::string countdown = DailyVideoLimit::CountdownText(end - sling::DateTime::Now());
        if (countdown.empty()) std::abort();
    }
    return 0;
}
