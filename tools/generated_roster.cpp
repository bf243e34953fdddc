// The made-up roster: numbered frames, words cycled from short lists, and long texts cut to the
// bank's longest at a word boundary.
#include "tools/generated_roster.h"

#include <array>
#include <string>
#include <string_view>

namespace placeholder {

namespace {

constexpr std::array<std::string_view, 5> kKeys = {"passive", "q", "w", "e", "r"};
constexpr std::array<std::string_view, 8> kWords = {"Storm",   "Ember",  "Frost", "Shadow",
                                                    "Thunder", "Willow", "Iron",  "Glass"};

std::string numbered(char prefix, std::size_t number) {
    std::string digits = std::to_string(number);
    while (digits.size() < 4)
        digits.insert(digits.begin(), '0');
    return std::string(1, prefix) + digits;
}

// Words added until the next would pass the longest a bank takes; then exactly that long.
std::string longest(const std::string& start) {
    std::string text = start;
    for (std::size_t word = 0; text.size() < BankFile::kMaxTextCharacters; ++word)
        text += " " + std::string(kWords[word % kWords.size()]);
    return text.substr(0, BankFile::kMaxTextCharacters);
}

std::string text(const std::string& base, std::size_t number) { return number % 13 == 0 ? longest(base) : base; }

} // namespace

BankTables generatedRoster(std::size_t champions, std::size_t items) {
    BankTables tables;
    tables.champions.reserve(champions);
    for (std::size_t number = 1; number <= champions; ++number) {
        const std::string frame = numbered('C', number);
        const std::string word(kWords[number % kWords.size()]);
        ChampionRecord champion;
        champion[ChampionField::kName] = text(word + "caller " + std::to_string(number), number);
        champion[ChampionField::kPortraitFrame] = frame + ".png";
        champion[ChampionField::kPassiveFrame] = frame + "_P.png";
        champion[ChampionField::kQFrame] = frame + "Q.png";
        champion[ChampionField::kWFrame] = frame + "W.png";
        champion[ChampionField::kEFrame] = frame + "E.png";
        champion[ChampionField::kRFrame] = frame + "R.png";
        champion[ChampionField::kFeaturedAbility] = text(word + " Strike " + std::to_string(number), number + 6);
        champion[ChampionField::kFeaturedKey] = std::string(kKeys[number % kKeys.size()]);
        tables.champions.push_back(std::move(champion));
    }
    // Components come from a pool a little over a fifth of the items (at least the nine first
    // components every bank needs), so that they repeat across rows as real recipes do.
    const std::size_t pool = items / 5 + 11;
    tables.items.reserve(items);
    for (std::size_t number = 1; number <= items; ++number) {
        const std::size_t first = number % pool + 1;
        std::size_t second = (number * 7 + 3) % pool + 1;
        if (second == first) second = first % pool + 1;
        ItemRecord item;
        item[ItemField::kName] =
            text(std::string(kWords[number % kWords.size()]) + " Relic " + std::to_string(number), number + 3);
        item[ItemField::kPictureFrame] = numbered('I', number) + ".png";
        item[ItemField::kFirstComponentFrame] = numbered('K', first) + ".png";
        item[ItemField::kSecondComponentFrame] = numbered('K', second) + ".png";
        tables.items.push_back(std::move(item));
    }
    return tables;
}

} // namespace placeholder
