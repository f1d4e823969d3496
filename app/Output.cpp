#include "app/Output.h"

#include <fmt/format.h>

#include <cstdio>

#include "engine/core/Log.h"

std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    // The second byte's range depends on the lead (no overlong forms, no surrogates, nothing past
    // U+10FFFF); the later ones are plain continuation bytes.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = at + 2; i < at + length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x20 || c == 0x7F ? 0 : Utf8SequenceAt(text, i);
        if (n == 0) {
            out += fmt::format("\\x{:02x}", c);
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

namespace {

nlohmann::json Printable(const nlohmann::json& value) {
    if (value.is_string()) return PrintableText(value.get_ref<const std::string&>());
    if (value.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& item : value) out.push_back(Printable(item));
        return out;
    }
    if (value.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, item] : value.items()) out[PrintableText(key)] = Printable(item);
        return out;
    }
    return value;
}

}  // namespace

std::string JsonLine(const nlohmann::json& value) {
    // Printable strings cannot fail the dump; the replacing handler is a second guard.
    return Printable(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PrintLogPrintable() {
    sling::Log::SetStderr(false);
    sling::Log::AddSink([](sling::LogLevel level, std::string_view line) {
        // The same form as the log's own: info lines bare, the others with their level in front.
        std::string text = PrintableText(line);
        if (level != sling::LogLevel::Info) text = std::string(sling::Log::LevelName(level)) + ": " + text;
        text += '\n';
        std::fwrite(text.data(), 1, text.size(), stderr);
    });
}
