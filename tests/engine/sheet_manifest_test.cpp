// Tests of the sheet manifest: the names it holds read back as written, and every other text is
// refused with the line and what is wrong with it.
#include "engine/core/sheet_manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::SheetManifest;

TEST(SheetManifest, TheSheetsItNamesReadBackInTheirOrder) {
    // The empty list is a case of its own: a manifest naming no sheets must parse to a result that
    // holds an empty list, unlike the false result a refusal gives.
    for (const std::vector<std::string>& sheets :
         {std::vector<std::string>{}, std::vector<std::string>{"Main2.plist", "Misc2.plist", "Misc3.plist"}}) {
        std::string problem;
        EXPECT_EQ(SheetManifest::parse(SheetManifest::text(sheets), problem), sheets) << problem;
    }
    std::string problem;
    // The last line may go without its end.
    EXPECT_EQ(SheetManifest::parse("vantrel-sheets 1\nMain2.plist", problem), std::vector<std::string>{"Main2.plist"});
}

TEST(SheetManifest, AnythingElseIsRefusedWithTheLine) {
    std::string many = "vantrel-sheets 1\n";
    for (std::size_t at = 0; at <= SheetManifest::kMaxSheets; ++at)
        many += "S" + std::to_string(at) + ".plist\n";
    // The last case expects no line number: its 10000-character name is also over the 64 limit, so
    // the size of the whole text has to be judged before its lines.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "empty"},
        {"Main2.plist\n", "line 1: not a sheet manifest"},
        {"vantrel-sheets 2\nMain2.plist\n", "line 1: not a sheet manifest"},
        {"vantrel-sheets 1\n../Main.plist\n", "line 2: not a sheet's file name"},
        {"vantrel-sheets 1\n/etc/x.plist\n", "line 2: not a sheet's file name"},
        {"vantrel-sheets 1\n.hidden.plist\n", "line 2: a name that starts with a dot"},
        {"vantrel-sheets 1\nMain2.png\n", "line 2: a name not ending in \".plist\""},
        {"vantrel-sheets 1\n\n", "line 2: an empty line"},
        {"vantrel-sheets 1\nA.plist\nA.plist\n", "line 3: 'A.plist' named twice"},
        {"vantrel-sheets 1\n" + std::string(65, 'a') + ".plist\n", "line 2: a name longer than 64"},
        {many, "line 66: more than 64 sheets"},
        {"vantrel-sheets 1\n" + std::string(10000, 'a'), "longer than a manifest of 64 sheets"},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(why);
        std::string problem;
        EXPECT_FALSE(SheetManifest::parse(text, problem));
        // Searching backwards from position 0 can match only at the start, so the problem must
        // begin with the expected words but may say more after them.
        EXPECT_EQ(problem.rfind(why, 0), 0u) << problem;
    }
}

} // namespace
