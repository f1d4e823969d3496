#include "engine/services/JsonlAppender.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace sling {

JsonlAppender::JsonlAppender(std::string path, std::int64_t rotateBytes)
    : path_(std::move(path)), rotateBytes_(rotateBytes) {}

JsonlAppender::~JsonlAppender() {
    Close();
}

bool JsonlAppender::Open() {
    if (file_) return true;
    file_ = std::fopen(path_.c_str(), "a+b");
    if (!file_) {
        Fail(std::strerror(errno));
        return false;
    }
    // A file left by an earlier run counts toward the size.
    size_ = 0;
    if (std::fseek(file_, 0, SEEK_END) == 0) {
        long at = std::ftell(file_);
        size_ = at > 0 ? at : 0;
    }
    // A line cut short (a crash, a full disk) is ended here, so the next record stays a line of its
    // own and only the cut one reads as damaged.
    bool cut = size_ > 0 && std::fseek(file_, -1, SEEK_END) == 0 && std::fgetc(file_) != '\n';
    std::fseek(file_, 0, SEEK_END);  // between reading and writing a stream must be positioned
    if (cut && std::fputc('\n', file_) != EOF) size_ += 1;
    return true;
}

void JsonlAppender::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void JsonlAppender::Rotate() {
    Close();
    std::error_code ec;
    std::filesystem::rename(path_, path_ + ".1", ec);
    if (ec) {
        // The lines stay where they are; the file grows on rather than losing anything.
        Log::Errorf("{}: cannot move it to {}.1 ({}); it grows past its size", path_, path_, ec.message());
        return;
    }
    size_ = 0;
}

void JsonlAppender::Fail(const std::string& what) {
    if (failing_) return;
    failing_ = true;
    Log::Errorf("{}: cannot append ({}); records are lost until it can", path_, what);
}

bool JsonlAppender::Append(std::string_view line) {
    if (!Open()) return false;
    const auto bytes = static_cast<std::int64_t>(line.size()) + 1;
    if (size_ > 0 && size_ + bytes > rotateBytes_) {
        Rotate();
        if (!Open()) return false;
    }
    bool written =
        std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fputc('\n', file_) != EOF;
    if (!written || std::fflush(file_) != 0) {
        int error = errno;
        // What did reach the file is unknown; the next append starts from what the file says.
        Close();
        Fail(std::strerror(error));
        return false;
    }
    size_ += bytes;
    failing_ = false;
    return true;
}

}  // namespace sling
