// The witness file's reader: a good file read back entry by entry and written out again the same, the
// malformed files it refuses (one line naming the file and what is wrong), and a level missing from it.
#include <gtest/gtest.h>

#include <string>

#include "app/Witnesses.h"

namespace {

// The entries stand out of order, mode 1 before mode 0, so that the test can see the writer sort
// them. Between them they hold a null witness and a pull that is not whole.
const std::string kTwo =
    R"({"levels": [{"mode": 1, "level": 3, "first": {"pull": 120, "aim": -30}, "replay": null},
                   {"mode": 0, "level": 0, "first": {"pull": 150, "aim": 0}, "replay": {"pull": 140.5, "aim": 10}}]})";

TEST(Witnesses, AGoodFileReadsAndWritesBackTheSame) {
    WitnessTable table;
    std::string error;
    ASSERT_TRUE(table.Parse(kTwo, "w.json", error)) << error;
    const LevelWitnesses* a = table.Find(1, 3, error);
    ASSERT_NE(a, nullptr) << error;
    ASSERT_TRUE(a->first.has_value());
    // A shot is written pull first, then aim.
    EXPECT_EQ(*a->first, (ShotWitness{120, -30}));
    EXPECT_FALSE(a->replay.has_value());
    const LevelWitnesses* b = table.Find(0, 0, error);
    ASSERT_NE(b, nullptr) << error;
    // The fraction has to survive reading. 140.5 is exact in a float, so plain equality will do.
    EXPECT_EQ(*b->replay, (ShotWitness{140.5f, 10}));
    // Written in mode and level order, and read back to the same entries.
    const std::string text = table.Text();
    EXPECT_LT(text.find("\"mode\": 0"), text.find("\"mode\": 1")) << text;
    WitnessTable again;
    ASSERT_TRUE(again.Parse(text, "again.json", error)) << error << "\n" << text;
    // The text is compared with the second writing and not with kTwo, whose order and layout
    // differ. Writing what was just read must change nothing.
    EXPECT_EQ(again.Text(), text);
}

TEST(Witnesses, AMissingLevelIsOneLineNamingFileAndLevel) {
    WitnessTable table;
    std::string error;
    ASSERT_TRUE(table.Parse(kTwo, "scenes/w.json", error)) << error;
    // Find takes the mode, then the level. A miss gives a null pointer and fills `error` with the
    // name that was handed to Parse, folder included.
    EXPECT_EQ(table.Find(2, 19, error), nullptr);
    EXPECT_EQ(error, "scenes/w.json: no entry for mode 2 level 19");
}

TEST(Witnesses, SetReplacesTheEntryOfItsLevel) {
    WitnessTable table;
    table.Set({0, 4, ShotWitness{100, 0}, std::nullopt});
    // The entry is replaced as a whole, not merged: this one has no first witness, so the {100, 0}
    // set before is gone afterwards.
    table.Set({0, 4, std::nullopt, ShotWitness{90, 20}});
    // Fatal, since the lines below index the first entry.
    ASSERT_EQ(table.entries().size(), 1u);
    EXPECT_FALSE(table.entries()[0].first.has_value());
    EXPECT_EQ(*table.entries()[0].replay, (ShotWitness{90, 20}));
}

TEST(Witnesses, MalformedFilesAreRefusedWithWhatIsWrong) {
    // A valid pair of witnesses, so that in the cases using it the mode, the level or the repeat
    // is the only thing wrong.
    const std::string okShot = R"("first": {"pull": 100, "aim": 0}, "replay": null)";
    struct Case {
        // `expected` is only a part of the line, which also names the file and mostly the entry.
        // The numbers sit just past the ends of their ranges: mode 3, level 20, pull 151, aim
        // -151. A number in quotes is refused like a missing one. A witness may be null, but its
        // key must be there: leaving out "first" is an error, "first": null is not.
        std::string text, expected;
    } cases[] = {
        {"", "not valid JSON"},
        {"{\"levels\": [", "not valid JSON"},
        {"[]", "no \"levels\" list"},
        {R"({"levels": {}})", "no \"levels\" list"},
        {R"({"level": []})", "no \"levels\" list"},
        {R"({"levels": [3]})", "entry 0 is not an object"},
        {R"({"levels": [{"level": 0, )" + okShot + "}]}", "entry 0 needs a whole \"mode\" from 0 to 2"},
        {R"({"levels": [{"mode": 3, "level": 0, )" + okShot + "}]}", "needs a whole \"mode\" from 0 to 2"},
        {R"({"levels": [{"mode": 0.5, "level": 0, )" + okShot + "}]}", "needs a whole \"mode\" from 0 to 2"},
        {R"({"levels": [{"mode": "0", "level": 0, )" + okShot + "}]}", "needs a whole \"mode\" from 0 to 2"},
        {R"({"levels": [{"mode": 0, "level": 20, )" + okShot + "}]}", "needs a whole \"level\" from 0 to 19"},
        {R"({"levels": [{"mode": 0, "level": -1, )" + okShot + "}]}", "needs a whole \"level\" from 0 to 19"},
        {R"({"levels": [{"mode": 0, "level": 1, "replay": null}]})",
         "(mode 0 level 1): no \"first\" witness"},
        {R"({"levels": [{"mode": 0, "level": 1, "first": null}]})", "no \"replay\" witness"},
        {R"({"levels": [{"mode": 0, "level": 1, "first": 150, "replay": null}]})",
         "\"first\" is neither null nor {\"pull\", \"aim\"}"},
        {R"({"levels": [{"mode": 0, "level": 1, "first": {"aim": 0}, "replay": null}]})",
         "\"first\" needs a pull from 0 to 150"},
        {R"({"levels": [{"mode": 0, "level": 1, "first": {"pull": 151, "aim": 0}, "replay": null}]})",
         "\"first\" needs a pull from 0 to 150"},
        {R"({"levels": [{"mode": 0, "level": 1, "first": {"pull": "150", "aim": 0}, "replay": null}]})",
         "\"first\" needs a pull from 0 to 150"},
        {R"({"levels": [{"mode": 0, "level": 1, "first": null, "replay": {"pull": 10, "aim": -151}}]})",
         "\"replay\" needs an aim from -150 to 150"},
        {R"({"levels": [{"mode": 0, "level": 1, "first": null, "replay": {"pull": 10}}]})",
         "\"replay\" needs an aim from -150 to 150"},
        {R"({"levels": [{"mode": 0, "level": 1, )" + okShot + R"(}, {"mode": 0, "level": 1, )" + okShot +
             "}]}",
         "entry 1 (mode 0 level 1) repeats a level listed before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WitnessTable table;
        table.Set({0, 0, ShotWitness{1, 1}, std::nullopt});  // a refused file leaves nothing behind
        std::string error;
        // Parse empties the table even when it fails, so the entry set above must be gone and a
        // caller cannot go on with old witnesses after a refused file.
        EXPECT_FALSE(table.Parse(c.text, "bad.json", error));
        // rfind from position 0 matches only at the start, so the file's name must open the line.
        EXPECT_EQ(error.rfind("bad.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Holds for the JSON syntax errors as well: whatever detail is added to "not valid JSON"
        // must stay on the one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(table.entries().empty());
    }
}

TEST(Witnesses, AnUnreadableFileIsOneLine) {
    WitnessTable table;
    std::string error;
    // Load reports through the same `error` as Parse, with the path in front of the reason.
    EXPECT_FALSE(table.Load("/nonexistent/witnesses.json", error));
    EXPECT_EQ(error, "/nonexistent/witnesses.json: cannot be read");
}

}  // namespace
