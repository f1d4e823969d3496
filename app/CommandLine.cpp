/*
 * Builds CLI11 validators, each a lambda that returns an empty string to accept the text or a
 * message to refuse it. ParseDuration and ParseSize do the reading for their validators, which
 * drop the result, so the option keeps its text and the value takes a second parse. The two output
 * validators rest on CannotWriteFile, which opens the path for real rather than working out
 * permissions.
 */
#include "app/CommandLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/NumberText.h"

namespace CommandLine {

CLI::Validator NumberIn(double min, double max) {
    const std::string range = sling::NumberText::Shortest(static_cast<float>(min)) + " to " +
                              sling::NumberText::Shortest(static_cast<float>(max));
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            double value = 0;
            const char* end = text.data() + text.size();
            auto [stop, ec] = std::from_chars(text.data(), end, value);
            // from_chars accepts "inf" and "nan", and a NaN compares false with both bounds, so
            // isfinite is what refuses it. Without the test on stop, "150abc" would pass as 150.
            if (ec != std::errc() || stop != end || !std::isfinite(value) || value < min || value > max)
                return "expected a number from " + range + ", got \"" + text + "\"";
            return {};
        },
        "NUMBER in [" + range + "]");
}

std::optional<sling::TimeSpan> ParseDuration(std::string_view text) {
    // The calendar's whole span, 0001-01-01 to 9999-12-31: no offset beyond it means anything.
    constexpr std::int64_t kLimitMs = std::int64_t{3'652'059} * 86'400'000;
    constexpr struct {
        char unit;
        std::int64_t ms;
    } kUnits[] = {{'d', 86'400'000}, {'h', 3'600'000}, {'m', 60'000}, {'s', 1000}};
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (at == text.size()) return std::nullopt;
    std::int64_t total = 0;
    std::size_t nextUnit = 0;  // units must come largest first, each once
    while (at < text.size()) {
        std::int64_t number = 0;
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            number = number * 10 + (text[at++] - '0');
            // Tested after each digit, so number is at most kLimitMs, about 3.2e14, before the
            // next multiplication by 10 and a long run of digits cannot overflow.
            if (number > kLimitMs) return std::nullopt;
        }
        if (at == start || at == text.size()) return std::nullopt;
        // The search starts after the last unit used: in "2h1d" the h sets nextUnit to 2, so the d
        // is sought among m and s only and refused, as a repeated unit is.
        std::size_t u = nextUnit;
        while (u < std::size(kUnits) && kUnits[u].unit != text[at]) ++u;
        if (u == std::size(kUnits)) return std::nullopt;
        ++at;
        nextUnit = u + 1;
        // Divides the room left instead of multiplying first, because kLimitMs days in
        // milliseconds would overflow 64 bits. total thus stays within kLimitMs.
        if (number > (kLimitMs - total) / kUnits[u].ms) return std::nullopt;
        total += number * kUnits[u].ms;
    }
    return sling::TimeSpan::FromMilliseconds(negative ? -total : total);
}

std::string DurationText(sling::TimeSpan span) {
    const std::int64_t ms = span.Ticks();
    // Negated as unsigned because the lowest 64-bit value has no positive counterpart.
    std::uint64_t left = ms < 0 ? 0 - static_cast<std::uint64_t>(ms) : static_cast<std::uint64_t>(ms);
    std::string text = ms < 0 ? "-" : "+";
    constexpr struct {
        char unit;
        std::uint64_t ms;
    } kUnits[] = {{'d', 86'400'000}, {'h', 3'600'000}, {'m', 60'000}};
    // Units that come to zero are left out: 93,600,000 ms gives 1d, the 7,200,000 left gives 2h,
    // and the text is "+1d2h".
    for (const auto& u : kUnits)
        if (left >= u.ms) {
            text += std::to_string(left / u.ms) + u.unit;
            left %= u.ms;
        }
    // A size of 1 means only the sign was written, so a zero span still gets its "0s".
    if (left > 0 || text.size() == 1) {
        text += std::to_string(left / 1000);
        if (left % 1000 != 0) {
            // Adding 1000 keeps the leading zeros: 50 ms gives "1050", then "050", then "05",
            // hence "+0.05s". The remainder is not zero here, so the trimming stops at a digit.
            std::string fraction = std::to_string(1000 + left % 1000).substr(1);
            while (fraction.back() == '0') fraction.pop_back();
            text += "." + fraction;
        }
        text += 's';
    }
    return text;
}

CLI::Validator Duration() {
    return CLI::Validator(
        [](std::string& text) {
            return ParseDuration(text)
                       ? std::string()
                       : "expected a duration such as +26h, -90m or +1d2h, got \"" + text + "\"";
        },
        "DURATION");
}

CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& text) { return text.empty() ? "must not be empty" : std::string(); }, "");
}

bool ParseSize(const std::string& text, int& width, int& height) {
    auto side = [](std::string_view digits, int& out) {
        // Five digits keep value below 100000, so the int cannot overflow before the range test.
        if (digits.empty() || digits.size() > 5) return false;
        int value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 16384) return false;
        out = value;
        return true;
    };
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!side(std::string_view(text).substr(0, x), w) || !side(std::string_view(text).substr(x + 1), h))
        return false;
    // Written only after both sides pass, so a refused text leaves the caller's values alone.
    width = w;
    height = h;
    return true;
}

CLI::Validator ScreenSize() {
    return CLI::Validator(
        [](std::string& text) {
            int w, h;
            return ParseSize(text, w, h) ? std::string()
                                         : "expected WxH such as 1280x720, got \"" + text + "\"";
        },
        "WxH");
}

std::string CannotWriteFile(const std::string& path) {
    if (path.empty()) return "an empty file name";
    struct stat st {};
    // Any stat failure, not just a missing file, leads to the creation attempt below, whose errno
    // is the reason reported.
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "it is a folder";
        // Opened for writing without truncating it, and without waiting on a pipe.
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return std::strerror(errno);
        close(fd);
        return {};
    }
    // With O_EXCL, a file another process made since the stat fails the open instead of being
    // unlinked below.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    unlink(path.c_str());
    return {};
}

CLI::Validator OutputFile() {
    return CLI::Validator(
        [](std::string& path) {
            const std::string why = CannotWriteFile(path);
            return why.empty() ? why : "cannot write \"" + path + "\": " + why;
        },
        "FILE");
}

CLI::Validator OutputFolder(std::vector<std::string> names) {
    // The list is captured by value because the lambda runs at parse time, after this function has
    // returned.
    return CLI::Validator(
        [names](std::string& folder) -> std::string {
            if (folder.empty()) return "an empty folder name";
            struct stat st {};
            if (stat(folder.c_str(), &st) != 0)
                return "cannot write in \"" + folder + "\": " + std::strerror(errno);
            if (!S_ISDIR(st.st_mode)) return "cannot write in \"" + folder + "\": it is not a folder";
            for (const std::string& name : names) {
                const std::string why = CannotWriteFile(folder + "/" + name);
                if (!why.empty()) return "cannot write \"" + folder + "/" + name + "\": " + why;
            }
            return {};
        },
        "DIR");
}

}  // namespace CommandLine
