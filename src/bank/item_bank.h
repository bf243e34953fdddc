// The compiled-in table of the 32 items that item questions ask about.
// Owns no state: every lookup copies a row of the table into a new record.
#pragma once

#include <array>
#include <cstddef>
#include <string>

// Four strings in a fixed order; callers read them by position (see ItemField).
using ItemRecord = std::array<std::string, 4>;

// Positions of the fields of an ItemRecord.
struct ItemField {
    static constexpr std::size_t kName = 0;
    static constexpr std::size_t kPictureFrame = 1;
    static constexpr std::size_t kFirstComponentFrame = 2;
    static constexpr std::size_t kSecondComponentFrame = 3;
};

class ItemBank {
public:
    // The rows; indices outside this range hold no item.
    static constexpr int kFirstIndex = 1;
    static constexpr int kLastIndex = 32;

    // The row at the given index, or a record of empty strings outside the rows.
    static ItemRecord record(int index);
};
