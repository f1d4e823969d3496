// The JSON reader of the data files: strict grammar, refused duplicates, and where a problem is.
#include <gtest/gtest.h>

#include "engine/core/StrictJson.h"

namespace sling {
namespace {

// Pins down which texts ParseStrictJson reads, which it refuses and how it reports the place. Each
// test passes a document and a JsonProblem to be filled, then checks the returned flag together
// with the values or the problem. Bad syntax puts line and column into the message and leaves
// `where` empty, whereas a duplicate key is located by a path in `where`.
TEST(StrictJson, ReadsValuesOfEveryKind) {
    nlohmann::json doc;
    JsonProblem problem;
    ASSERT_TRUE(ParseStrictJson(
        R"( {"i": -12, "u": 18446744073709551615, "big": 1e3, "f": 0.25, "s": "a\"b\\\/\n\u00e9\ud83d\ude00",
             "t": true, "n": null, "a": [[], {}], "utf8": "caf\u00e9 é"} )",
        doc, problem))
        << problem.message;
    EXPECT_TRUE(doc["i"].is_number_integer());
    EXPECT_EQ(doc["i"].get<int>(), -12);
    EXPECT_TRUE(doc["u"].is_number_unsigned());
    // The largest 64-bit unsigned value, 2^64 - 1. A double could not hold it exactly, so this
    // also shows that it was not read as one.
    EXPECT_EQ(doc["u"].get<uint64_t>(), 18446744073709551615ull);
    // Whole in value, but an exponent makes it a float.
    EXPECT_TRUE(doc["big"].is_number_float());
    EXPECT_DOUBLE_EQ(doc["f"].get<double>(), 0.25);
    EXPECT_EQ(doc["s"].get<std::string>(), "a\"b\\/\n\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_TRUE(doc["t"].get<bool>());
    EXPECT_TRUE(doc["n"].is_null());
    EXPECT_EQ(doc["a"].size(), 2u);
    // The escaped and the literal letter must end up as the same bytes.
    EXPECT_EQ(doc["utf8"].get<std::string>(), "caf\xc3\xa9 \xc3\xa9");
}

TEST(StrictJson, RefusesWhatIsNotStrictJsonWithItsPlace) {
    // Messages are compared whole, so a change of wording in the parser has to be made here too.
    // Lines and columns count from 1: in {"a": 1,} the closing brace is the ninth character, hence
    // column 9. An input that stops early is placed one past its last character, so "[1, 2" with
    // five characters gives column 6.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "bad JSON at line 1, column 1: unexpected end of the file, expected a value"},
        {"{\"a\": 1,}", "bad JSON at line 1, column 9: expected a key in quotes, got '}'"},
        {"[1, 2", "bad JSON at line 1, column 6: expected ',' or ']' in an array, got the end of the file"},
        {"{\"a\" 1}", "bad JSON at line 1, column 6: expected ':' after a key, got '1'"},
        {"{\n\"a\": 01}", "bad JSON at line 2, column 7: a number may not start with 0"},
        {"[-]", "bad JSON at line 1, column 3: a number needs digits"},
        {"[1.]", "bad JSON at line 1, column 4: a number needs digits after its '.'"},
        {"[1e400]", "bad JSON at line 1, column 2: a number too large to read"},
        {"[tru]", "bad JSON at line 1, column 2: expected a value, got 't'"},
        {"// note\n{}", "bad JSON at line 1, column 1: expected a value, got '/'"},
        {"[\"a\tb\"]",
         "bad JSON at line 1, column 4: a control character inside a string (write it as an escape)"},
        {"[\"\\q\"]", "bad JSON at line 1, column 4: an unknown escape \\q"},
        // A line end after the backslash is named, not copied: the message stays one line.
        {"[\"\\\n\"]", "bad JSON at line 1, column 4: an unknown escape: '\\' before byte 0x0a"},
        {"[\"\\ud800\"]", "bad JSON at line 1, column 9: a lone high surrogate in a \\u escape"},
        {"[\"\xff\"]", "bad JSON at line 1, column 3: text that is not UTF-8"},
        {"[\"\xc3\"]", "bad JSON at line 1, column 3: text that is not UTF-8"},
        {"{} {}", "bad JSON at line 1, column 4: text after the end of the document"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so no message or value carries over from the one before.
        nlohmann::json doc;
        JsonProblem problem;
        EXPECT_FALSE(ParseStrictJson(c.text, doc, problem)) << c.text;
        EXPECT_EQ(problem.message, c.message) << c.text;
        EXPECT_TRUE(problem.where.empty());
    }
}

TEST(StrictJson, ADuplicateKeyIsRefusedWithTheObjectThatHoldsIt) {
    nlohmann::json doc;
    JsonProblem problem;
    EXPECT_FALSE(ParseStrictJson(R"({"objects": [{"name": "A"}, {"name": "B", "c": [{"x": 1, "x": 2}]}]})",
                                 doc, problem));
    EXPECT_EQ(problem.message, "duplicate key \"x\"");
    // Indexes count from 0: the repeated key sits in the first element of "c" in the second
    // object.
    EXPECT_EQ(JsonPathText(problem.where), "objects[1].c[0]");
    // The rest of the document is still read, so the place can be named by object names.
    EXPECT_EQ(doc["objects"][1]["name"], "B");
}

TEST(StrictJson, DeepNestingIsRefusedNotACrash) {
    // Far deeper than the limit, so a reader that recursed without one could run out of stack.
    std::string deep(100000, '[');
    nlohmann::json doc;
    JsonProblem problem;
    EXPECT_FALSE(ParseStrictJson(deep, doc, problem));
    // The 256 brackets before this column are accepted and the 257th is refused, which puts the
    // limit at 256 levels.
    EXPECT_EQ(problem.message, "bad JSON at line 1, column 257: nested too deeply");
}

}  // namespace
}  // namespace sling
