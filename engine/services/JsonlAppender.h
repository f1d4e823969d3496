// An append-only file of one text line per record (JSON Lines), as a log of events wants it: every
// line is flushed as it is written, so a crash loses nothing already appended, and the file is
// rotated once it would grow past a size, keeping the newest records in two files at most: the file
// itself and, before it, "<file>.1".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace sling {

class JsonlAppender {
public:
    /// 10 MiB: the size a file may reach before its older lines move to "<file>.1".
    static constexpr std::int64_t kRotateBytes = 10 * 1024 * 1024;

    explicit JsonlAppender(std::string path, std::int64_t rotateBytes = kRotateBytes);
    ~JsonlAppender();
    JsonlAppender(const JsonlAppender&) = delete;
    JsonlAppender& operator=(const JsonlAppender&) = delete;

    /// Appends `line` and a newline and flushes them. When the file already holds lines and this one
    /// would take it past the rotation size, the file first becomes "<file>.1" (replacing the older
    /// one) and the line starts a new file; a single line longer than the size still goes in whole.
    /// False when the line could not be written: the first failure of a run of failures writes one
    /// log line, the next ones are quiet until a line is written again.
    bool Append(std::string_view line);

    const std::string& path() const { return path_; }
    /// The file's size in bytes as this appender knows it (0 before the first append).
    std::int64_t size() const { return size_; }

private:
    bool Open();
    void Close();
    void Rotate();
    void Fail(const std::string& what);

    std::string path_;
    std::int64_t rotateBytes_;
    std::FILE* file_ = nullptr;
    std::int64_t size_ = 0;
    bool failing_ = false;  ///< a failure has been reported and no line written since
};

}  // namespace sling
