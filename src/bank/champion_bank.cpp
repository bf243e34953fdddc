// The champion rows as data: name, featured ability and key, and only those frames that break
// the naming rule; every other frame is derived from the name when a record is built.
#include "bank/champion_bank.h"

#include <string_view>

namespace {

// Frames that do not follow the naming rule; an empty field means the rule gives the frame.
struct Departures {
    // Designated initialisers in the rows must follow this declaration order, passive, q, w, e, r,
    // so moving a field here breaks rows that name several. A row writes only the frames that
    // depart and leaves the rest empty.
    std::string_view passive = {};
    std::string_view q = {};
    std::string_view w = {};
    std::string_view e = {};
    std::string_view r = {};
};

// One champion as views of string literals, which live as long as the program, so the table can be
// constexpr and owns no text. The name does double duty: it is returned as the champion's name and
// is also the stem of each derived frame, so changing its spelling or case changes those file
// names too.
struct ChampionRow {
    std::string_view name;
    std::string_view featuredAbility;
    std::string_view featuredKey;
    Departures departures;
};

// Both ends are included, hence the + 1: 41 - 2 + 1 = 40. A row beyond that count fails to
// compile, but a missing one would compile and leave the last index with empty views, so change
// the bounds in the header together with the rows.
constexpr int kRowCount = ChampionBank::kLastIndex - ChampionBank::kFirstIndex + 1;

// Row i of this array is index i + kFirstIndex.
constexpr std::array<ChampionRow, kRowCount> kChampions = {{
    {"Aatrox", "Blood Well", "passive", {}},
    {"RekSai", "Unburrow", "r", {}},
    {"Bard", "Caretaker's Shrine", "w", {}},
    {"Braum", "Winter's Bite", "q", {.r = "BraumRWrapper.png"}},
    {"Ekko", "Z-Drive Resonance", "passive", {.passive = "Ekko_P.png"}},
    {"Evelynn", "Ravage", "e", {.passive = "Evelynn_ShadowWalk.png"}},
    {"Elise",
     "Cocoon",
     "e",
     {.passive = "ElisePassive.png", .q = "EliseHumanQ.png", .w = "EliseHumanW.png", .e = "EliseHumanE.png"}},
    {"Fiora", "Grand Challenge", "r", {.passive = "Fiora_P.png"}},
    {"Garen", "Demacian Justice", "r", {}},
    {"Gnar", "Hop", "e", {}},
    {"Gragas", "Barrel Roll", "passive", {.passive = "GragasPassiveHeal.png"}},
    {"Heimerdinger", "UPGRADE!!!", "r", {}},
    {"Illaoi", "Harsh Lesson", "w", {.passive = "Illaoi_P.png"}},
    {"Jinx", "Flame Chompers!", "e", {}},
    {"Khazix", "Void Spike", "w", {.passive = "Khazix_P.png"}},
    {"Kindred", "Mark of the Kindred", "passive", {.e = "KindredEWrapper.png"}},
    {"Lissandra", "Ice Shard", "q", {}},
    {"Lucian", "The Culling", "r", {}},
    {"Lulu", "Glitterlance", "q", {.passive = "Lulu_PixFaerieCompanion.png"}},
    {"Nami", "Aqua Prison", "q", {.passive = "NamiPassive.png"}},
    {"Nasus", "Wither", "w", {}},
    {"Quinn", "Vault", "e", {}},
    {"Pantheon", "Heartseeker Strike", "e", {.passive = "Pantheon_AOZ.png", .r = "PantheonRJump.png"}},
    {"Rengar", "Bola Strike", "e", {}},
    {"Ryze", "Arcane Mastery", "passive", {.passive = "Ryze_P.png"}},
    {"Sion", "Soul Furnace", "w", {.passive = "Sion_Passive1.png"}},
    {"Sivir", "Spell Shield", "e", {}},
    {"Sona", "Hymn of Valor", "q", {.passive = "Sona_Passive_Charged.png"}},
    {"Soraka", "Salvation", "passive", {}},
    {"Syndra", "Scatter the Weak", "e", {.passive = "SyndraPassive.png"}},
    {"TahmKench", "An Acquired Taste", "passive", {.passive = "TahmKench_P.png", .r = "TahmKenchNewR.png"}},
    {"Thresh", "Dark Passage", "w", {.r = "ThreshRPenta.png"}},
    {"Tristana", "Buster Shot", "r", {}},
    {"Varus", "Blighted Quiver", "w", {.passive = "VarusPassive.png"}},
    {"Velkoz", "Organic Deconstruction", "passive", {}},
    {"Vi", "Denting Blows", "w", {.passive = "ViPassive.png"}},
    {"Volibear", "Thunder Claws", "r", {.passive = "VolibearPassive.png"}},
    {"Zed", "Death Mark", "r", {.passive = "shadowninja_P.png"}},
    {"Jhin", "Captive Audience", "e", {.passive = "Jhin_P.png"}},
    {"Nautilus",
     "Dredge Line",
     "q",
     {.passive = "Nautilus_StaggeringBlow.png",
      .q = "NautilusAnchorDrag.png",
      .w = "NautilusPiercingGaze.png",
      .e = "NautilusSplashZone.png",
      .r = "NautilusGrandLine.png"}},
}};

// The stored departure when there is one, else the champion's name followed by the rule's suffix.
std::string frame(std::string_view departure, std::string_view name, std::string_view suffix) {
    // An empty departure can't mean "no picture": it always falls through to the rule. With Braum,
    // r gives "BraumRWrapper.png" as stored, while the empty q becomes "Braum" + "Q.png" =
    // "BraumQ.png".
    if (!departure.empty()) return std::string(departure);
    std::string result(name);
    result += suffix;
    return result;
}

} // namespace

ChampionRecord ChampionBank::record(int index) {
    // The check has to come before the subtraction below: index 1 would give -1, which the cast to
    // size_t turns into a huge offset past the table.
    if (index < kFirstIndex || index > kLastIndex) return ChampionRecord{};
    // Index 2 reads offset 0, Aatrox, and index 41 reads offset 39, Nautilus. Inserting a row
    // anywhere but at the end shifts the index of each champion after it.
    const ChampionRow& row = kChampions[static_cast<std::size_t>(index - kFirstIndex)];
    const Departures& departures = row.departures;
    // The order here must match the positions in ChampionField; all nine are strings, so a swap
    // would compile and go unnoticed. The portrait passes an empty departure because no row can
    // override it: it is the name plus ".png".
    return ChampionRecord{
        std::string(row.name),
        frame({}, row.name, ".png"),
        frame(departures.passive, row.name, "_Passive.png"),
        frame(departures.q, row.name, "Q.png"),
        frame(departures.w, row.name, "W.png"),
        frame(departures.e, row.name, "E.png"),
        frame(departures.r, row.name, "R.png"),
        std::string(row.featuredAbility),
        std::string(row.featuredKey),
    };
}
