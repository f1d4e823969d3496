// Checks of command-line values shared by the subcommands. Each runs while the command line is
// parsed, so a bad value is one line and exit status 2 before anything starts; the messages follow
// CLI11's, which put the option's name in front.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"

namespace CommandLine {

/// A number from `min` to `max`, written plainly ("150", "-2.5", "1e-3"); NaN and infinities are
/// refused, as are a leading "+" or spaces.
CLI::Validator NumberIn(double min, double max);

/// Any text but the empty one (an empty --data-dir or --seed would quietly mean something else).
CLI::Validator NotEmpty();

/// "WxH" with two whole numbers from 1 to 16384 written as plain digits: "1280x720". Returns false
/// for anything else (signs, spaces, "X").
bool ParseSize(const std::string& text, int& width, int& height);
CLI::Validator ScreenSize();

/// A span of game-clock time (--clock-offset, a script's `clock`): an optional sign, then whole
/// numbers each followed by its unit, d, h, m or s, the larger units first and each at most once:
/// "+26h", "-90m", "+7d", "30s", "+1d2h30m". Anything else (no unit, a fraction, a space, an upper-case
/// unit, "2h1d") or more than 9999 years either way gives nullopt.
std::optional<sling::TimeSpan> ParseDuration(std::string_view text);
/// The same form of a span, with its sign and its largest units: "+1d2h", "-1h30m", "+0s"; a
/// fraction of a second shows as decimals of the seconds ("+1.5s").
std::string DurationText(sling::TimeSpan span);
CLI::Validator Duration();

/// Why `path` cannot be written as a file (created, or replaced when it is there), or empty when it
/// can. Asks the file system itself: a missing folder, a folder in its place, a name too long or no
/// permission all give the system's reason. Leaves nothing behind.
std::string CannotWriteFile(const std::string& path);

/// A file the run will write.
CLI::Validator OutputFile();
/// An existing folder the run will write `names` into.
CLI::Validator OutputFolder(std::vector<std::string> names);

}  // namespace CommandLine
