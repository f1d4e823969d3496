// Where the game keeps its data and finds its content, and the one way out to external pages.
//
// Data directory: the player's own place (SDL's preference path, under XDG_DATA_HOME on Linux) unless
// --data-dir names another. It holds prefs.db, log.txt and events.jsonl.
// Content root: the directory holding scenes/ and assets/. SLINGSTUNT_ROOT in the environment wins;
// then the source tree the build was made from (when it still has scenes/); then the executable's
// own directory.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sling::Paths {

/// The data directory, created on first use. Never empty: if the platform has no preference path,
/// "slingstunt-data" in the working directory serves.
const std::string& DataDir();
/// Uses `dir` as the data directory, creating it when missing. False (with one log line) when it
/// cannot be created; the previous choice then stays.
bool SetDataDir(const std::string& dir);

/// The directory holding scenes/ and assets/, without a trailing '/'.
const std::string& ContentRoot();
/// Overrides the content root (tests); an empty text returns to the rules above.
void SetContentRoot(const std::string& dir);

/// The whole file at `relativePath` under the content root (an absolute path is read as is), or
/// nullopt when it cannot be read. Reports nothing: the caller knows what the file was for.
std::optional<std::string> ReadAsset(const std::string& relativePath);

/// Opens an external page: only "https:" and "mailto:" addresses are passed on; anything else is
/// refused with one log line. True when the address was handed over.
bool OpenURL(const std::string& url);
/// Receives the addresses OpenURL passes on instead of the system's browser (tests, headless runs);
/// an empty function restores the system's.
void SetURLHandler(std::function<bool(const std::string&)> handler);

}  // namespace sling::Paths
