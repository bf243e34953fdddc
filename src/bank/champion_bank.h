// The compiled-in table of the 40 champions that ability and champion questions ask about.
// Owns no state: every lookup builds a new record from the table and the frame naming rule.
#pragma once

#include <array>
#include <cstddef>
#include <string>

// Nine strings in a fixed order; callers read them by position (see ChampionField).
using ChampionRecord = std::array<std::string, 9>;

// Positions of the fields of a ChampionRecord.
struct ChampionField {
    static constexpr std::size_t kName = 0;
    static constexpr std::size_t kPortraitFrame = 1;
    static constexpr std::size_t kPassiveFrame = 2;
    static constexpr std::size_t kQFrame = 3;
    static constexpr std::size_t kWFrame = 4;
    static constexpr std::size_t kEFrame = 5;
    static constexpr std::size_t kRFrame = 6;
    static constexpr std::size_t kFeaturedAbility = 7;
    // One of "passive", "q", "w", "e", "r": which icon shows the featured ability.
    static constexpr std::size_t kFeaturedKey = 8;
};

class ChampionBank {
public:
    // The playable rows; indices outside this range hold no champion.
    static constexpr int kFirstIndex = 2;
    static constexpr int kLastIndex = 41;

    // The row at the given index, or a record of empty strings outside the playable rows.
    static ChampionRecord record(int index);
};
