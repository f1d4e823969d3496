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
            if (ec != std::errc() || stop != end || !std::isfinite(value) || value < min || value > max)
                return "expected a number from " + range + ", got \"" + text + "\"";
            return {};
        },
        "NUMBER in [" + range + "]");
}

CLI::Validator NotEmpty() {
    return CLI::Validator(
        [](std::string& text) { return text.empty() ? "must not be empty" : std::string(); }, "");
}

bool ParseSize(const std::string& text, int& width, int& height) {
    auto side = [](std::string_view digits, int& out) {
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
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "it is a folder";
        // Opened for writing without truncating it, and without waiting on a pipe.
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return std::strerror(errno);
        close(fd);
        return {};
    }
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
