// The events file's writer: lines in order, each flushed as written, rotation when a line would take
// the file past its size (10 MiB by default), a cut last line ended before the next, and a place that
// cannot be written costing one log line, not a crash or a stream of lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/JsonlAppender.h"
#include "support/Harness.h"

namespace fs = std::filesystem;
using sling::JsonlAppender;

namespace {

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class JsonlAppenderTest : public sling::test::HarnessTest {
protected:
    JsonlAppenderTest() : HarnessTest(sling::test::InMemoryPrefs()) {}
    fs::path File(const std::string& name = "events.jsonl") const { return fs::path(h.dataDir()) / name; }
};

TEST_F(JsonlAppenderTest, AppendsLinesInOrderEachFlushedAsWritten) {
    JsonlAppender out(File().string());
    const std::vector<std::string> lines = {R"({"a":1})", R"({"b":"two words"})", "{}"};
    std::string expected;
    for (const auto& line : lines) {
        ASSERT_TRUE(out.Append(line));
        expected += line + "\n";
        // Read while the appender still holds the file open: nothing waits in a buffer.
        EXPECT_EQ(Read(File()), expected);
    }
    EXPECT_EQ(out.size(), static_cast<std::int64_t>(expected.size()));
}

TEST_F(JsonlAppenderTest, AFileFromAnEarlierRunIsContinuedAndItsCutLineEnded) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "{\"n\":2}\n"},
        {"{\"n\":1}\n", "{\"n\":1}\n{\"n\":2}\n"},
        {"{\"n\":1}\n{\"cut", "{\"n\":1}\n{\"cut\n{\"n\":2}\n"},  // a crash mid-line: only that line is lost
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        { std::ofstream(File(), std::ios::binary | std::ios::trunc) << c.before; }
        JsonlAppender out(File().string());
        ASSERT_TRUE(out.Append("{\"n\":2}"));
        EXPECT_EQ(Read(File()), c.after);
        EXPECT_EQ(out.size(), static_cast<std::int64_t>(std::string(c.after).size()));
    }
}

TEST_F(JsonlAppenderTest, RotatesWhenALineWouldTakeTheFilePastTenMebibytes) {
    ASSERT_EQ(JsonlAppender::kRotateBytes, 10 * 1024 * 1024);
    JsonlAppender out(File().string());
    // Ten lines of 1 MiB with their newlines fill the file exactly: no rotation yet.
    const std::string mib(1024 * 1024 - 1, 'x');
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(out.Append(mib));
    EXPECT_EQ(fs::file_size(File()), static_cast<std::uintmax_t>(JsonlAppender::kRotateBytes));
    EXPECT_FALSE(fs::exists(File("events.jsonl.1")));
    // One byte more would pass the size: the full file moves aside, the line starts a new one.
    ASSERT_TRUE(out.Append(""));
    EXPECT_EQ(fs::file_size(File("events.jsonl.1")),
              static_cast<std::uintmax_t>(JsonlAppender::kRotateBytes));
    EXPECT_EQ(Read(File()), "\n");
    EXPECT_EQ(out.size(), 1);
}

TEST_F(JsonlAppenderTest, ASecondRotationReplacesTheOlderFileAndLinesStayWhole) {
    JsonlAppender out(File().string(), 20);
    // 9 bytes a line: two fit in 20, the third rotates.
    const char* lines[] = {"line-001", "line-002", "line-003", "line-004", "line-005"};
    for (const char* line : lines) ASSERT_TRUE(out.Append(line));
    EXPECT_EQ(Read(File("events.jsonl.1")), "line-003\nline-004\n");
    EXPECT_EQ(Read(File()), "line-005\n");
    // A line longer than the size still goes in whole, alone in its file.
    ASSERT_TRUE(out.Append(std::string(30, 'y')));
    EXPECT_EQ(Read(File("events.jsonl.1")), "line-005\n");
    EXPECT_EQ(Read(File()), std::string(30, 'y') + "\n");
}

TEST_F(JsonlAppenderTest, APlaceThatCannotBeWrittenCostsOneLogLineAndRecovers) {
    struct Case {
        const char* what;
        fs::path path;
        void (*block)(const fs::path&);
        void (*unblock)(const fs::path&);
    } cases[] = {
        {"the file's name is a directory", File("blocked.jsonl"),
         [](const fs::path& p) { fs::create_directory(p); }, [](const fs::path& p) { fs::remove(p); }},
        {"its directory is a file", File("plain") / "events.jsonl",
         [](const fs::path& p) { std::ofstream(p.parent_path()) << "x"; },
         [](const fs::path& p) {
             fs::remove(p.parent_path());
             fs::create_directory(p.parent_path());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h.ClearLog();
        c.block(c.path);
        JsonlAppender out(c.path.string());
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(out.Append("{}"));
        EXPECT_EQ(h.Errors().size(), 1u) << h.LogText();
        EXPECT_EQ(h.CountLogged("cannot append"), 1) << h.LogText();
        // Once the place can be written, lines go in again.
        c.unblock(c.path);
        EXPECT_TRUE(out.Append("{\"after\":1}"));
        EXPECT_EQ(Read(c.path), "{\"after\":1}\n");
        EXPECT_EQ(h.Errors().size(), 1u) << h.LogText();
    }
}

}  // namespace
