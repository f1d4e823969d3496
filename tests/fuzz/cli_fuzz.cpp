// The command line: the input split into words at blanks and line ends is parsed by the executable's
// own set-up (every option and subcommand), and nothing is run. A bad line is a CLI11 error.
#include <CLI/CLI.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/PrefsCommand.h"
#include "engine/ads/AdsService.h"
#include "engine/core/Random.h"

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

    // As main defines it.
    CLI::App app{"slingstunt: a car-stunt game"};
    app.fallthrough();
    app.set_version_flag("--version", std::string("slingstunt ") + SLING_VERSION);
    std::string dataDir;
    bool headless = false;
    int seed = sling::Random::kDefaultSeed;
    std::string screen = "1280x720";
    std::string clockOffset;
    std::string ads;
    app.add_option("--data-dir", dataDir)->check(CommandLine::NotEmpty());
    app.add_flag("--headless", headless);
    app.add_option("--seed", seed)->check(CommandLine::NotEmpty());
    app.add_option("--size", screen)->check(CommandLine::ScreenSize());
    app.add_option("--clock-offset", clockOffset)->check(CommandLine::Duration());
    app.add_option("--ads", ads)
        ->check(CLI::Validator(
            [](std::string& text) {
                std::string error;
                return sling::ads::AdsSettings::Parse(text, error) ? std::string() : error;
            },
            ""));
    PrefsCommand prefs(app);
    std::vector<std::unique_ptr<Command>> commands = Commands::MakeAll();
    for (auto& c : commands) c->Define(app);
    app.require_subcommand(0, 1);

    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError&) {
        return 0;
    }
    int width = 0, height = 0;
    if (!CommandLine::ParseSize(screen, width, height)) std::abort();
    if (!clockOffset.empty() && !CommandLine::ParseDuration(clockOffset)) std::abort();
    return 0;
}
