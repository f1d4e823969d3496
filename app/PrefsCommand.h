// The `prefs` subcommand: reads and edits the preference store of a data directory.
//
//   prefs dump                        every key as `key<TAB>type<TAB>value`, sorted bytewise by key
//   prefs get KEY                     the value alone; status 1 and no output when the key is absent
//   prefs set KEY int|float|string VALUE
//   prefs delete KEY                  an absent key is fine
//   prefs reset                       deletes every key
//
// Keys and string values are printed with tab, newline and backslash escaped as \t, \n, \\, and a byte
// that is not part of well-formed UTF-8 as \xNN; floats in their shortest round-trip text. Exit status:
// 0 done, 1 `get` of an absent key or a write that was not stored (the store busy past its timeout,
// read-only...), 2 a bad value for `set` (an int outside 32 bits, a float that does not parse), 3 a store
// that could not be opened at all.
//
// Wiring in main: construct it on the app after the global options and before parsing (the app's
// fallthrough() lets global options follow the subcommand), parse, then run it when it was chosen:
//
//   CLI::App app{"slingstunt"};
//   app.fallthrough();
//   app.add_option("--data-dir", dataDir);
//   PrefsCommand prefs(app);
//   ...parse; a CLI::ParseError exits 2...
//   if (prefs.Chosen()) return prefs.Run(dataDir.empty() ? sling::Paths::DataDir() : dataDir);
#pragma once

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <string_view>

/// `text` with tab, newline and backslash written as \t, \n and \\.
std::string EscapePrefText(std::string_view text);

class PrefsCommand {
public:
    explicit PrefsCommand(CLI::App& app);
    PrefsCommand(const PrefsCommand&) = delete;  // CLI11 holds pointers into the fields
    PrefsCommand& operator=(const PrefsCommand&) = delete;

    /// Whether the command line named `prefs`.
    bool Chosen() const { return sub->parsed(); }
    /// Carries out the parsed action on the store in `dataDir`; returns the exit status.
    int Run(const std::string& dataDir, std::ostream& out = std::cout, std::ostream& err = std::cerr);

    CLI::App* sub = nullptr;

private:
    CLI::App* dump_ = nullptr;
    CLI::App* get_ = nullptr;
    CLI::App* set_ = nullptr;
    CLI::App* delete_ = nullptr;
    CLI::App* reset_ = nullptr;
    std::string key_, type_, value_;
};
