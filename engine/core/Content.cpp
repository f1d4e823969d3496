/*
 * Reads whole files through one replaceable, process-wide reader, falling back to the C++ library
 * while none is installed.
 */
#include "engine/core/Content.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sling::Content {
namespace {

Reader& Installed() {
    static Reader reader;
    return reader;
}

std::optional<std::string> ReadFromSourceTree(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path p(path);
    if (!p.is_absolute()) p = fs::path(SLING_CONTENT_ROOT) / p;
    // With an error_code, a failed file query yields false instead of throwing.
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional<std::string> Read(const std::string& path) {
    // An installed reader's nullopt is final: the source tree is not tried afterwards.
    if (const Reader& r = Installed()) return r(path);
    return ReadFromSourceTree(path);
}

void SetReader(Reader reader) {
    Installed() = std::move(reader);
}

}  // namespace sling::Content
