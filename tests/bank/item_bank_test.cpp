// Tests of the item table: distinct pictures that never double as components, the repeated
// component frames, the pool of first components wrong options come from, and the edge rows.
#include "bank/quiz_graphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A four-digit number followed by ".png".
bool hasFrameForm(const std::string& frame) {
    // The length test comes first because compare() throws when its start lies beyond the end of
    // the string. It also makes the four characters from position 4 the whole tail: "1026.png"
    // passes, while "126.png" has seven characters and fails.
    if (frame.size() != 8 || frame.compare(4, 4, ".png") != 0) return false;
    return std::all_of(frame.begin(), frame.begin() + 4, [](char c) { return c >= '0' && c <= '9'; });
}

// Returns the records in row order, so element 0 is row 1. The tests that use it see records
// without row numbers and trace failures by item name.
std::vector<ItemRecord> allItems() {
    std::vector<ItemRecord> items;
    for (int index = ItemBank::kFirstIndex; index <= ItemBank::kLastIndex; ++index) {
        items.push_back(QuizGraphic::getItemSet(index));
    }
    return items;
}

TEST(ItemBank, PicturesAreDistinctFramesNeverUsedAsComponents) {
    std::set<std::string> pictures;
    std::set<std::string> components;
    for (const ItemRecord& item : allItems()) {
        SCOPED_TRACE(item[ItemField::kName]);
        EXPECT_FALSE(item[ItemField::kName].empty());
        for (std::size_t field :
             {ItemField::kPictureFrame, ItemField::kFirstComponentFrame, ItemField::kSecondComponentFrame}) {
            EXPECT_TRUE(hasFrameForm(item[field])) << item[field];
        }
        pictures.insert(item[ItemField::kPictureFrame]);
        components.insert(item[ItemField::kFirstComponentFrame]);
        components.insert(item[ItemField::kSecondComponentFrame]);
    }
    // The 32 rows must give 32 different pictures; a repeated one would shrink the set.
    EXPECT_EQ(pictures.size(), 32u);
    // This runs after all rows are collected, since a picture in an early row could turn up as a
    // component in a later one.
    for (const std::string& picture : pictures) {
        EXPECT_EQ(components.count(picture), 0u) << picture << " is also a component";
    }
}

// Counts both component slots of every row, 64 uses in all, and keeps the frames used more than
// once. The eight frames used three times and the eleven used twice account for 46 uses, which
// leaves 18 frames used once. Editing a component can thus move a frame into or out of the
// expected map.
TEST(ItemBank, ComponentFramesRepeatAcrossRowsAsListed) {
    std::map<std::string, int> uses;
    for (const ItemRecord& item : allItems()) {
        ++uses[item[ItemField::kFirstComponentFrame]];
        ++uses[item[ItemField::kSecondComponentFrame]];
    }
    std::map<std::string, int> repeated;
    for (const auto& [frame, count] : uses) {
        if (count > 1) repeated[frame] = count;
    }
    const std::map<std::string, int> expected = {
        {"1026.png", 3}, {"1057.png", 3}, {"3133.png", 3}, {"1058.png", 3}, {"1011.png", 3},
        {"1031.png", 3}, {"1037.png", 3}, {"3191.png", 3}, {"1038.png", 2}, {"3751.png", 2},
        {"2015.png", 2}, {"3086.png", 2}, {"3134.png", 2}, {"3211.png", 2}, {"3801.png", 2},
        {"3035.png", 2}, {"3044.png", 2}, {"3101.png", 2}, {"3082.png", 2},
    };
    EXPECT_EQ(repeated, expected);
}

// Wrong options of an item question are first components other than the two right ones; seven are needed.
TEST(ItemBank, FirstComponentsLeaveEnoughWrongOptionsForEveryRow) {
    std::set<std::string> firstComponents;
    for (const ItemRecord& item : allItems())
        firstComponents.insert(item[ItemField::kFirstComponentFrame]);
    EXPECT_EQ(firstComponents.size(), 24u);
    for (const ItemRecord& item : allItems()) {
        SCOPED_TRACE(item[ItemField::kName]);
        std::set<std::string> candidates = firstComponents;
        candidates.erase(item[ItemField::kFirstComponentFrame]);
        candidates.erase(item[ItemField::kSecondComponentFrame]);
        // Of the 24 first components at most two are removed, hence 22. A second component that is
        // nobody's first component is not in the set, and erasing it does nothing, so some rows
        // keep 23.
        EXPECT_GE(candidates.size(), 22u);
    }
}

// Two items with identical right answers are legitimate. Their names and pictures must differ,
// because nothing else tells the two questions apart.
TEST(ItemBank, Rows22And24ShareBothComponents) {
    const ItemRecord wooglet = QuizGraphic::getItemSet(22);
    const ItemRecord zhonya = QuizGraphic::getItemSet(24);
    EXPECT_NE(wooglet[ItemField::kName], zhonya[ItemField::kName]);
    EXPECT_NE(wooglet[ItemField::kPictureFrame], zhonya[ItemField::kPictureFrame]);
    for (const ItemRecord& item : {wooglet, zhonya}) {
        SCOPED_TRACE(item[ItemField::kName]);
        EXPECT_EQ(item[ItemField::kFirstComponentFrame], "1058.png");
        EXPECT_EQ(item[ItemField::kSecondComponentFrame], "3191.png");
    }
}

// Rows 1 and 32 are the ends of the table; rows 7 and 4 hold an apostrophe and a colon that the
// caption must keep.
TEST(ItemBank, EdgeRowsHoldTheirExactText) {
    const std::vector<std::pair<int, ItemRecord>> cases = {
        {1, {"Bloodthirster", "3072.png", "1053.png", "1038.png"}},
        {32, {"Duskblade of Draktharr", "3147.png", "3134.png", "1038.png"}},
        {7, {"Luden's Echo", "3285.png", "1058.png", "3113.png"}},
        {4, {"Enchantment: Warrior", "1400.png", "3706.png", "3133.png"}},
    };
    for (const auto& [index, expected] : cases) {
        SCOPED_TRACE("row " + std::to_string(index));
        EXPECT_EQ(QuizGraphic::getItemSet(index), expected);
    }
}

TEST(ItemBank, IndicesOutsideTheRowsYieldAnEmptyRecord) {
    // 0 and 33 sit directly outside rows 1 to 32, so they catch a bound that is off by one.
    for (int index : {INT_MIN, -1, 0, 33, INT_MAX}) {
        SCOPED_TRACE("index " + std::to_string(index));
        EXPECT_EQ(QuizGraphic::getItemSet(index), ItemRecord{});
    }
}

} // namespace
