/*
 * Settles where data and content live, reads whole files through SDL and passes external addresses
 * on. The functions share one PathState, in which both directories are worked out on first request
 * and then kept. Calling SetDataDir before the first DataDir() means SDL is never asked for its
 * preference path. The directory getters return references into that state, so a later setter can
 * change the text a caller still holds by reference.
 */
#include "engine/platform/Paths.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace sling::Paths {
namespace {

namespace fs = std::filesystem;

// `contentRoot` caches what the search rules found, while `contentOverride` only masks it.
// Clearing the override therefore brings back the cached root without searching again.
struct PathState {
    std::string dataDir;
    std::string contentRoot;
    std::string contentOverride;
    std::function<bool(const std::string&)> urlHandler;
};

PathState& State() {
    static PathState state;
    return state;
}

// Stops at one character so that the root "/" survives; "data//" becomes "data". An empty text
// passes through unchanged, and callers rely on that to detect failure or to clear the override.
std::string WithoutTrailingSlash(std::string dir) {
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return dir;
}

// Takes ownership of `text`: SDL allocated it, so it must go back through SDL_free after the copy.
// Null becomes an empty string.
std::string TakeSdlString(char* text) {
    if (!text) return {};
    std::string out = text;
    SDL_free(text);
    return out;
}

bool HasScheme(const std::string& url, const char* scheme) {
    const std::size_t n = std::char_traits<char>::length(scheme);
    if (url.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

}  // namespace

const std::string& DataDir() {
    PathState& s = State();
    if (s.dataDir.empty()) {
        s.dataDir = WithoutTrailingSlash(TakeSdlString(SDL_GetPrefPath("slingstunt", "slingstunt")));
        if (s.dataDir.empty()) {
            Log::Errorf("no preference path on this platform ({}); using ./slingstunt-data", SDL_GetError());
            s.dataDir = "slingstunt-data";
            std::error_code ec;
            fs::create_directories(s.dataDir, ec);
        }
    }
    return s.dataDir;
}

bool SetDataDir(const std::string& dir) {
    std::error_code ec;
    if (dir.empty()) {
        Log::Error("the data directory must not be empty");
        return false;
    }
    fs::create_directories(dir, ec);
    // Success is judged by the directory being there, because create_directories also returns
    // false when it already existed.
    if (!fs::is_directory(dir, ec)) {
        Log::Errorf("cannot use {} as the data directory ({})", dir,
                    ec ? ec.message() : std::string("not a directory"));
        return false;
    }
    State().dataDir = WithoutTrailingSlash(dir);
    return true;
}

const std::string& ContentRoot() {
    PathState& s = State();
    if (!s.contentOverride.empty()) return s.contentOverride;
    if (s.contentRoot.empty()) {
        std::error_code ec;
        // A variable that is set but empty counts as unset. A value given here is taken as it is,
        // whereas the build's source tree must still have scenes/ to be chosen.
        if (const char* env = std::getenv("SLINGSTUNT_ROOT"); env && *env) {
            s.contentRoot = WithoutTrailingSlash(env);
        } else if (fs::is_directory(fs::path(SLING_CONTENT_ROOT) / "scenes", ec)) {
            s.contentRoot = WithoutTrailingSlash(SLING_CONTENT_ROOT);
        } else {
            s.contentRoot = WithoutTrailingSlash(TakeSdlString(SDL_GetBasePath()));
            // Besides giving a usable path, a non-empty value marks the search as done for later
            // calls.
            if (s.contentRoot.empty()) s.contentRoot.assign(1, '.');
        }
    }
    return s.contentRoot;
}

void SetContentRoot(const std::string& dir) {
    State().contentOverride = WithoutTrailingSlash(dir);
}

std::optional<std::string> ReadAsset(const std::string& relativePath) {
    const fs::path rel(relativePath);
    const std::string full = rel.is_absolute() ? relativePath : (fs::path(ContentRoot()) / rel).string();
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) return std::nullopt;  // SDL would "read" a directory as empty
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    if (!rw) return std::nullopt;
    std::string data;
    const Sint64 size = SDL_RWsize(rw);
    // The size only saves reallocations. SDL reports a negative one when it is unknown, and the
    // loop below reads until nothing more comes.
    if (size > 0) data.reserve(static_cast<std::size_t>(size));
    char chunk[16384];
    std::size_t got;
    while ((got = SDL_RWread(rw, chunk, 1, sizeof chunk)) > 0) data.append(chunk, got);
    SDL_RWclose(rw);
    return data;
}

bool OpenURL(const std::string& url) {
    if (!HasScheme(url, "https:") && !HasScheme(url, "mailto:")) {
        Log::Errorf("refusing to open \"{}\": only https: and mailto: addresses are opened", url);
        return false;
    }
    // Placed after the scheme check, so a handler receives only https: and mailto: addresses; its
    // answer becomes the result.
    if (const auto& handler = State().urlHandler) return handler(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Errorf("cannot open \"{}\" ({})", url, SDL_GetError());
        return false;
    }
    return true;
}

void SetURLHandler(std::function<bool(const std::string&)> handler) {
    State().urlHandler = std::move(handler);
}

}  // namespace sling::Paths
