// What the app prints is valid UTF-8 on one line, whatever bytes a file name, a path or a key holds:
// paths are bytes, and a byte that is not part of well-formed UTF-8 (or a control character) is
// written as \xNN. Log lines, JSON lines and the command-line errors all go through here.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

/// The length of the well-formed UTF-8 sequence that starts at `text[at]`, or 0 when none does
/// (a stray continuation byte, an overlong form, a surrogate, a sequence cut short...).
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at);

/// `text` with each byte that is not part of well-formed UTF-8, and each control character, written
/// as \xNN (two lower-case hex digits). Valid text without control characters comes back unchanged.
std::string PrintableText(std::string_view text);

/// `value` as one line of JSON, every string in it (keys included) made printable first, so that
/// writing it never fails.
std::string JsonLine(const nlohmann::json& value);

/// Sends the log's stderr copy through PrintableText (log.txt keeps the bytes as they were).
void PrintLogPrintable();
