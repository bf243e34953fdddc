// The item rows as data: name, picture and the two components that build into the item.
// Component frames repeat across rows (22 and 24 even share both), so callers compare frames, not rows.
#include "bank/item_bank.h"

#include <string_view>

namespace {

// One item as views of string literals, so the table needs no allocation; record() makes the
// owning copies. The order of the two components carries no rule across rows: Statikk Shiv holds
// 2015 then 3086, Rapid Firecannon the same pair reversed.
struct ItemRow {
    std::string_view name;
    std::string_view pictureFrame;
    std::string_view firstComponentFrame;
    std::string_view secondComponentFrame;
};

// Both bounds are playable, so the count is 32 - 1 + 1 = 32. Too many rows fail to compile, while
// too few leave blank items at the end that record() would hand out as if they were real.
constexpr int kRowCount = ItemBank::kLastIndex - ItemBank::kFirstIndex + 1;

// Row i of this array is index i + kFirstIndex.
constexpr std::array<ItemRow, kRowCount> kItems = {{
    {"Bloodthirster", "3072.png", "1053.png", "1038.png"},
    {"Rod of Ages", "3027.png", "3010.png", "1026.png"},
    {"Abyssal Scepter", "3001.png", "1026.png", "1057.png"},
    {"Enchantment: Warrior", "1400.png", "3706.png", "3133.png"},
    {"Enchantment: Devourer", "1415.png", "3715.png", "1043.png"},
    {"Enchantment: Cinderhulk", "1409.png", "3711.png", "3751.png"},
    {"Luden's Echo", "3285.png", "1058.png", "3113.png"},
    {"Dead Man's Plate", "3742.png", "1011.png", "1031.png"},
    {"Guardian Angel", "3026.png", "1031.png", "1057.png"},
    {"Statikk Shiv", "3087.png", "2015.png", "3086.png"},
    {"Guinsoo's Rageblade", "3124.png", "1026.png", "1037.png"},
    {"Manamune", "3004.png", "3070.png", "1037.png"},
    {"Youmuu's Ghostblade", "3142.png", "3133.png", "3134.png"},
    {"Spirit Visage", "3065.png", "3211.png", "3067.png"},
    {"Banshee's Veil", "3102.png", "3211.png", "3801.png"},
    {"Lord Dominik's Regards", "3036.png", "3035.png", "3034.png"},
    {"Entropy", "3184.png", "3044.png", "1037.png"},
    {"Mortal Reminder", "3033.png", "3035.png", "3123.png"},
    {"Overlord's Bloodmail", "3084.png", "1011.png", "3801.png"},
    {"Nashor's Tooth", "3115.png", "3101.png", "3108.png"},
    {"Rapid Firecannon", "3094.png", "3086.png", "2015.png"},
    {"Wooglet's Witchcap", "3090.png", "1058.png", "3191.png"},
    {"Sterak's Gage", "3053.png", "3052.png", "1028.png"},
    {"Zhonya's Hourglass", "3157.png", "1058.png", "3191.png"},
    {"Sunfire Cape", "3068.png", "3751.png", "1031.png"},
    {"Frozen Heart", "3110.png", "3082.png", "3024.png"},
    {"The Black Cleaver", "3071.png", "3044.png", "3133.png"},
    {"Randuin's Oman", "3143.png", "3082.png", "1011.png"},
    {"Moonflair Spellblade", "3170.png", "3191.png", "1057.png"},
    {"Dervish Blade", "3137.png", "3140.png", "3101.png"},
    {"Eye of the Equinox", "2303.png", "2049.png", "3097.png"},
    {"Duskblade of Draktharr", "3147.png", "3134.png", "1038.png"},
}};

} // namespace

// Builds a fresh record on each call, so the caller may keep or change it without touching the
// table.
ItemRecord ItemBank::record(int index) {
    // Index 0 is refused as well, since rows count from 1; without this check it would become
    // offset -1 and wrap to a huge value in the cast below.
    if (index < kFirstIndex || index > kLastIndex) return ItemRecord{};
    // Index 1 reads offset 0, Bloodthirster, and index 32 reads offset 31, Duskblade of Draktharr.
    const ItemRow& row = kItems[static_cast<std::size_t>(index - kFirstIndex)];
    // Fields are copied in the order ItemField names them, so a change to either must be made in
    // both. Unlike champion frames, each picture name is stored whole and nothing is derived from
    // the item's name.
    return ItemRecord{std::string(row.name), std::string(row.pictureFrame), std::string(row.firstComponentFrame),
                      std::string(row.secondComponentFrame)};
}
