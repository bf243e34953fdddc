// The catalogue of the placeholder pack: every frame the game names, which sheet it goes to, its
// size, its look and the words drawn on it. Owns no state; the bank's frames come from the bank.
#pragma once

#include "bank/bank_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace placeholder {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// The two sheets the game loads; the bank's pictures go to Main, the screens' pictures to Misc.
enum class Sheet { Main, Misc };
const char* sheetName(Sheet sheet);

// How a picture is drawn; each look has its own layout of shapes and words.
enum class Look {
    Portrait,    // champion portrait: the name large
    AbilityIcon, // the champion's name over a disc with the key
    ItemPicture, // the item's number and name
    Component,   // a component's number
    Button,      // a rounded button with its word
    Banner,      // a full-width band, no words (labels are drawn over it)
    Panel,       // a large rounded panel behind other nodes, no words
    Plate,       // a small panel behind a label, no words
    Slot,        // an empty answer slot
    Hint,        // the hint button with a disc for its count
    BarBorder,   // the level bar's frame
    BarFill,     // the level bar's filling
    Badge,       // a rank badge: a disc with the tier
    OfferBar,    // a reward or promotion bar: words on the left, its button sits on the right
    TextCard,    // the introduction's explanation
};

struct FrameSpec {
    std::string name;
    Sheet sheet = Sheet::Misc;
    Look look = Look::Button;
    int width = 0;
    int height = 0;
    Rgb fill;
    Rgb accent;         // second colour: the key disc of an ability icon, the rim of a badge
    std::string title;  // the main words
    std::string detail; // smaller words under them; '\n' breaks lines
};

// Every frame of the pack, each name once, bank frames first in the bank's own order: the
// built-in tables', or those of the bank given.
std::vector<FrameSpec> placeholderCatalogue();
std::vector<FrameSpec> placeholderCatalogue(const BankTables& bank);
// The names of the screens' pictures (the frames of the Misc sheet), which every pack must hold.
std::vector<std::string> interfaceFrameNames();

} // namespace placeholder
