// The command line: the input split into words at blanks and line ends is parsed by the executable's
// own set-up (every option and subcommand), and nothing is run. A bad line is a CLI11 error.
#include <CLI/CLI.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GlobalOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i <= size; ++i) {
        const char c = i < size ? static_cast<char>(data[i]) : ' ';
        if (c == ' ' || c == '\n' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (words.size() > 64) return 0;

    // The executable's own definition.
    CLI::App app{"slingstunt: a car-stunt game"};
    GlobalOptions global;
    CommandLineSetup setup = DefineCommandLine(app, global, SLING_VERSION);

    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError&) {
        return 0;
    }
    int width = 0, height = 0;
    if (!CommandLine::ParseSize(global.size, width, height)) std::abort();
    if (!global.clockOffset.empty() && !CommandLine::ParseDuration(global.clockOffset)) std::abort();
    return 0;
}
