// Tests of the champion table: the invariants question drawing relies on, the frame naming rule
// with every departure from it, the edge rows, and the empty record outside the playable rows.
#include "bank/quiz_graphic.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Collects one field over the playable rows into a set, where equal values collapse. The set is as
// large as the number of rows only when no two rows share a value, which is how the caller detects
// duplicates.
std::set<std::string> distinctValues(std::size_t field) {
    std::set<std::string> values;
    for (int index = ChampionBank::kFirstIndex; index <= ChampionBank::kLastIndex; ++index) {
        values.insert(QuizGraphic::getChampSet(index)[field]);
    }
    return values;
}

TEST(ChampionBank, PlayableRowsHaveDistinctNamesPortraitsQIconsAndFeaturedAbilities) {
    const std::vector<std::pair<const char*, std::size_t>> fields = {
        {"name", ChampionField::kName},
        {"portraitFrame", ChampionField::kPortraitFrame},
        {"qFrame", ChampionField::kQFrame},
        {"featuredAbility", ChampionField::kFeaturedAbility},
    };
    for (const auto& [label, field] : fields) {
        SCOPED_TRACE(label);
        std::set<std::string> values = distinctValues(field);
        // Rows 2 to 41 make 40 values. The next check is still needed, since a single empty string
        // would count as one of the 40 distinct values.
        EXPECT_EQ(values.size(), 40u);
        EXPECT_EQ(values.count(""), 0u);
    }
}

// Tallies the featured key of each playable row and compares the whole map, so a misspelt or
// missing key fails as an unexpected entry. The expected counts add up to the 40 rows: 10 + 8 + 8
// + 8 + 6. Changing one row's key therefore means changing two counts here.
TEST(ChampionBank, FeaturedKeysAreSpreadOverTheFiveIcons) {
    std::map<std::string, int> counts;
    for (int index = ChampionBank::kFirstIndex; index <= ChampionBank::kLastIndex; ++index) {
        ++counts[QuizGraphic::getChampSet(index)[ChampionField::kFeaturedKey]];
    }
    const std::map<std::string, int> expected = {{"e", 10}, {"passive", 8}, {"r", 8}, {"w", 8}, {"q", 6}};
    EXPECT_EQ(counts, expected);
}

// One exception to the naming rule: the frame that replaces the derived one for a given row and
// field. The name takes no part in the match; it is checked afterwards to show that the entry
// still points at the champion it was written for.
struct Departure {
    int index;
    const char* name;
    std::size_t field;
    const char* frame;
};

// Every frame that breaks the naming rule; all other frames of the playable rows must follow it.
const std::vector<Departure> kDepartures = {
    {5, "Braum", ChampionField::kRFrame, "BraumRWrapper.png"},
    {6, "Ekko", ChampionField::kPassiveFrame, "Ekko_P.png"},
    {7, "Evelynn", ChampionField::kPassiveFrame, "Evelynn_ShadowWalk.png"},
    {8, "Elise", ChampionField::kPassiveFrame, "ElisePassive.png"},
    {8, "Elise", ChampionField::kQFrame, "EliseHumanQ.png"},
    {8, "Elise", ChampionField::kWFrame, "EliseHumanW.png"},
    {8, "Elise", ChampionField::kEFrame, "EliseHumanE.png"},
    {9, "Fiora", ChampionField::kPassiveFrame, "Fiora_P.png"},
    {12, "Gragas", ChampionField::kPassiveFrame, "GragasPassiveHeal.png"},
    {14, "Illaoi", ChampionField::kPassiveFrame, "Illaoi_P.png"},
    {16, "Khazix", ChampionField::kPassiveFrame, "Khazix_P.png"},
    {17, "Kindred", ChampionField::kEFrame, "KindredEWrapper.png"},
    {20, "Lulu", ChampionField::kPassiveFrame, "Lulu_PixFaerieCompanion.png"},
    {21, "Nami", ChampionField::kPassiveFrame, "NamiPassive.png"},
    {24, "Pantheon", ChampionField::kPassiveFrame, "Pantheon_AOZ.png"},
    {24, "Pantheon", ChampionField::kRFrame, "PantheonRJump.png"},
    {26, "Ryze", ChampionField::kPassiveFrame, "Ryze_P.png"},
    {27, "Sion", ChampionField::kPassiveFrame, "Sion_Passive1.png"},
    {29, "Sona", ChampionField::kPassiveFrame, "Sona_Passive_Charged.png"},
    {31, "Syndra", ChampionField::kPassiveFrame, "SyndraPassive.png"},
    {32, "TahmKench", ChampionField::kPassiveFrame, "TahmKench_P.png"},
    {32, "TahmKench", ChampionField::kRFrame, "TahmKenchNewR.png"},
    {33, "Thresh", ChampionField::kRFrame, "ThreshRPenta.png"},
    {35, "Varus", ChampionField::kPassiveFrame, "VarusPassive.png"},
    {37, "Vi", ChampionField::kPassiveFrame, "ViPassive.png"},
    {38, "Volibear", ChampionField::kPassiveFrame, "VolibearPassive.png"},
    {39, "Zed", ChampionField::kPassiveFrame, "shadowninja_P.png"},
    {40, "Jhin", ChampionField::kPassiveFrame, "Jhin_P.png"},
    {41, "Nautilus", ChampionField::kPassiveFrame, "Nautilus_StaggeringBlow.png"},
    {41, "Nautilus", ChampionField::kQFrame, "NautilusAnchorDrag.png"},
    {41, "Nautilus", ChampionField::kWFrame, "NautilusPiercingGaze.png"},
    {41, "Nautilus", ChampionField::kEFrame, "NautilusSplashZone.png"},
    {41, "Nautilus", ChampionField::kRFrame, "NautilusGrandLine.png"},
};

