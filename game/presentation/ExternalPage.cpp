/*
 * Opens outside pages and encodes text for their addresses.
 */
#include "game/presentation/ExternalPage.h"

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

bool OpenExternalPage(const std::string& url, std::string_view what) {
    if (url.empty()) {
        sling::Log::Info(std::string(what) + ": no page is set; nothing is opened");
        return false;
    }
    return sling::Paths::OpenURL(url);
}

std::string PercentEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The worst case is three characters per byte, so appending never outgrows this reservation.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // Unsigned, because a negative char would give a negative index into kHex. A space, 0x20,
        // splits into 2 and 0 and becomes %20.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}
