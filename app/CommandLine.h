// Checks of command-line values shared by the subcommands. Each runs while the command line is
// parsed, so a bad value is one line and exit status 2 before anything starts; the messages follow
// CLI11's, which put the option's name in front.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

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

/// Why `path` cannot be written as a file (created, or replaced when it is there), or empty when it
/// can. Asks the file system itself: a missing folder, a folder in its place, a name too long or no
/// permission all give the system's reason. Leaves nothing behind.
std::string CannotWriteFile(const std::string& path);

/// A file the run will write.
CLI::Validator OutputFile();
/// An existing folder the run will write `names` into.
CLI::Validator OutputFolder(std::vector<std::string> names);

}  // namespace CommandLine