// Builds the expected frame as the champion's name plus a suffix per field, then lets a listed
// departure override it. For row 5, the Q frame must be "BraumQ.png" by the rule, while the R
// frame must be "BraumRWrapper.png" from the list. A new irregular frame needs an entry in
// kDepartures, and an entry whose frame has become regular must go.
TEST(ChampionBank, FramesFollowTheNamingRuleExceptTheListedDepartures) {
    const std::vector<std::pair<std::size_t, const char*>> rule = {
        {ChampionField::kPortraitFrame, ".png"}, {ChampionField::kPassiveFrame, "_Passive.png"},
        {ChampionField::kQFrame, "Q.png"},       {ChampionField::kWFrame, "W.png"},
        {ChampionField::kEFrame, "E.png"},       {ChampionField::kRFrame, "R.png"},
    };
    for (int index = ChampionBank::kFirstIndex; index <= ChampionBank::kLastIndex; ++index) {
        const ChampionRecord champion = QuizGraphic::getChampSet(index);
        for (const auto& [field, suffix] : rule) {
            SCOPED_TRACE("row " + std::to_string(index) + " field " + std::to_string(field));
            std::string expected = champion[ChampionField::kName] + suffix;
            for (const Departure& departure : kDepartures) {
                // Both row and field must match, because a row can depart in one frame and follow
                // the rule in the others. No pair occurs twice in the list, so at most one entry
                // applies.
                if (departure.index == index && departure.field == field) {
                    // If rows are inserted or reordered, this names the mismatch directly instead
                    // of leaving only a confusing frame difference.
                    EXPECT_EQ(champion[ChampionField::kName], departure.name);
                    expected = departure.frame;
                }
            }
            EXPECT_EQ(champion[field], expected);
        }
    }
}

// Compares whole records, which also pins the order of the fields: name, portrait, passive, Q, W,
// E, R, featured ability, featured key. Rows 2 and 41 are the two ends of the playable range; rows
// 5 and 13 carry an apostrophe and exclamation marks that must survive unchanged.
TEST(ChampionBank, EdgeRowsHoldTheirExactText) {
    const std::vector<std::pair<int, ChampionRecord>> cases = {
        {2,
         {"Aatrox", "Aatrox.png", "Aatrox_Passive.png", "AatroxQ.png", "AatroxW.png", "AatroxE.png", "AatroxR.png",
          "Blood Well", "passive"}},
        {41,
         {"Nautilus", "Nautilus.png", "Nautilus_StaggeringBlow.png", "NautilusAnchorDrag.png",
          "NautilusPiercingGaze.png", "NautilusSplashZone.png", "NautilusGrandLine.png", "Dredge Line", "q"}},
        {5,
         {"Braum", "Braum.png", "Braum_Passive.png", "BraumQ.png", "BraumW.png", "BraumE.png", "BraumRWrapper.png",
          "Winter's Bite", "q"}},
        {13,
         {"Heimerdinger", "Heimerdinger.png", "Heimerdinger_Passive.png", "HeimerdingerQ.png", "HeimerdingerW.png",
          "HeimerdingerE.png", "HeimerdingerR.png", "UPGRADE!!!", "r"}},
    };
    for (const auto& [index, expected] : cases) {
        SCOPED_TRACE("row " + std::to_string(index));
        EXPECT_EQ(QuizGraphic::getChampSet(index), expected);
    }
}

TEST(ChampionBank, EachCallReturnsItsOwnEqualCopy) {
    for (int index = ChampionBank::kFirstIndex; index <= ChampionBank::kLastIndex; ++index) {
        SCOPED_TRACE("row " + std::to_string(index));
        ChampionRecord first = QuizGraphic::getChampSet(index);
        // The snapshot has to be taken before the edit below; comparing with the edited record
        // would prove nothing about the table.
        const ChampionRecord untouched = first;
        first[ChampionField::kName] += " changed by the caller";
        // A second call must still give the old text, so a caller may edit its record without
        // altering what later questions read.
        EXPECT_EQ(QuizGraphic::getChampSet(index), untouched);
    }
}

TEST(ChampionBank, IndicesOutsideThePlayableRowsYieldAnEmptyRecord) {
    // 1 and 42 are the direct neighbours of the playable range and catch a bound that is off by
    // one; the two extremes catch index arithmetic that overflows before the range check.
    for (int index : {INT_MIN, -1, 0, 1, 42, INT_MAX}) {
        SCOPED_TRACE("index " + std::to_string(index));
        EXPECT_EQ(QuizGraphic::getChampSet(index), ChampionRecord{});
    }
}

} // namespace
