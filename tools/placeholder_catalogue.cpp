// The frames of the placeholder pack: the bank's pictures read from the bank's own tables, the
// screens' pictures from one table here, each with the size that makes its screen look right.
#include "tools/placeholder_catalogue.h"

#include <array>
#include <set>
#include <string_view>

namespace placeholder {

const char* sheetName(Sheet sheet) { return sheet == Sheet::Main ? "Main" : "Misc"; }

namespace {

// --- Section: sizes ---
//
// Every picture is drawn for a 1536 x 2048 portrait screen (content scale factor 1, so one picture
// pixel is one screen pixel). The screens place pictures by their bounding boxes; these sizes are
// what makes each screen read well. "y" is measured from the bottom of the screen.
//
// | frames                         | size      | why                                                       |
// |--------------------------------|-----------|-----------------------------------------------------------|
// | champion portraits             | 120 x 120 | an ability question's option at scale 1: a 120 px button. |
// |                                |           | A champion question shows it at 1.5 (180 px) centred at   |
// |                                |           | y 1689.6; its slot bracket hangs 1.5 h below the centre   |
// |                                |           | and its stem rises 100 px, to 10 px behind the picture.   |
// | ability icons                  |  64 x  64 | the question picture at 2.8125 is 180 px, as large as the |
// |                                |           | portrait; an option at 1.875 is 120 px, as large as a     |
// |                                |           | portrait option, so every grid is the same.               |
// | item pictures, components      |  64 x  64 | as ability icons; the item bracket (2.8125 h below the    |
// |                                |           | centre) also meets the picture 10 px behind its edge.     |
// | QuestionsBG                    | 800 x 800 | centred at y 546.1: spans 146..946, clear of the answer   |
// |                                |           | slots (lowest edge 1269.6) and of a bottom banner strip.  |
// |                                |           | 120 px buttons 0.8 b inside it stand 304 px apart: 184 px |
// |                                |           | between buttons, 36 px of rim, all nine inside.           |
// | littleBox                      | 140 x 140 | slots of a champion question are 250 px apart at least,   |
// |                                |           | leaving 110 px between them; a little wider than an       |
// |                                |           | option, so a placed answer scaled to it stays recognisable|
// | hint                           | 260 x 120 | hangs 25 px under the top bar at the right edge (x 1251 to|
// |                                |           | 1511, y 1758..1878), clear of the centred caption; its    |
// |                                |           | count label is centred 60 px from its right edge, so a    |
// |                                |           | white disc sits there for the black figure.               |
// | MainTop                        | 1536x 400 | in a run its top 255 px are above the screen; the 145 px  |
// |                                |           | shown (1903..2048) hold the 60 px score, lives and row    |
// |                                |           | labels (about 1953..2023). The menu shows all of it: level|
// |                                |           | bar and LP at the top left, the badge (270 px) at the top |
// |                                |           | centre, high score and best row on its lower edge (1658). |
// | MainBot                        | 1536x 260 | the menu buttons stand 38 px up and are 150 px high: the  |
// |                                |           | band ends 72 px above them.                               |
// | Share, free_stuff, scores,     | 300 x 150 | centres 384 px apart (W/8, 3W/8, ...): 84 px between      |
// | more_games, back               |           | buttons; large enough for the words at 40 px.             |
// | TAPtext                        | 900 x 300 | centred and turned up to 30 degrees it covers at most     |
// |                                |           | 929 x 710 (y 669..1379), between the two banners.         |
// | LevelBarBorder                 | 560 x  90 | 10 px from the menu's top left it ends at x 570, before   |
// |                                |           | the badge (633); the game-over badge stands 1.75 border   |
// |                                |           | widths to the right of it.                                |
// | LevelBarProgress               | 540 x  70 | 10 px inside the border; holds the 50 px level label.     |
// | rank badges                    | 180 x 180 | shown at 1.5 (270 px): in the menu from the top edge to   |
// |                                |           | 1778, clear of the high-score labels (1658..1752).        |
// | gameOverBox                    | 1200x1100 | centred: 168..1368 x 474..1574. Holds the home and retry  |
// |                                |           | buttons, the two plates above them, the level bar at its  |
// |                                |           | top left and the badge (ending at x 1168). Its 0.75-high  |
// |                                |           | copy (825 px) in the introduction holds the text card and |
// |                                |           | the start button.                                         |
// | gameOverText                   | 800 x 160 | 40 px above the box: 1614..1774, below the top bar (1903).|
// | home, retry                    | 300 x 150 | the box's bottom corners, 20 px up.                       |
// | gameOverBoxEB                  | 1000x 140 | the lower plate at home.y + 2 home.h (794), the upper one |
// |                                |           | 1.5 plates higher (1004): 70 px between them, 80 px above |
// |                                |           | the buttons; a 60 px label fits with 20 px margins.       |
// | DocText                        | 1100x 560 | 25 px under the introduction box's top (1411..851).       |
// | LetsStartButton                | 400 x 160 | 25 px above that box's bottom (636..796): 55 px below the |
// |                                |           | text card.                                                |
// | get2lives, get2xscore          | 1300x 240 | rows at 5/7 and 4/7 of the height (1463, 1170): 53 px     |
// |                                |           | between bars, top 1583 under the top banner; words in the |
// |                                |           | left 900 px, the watch button 30 px from the right end.   |
// | watchAd                        | 320 x 160 | 40 px inside its bar above and below.                     |
// | BriskoBar, FennickBar          | 1300x 260 | rows at 3.5/6 and 2.5/6 of the height (1195, 853).        |
// | installBrisko, installFennick  | 320 x 160 | as the watch button.                                      |

constexpr int kPortraitSide = 120;
constexpr int kIconSide = 64;

// Colours: one per kind of picture, so that a screen reads at a glance.
constexpr Rgb kPortraitFill{44, 92, 168};
constexpr Rgb kAbilityFill{92, 52, 130};
constexpr Rgb kItemFill{196, 146, 40};
constexpr Rgb kComponentFill{28, 128, 124};
constexpr Rgb kButtonFill{226, 112, 36};
constexpr Rgb kActionFill{46, 150, 70};
constexpr Rgb kBannerFill{24, 34, 72};
constexpr Rgb kDarkPanelFill{40, 48, 80};
constexpr Rgb kPlateFill{70, 82, 124};
constexpr Rgb kOfferFill{52, 62, 100};
constexpr Rgb kPromoFill{112, 72, 40};

// The five keys of a champion row, fields 2 to 6, with their disc colours.
struct AbilityKey {
    std::size_t field;
    std::string_view word;
    Rgb disc;
};
constexpr std::array<AbilityKey, 5> kAbilityKeys = {{
    {ChampionField::kPassiveFrame, "passive", {96, 96, 112}},
    {ChampionField::kQFrame, "Q", {200, 56, 56}},
    {ChampionField::kWFrame, "W", {40, 140, 64}},
    {ChampionField::kEFrame, "E", {40, 104, 200}},
    {ChampionField::kRFrame, "R", {214, 120, 20}},
}};

struct InterfaceRow {
    std::string_view name;
    Look look;
    int width;
    int height;
    Rgb fill;
    Rgb accent;
    std::string_view title;
    std::string_view detail;
};

constexpr Rgb kNoAccent{0, 0, 0};

// Broken where a reader pauses, each line short enough that the card's size never breaks it again.
constexpr std::string_view kHowToPlay = "Ability question: tap the champion\n"
                                        "the ability belongs to.\n"
                                        "Champion question: tap its passive,\n"
                                        "Q, W, E and R, in that order.\n"
                                        "Item question: tap the two items\n"
                                        "that build into it.\n"
                                        "Answer fast for a speed bonus;\n"
                                        "a wrong tap costs a life.\n"
                                        "You start with five hints.";

// The screens' pictures; the sizes are explained in the table above.
constexpr auto kInterface = std::to_array<InterfaceRow>({
    {"hint.png", Look::Hint, 260, 120, {240, 196, 40}, {255, 255, 255}, "Hint", ""},
    {"QuestionsBG.png", Look::Panel, 800, 800, {236, 228, 206}, {170, 150, 110}, "", ""},
    {"littleBox.png", Look::Slot, 140, 140, {250, 250, 250}, {60, 60, 60}, "?", ""},
    {"MainTop.png", Look::Banner, 1536, 400, kBannerFill, {70, 90, 150}, "", ""},
    {"MainBot.png", Look::Banner, 1536, 260, kBannerFill, {70, 90, 150}, "", ""},
    {"TAPtext.png", Look::Button, 900, 300, {200, 50, 120}, kNoAccent, "TAP TO PLAY", ""},
    {"Share.png", Look::Button, 300, 150, kButtonFill, kNoAccent, "Share", ""},
    {"free_stuff.png", Look::Button, 300, 150, kButtonFill, kNoAccent, "Free Stuff", ""},
    {"scores.png", Look::Button, 300, 150, kButtonFill, kNoAccent, "Scores", ""},
    {"more_games.png", Look::Button, 300, 150, kButtonFill, kNoAccent, "More Games", ""},
    {"back.png", Look::Button, 300, 150, kButtonFill, kNoAccent, "Back", ""},
    {"LevelBarBorder.png", Look::BarBorder, 560, 90, {20, 20, 30}, {70, 70, 84}, "", ""},
    {"LevelBarProgress.png", Look::BarFill, 540, 70, {52, 176, 84}, {120, 220, 140}, "", ""},
    {"UnrankedBadge.png", Look::Badge, 180, 180, {128, 128, 128}, {72, 72, 72}, "Unranked", ""},
    {"BronzeBadge.png", Look::Badge, 180, 180, {176, 112, 60}, {110, 64, 30}, "Bronze", ""},
    {"SilverBage.png", Look::Badge, 180, 180, {184, 190, 200}, {110, 116, 126}, "Silver", ""},
    {"GoldBadge.png", Look::Badge, 180, 180, {226, 184, 40}, {150, 114, 10}, "Gold", ""},
    {"PlatinumBadge.png", Look::Badge, 180, 180, {60, 170, 160}, {24, 100, 94}, "Platinum", ""},
    {"DiamondBadge.png", Look::Badge, 180, 180, {90, 130, 230}, {40, 70, 160}, "Diamond", ""},
    {"MasterBadge.png", Look::Badge, 180, 180, {150, 70, 190}, {90, 30, 120}, "Master", ""},
    {"ChallengerBadge.png", Look::Badge, 180, 180, {40, 110, 200}, {230, 190, 60}, "Challenger", ""},
    {"gameOverBox.png", Look::Panel, 1200, 1100, kDarkPanelFill, {110, 124, 170}, "", ""},
    {"gameOverText.png", Look::Button, 800, 160, {196, 40, 40}, kNoAccent, "GAME OVER", ""},
    {"gameOverBoxEB.png", Look::Plate, 1000, 140, kPlateFill, {120, 134, 180}, "", ""},
    {"home.png", Look::Button, 300, 150, kButtonFill, kNoAccent, "Home", ""},
    {"retry.png", Look::Button, 300, 150, kButtonFill, kNoAccent, "Retry", ""},
    {"DocText.png", Look::TextCard, 1100, 560, {250, 246, 235}, {170, 150, 110}, "How to play", kHowToPlay},
    {"LetsStartButton.png", Look::Button, 400, 160, kActionFill, kNoAccent, "Let's Start", ""},
    {"get2lives.png", Look::OfferBar, 1300, 240, kOfferFill, {110, 124, 170}, "Get 2 extra lives", "for your next run"},
    {"get2xscore.png", Look::OfferBar, 1300, 240, kOfferFill, {110, 124, 170}, "Get 2x score", "for your next run"},
    {"watchAd.png", Look::Button, 320, 160, kActionFill, kNoAccent, "Watch Ad", ""},
    {"BriskoBar.png", Look::OfferBar, 1300, 260, kPromoFill, {170, 120, 80}, "Brisko", "another game by us"},
    {"FennickBar.png", Look::OfferBar, 1300, 260, kPromoFill, {170, 120, 80}, "Fennick", "another game by us"},
    {"installBrisko.png", Look::Button, 320, 160, kActionFill, kNoAccent, "Install", "Brisko"},
    {"installFennick.png", Look::Button, 320, 160, kActionFill, kNoAccent, "Install", "Fennick"},
});

std::string numberOf(const std::string& frame) {
    const std::size_t dot = frame.rfind('.');
    return dot == std::string::npos ? frame : frame.substr(0, dot);
}

// A name or caption short enough to be drawn readably on a small picture: built-in names all are;
// a longer one keeps its start.
std::string drawable(const std::string& text) {
    constexpr std::size_t kLongest = 24;
    if (text.size() <= kLongest) return text;
    std::size_t cut = kLongest - 3;
    // Never inside a character of several bytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "...";
}

// Adds a frame unless a frame of that name is already listed; the first description wins, so an
// item picture that is also another item's component keeps its name.
void add(std::vector<FrameSpec>& frames, std::set<std::string>& names, FrameSpec description) {
    if (!names.insert(description.name).second) return;
    frames.push_back(std::move(description));
}

} // namespace

std::vector<FrameSpec> placeholderCatalogue() { return placeholderCatalogue(BankFile::builtInTables()); }

std::vector<std::string> interfaceFrameNames() {
    std::vector<std::string> names;
    for (const InterfaceRow& row : kInterface)
        names.emplace_back(row.name);
    return names;
}

std::vector<FrameSpec> placeholderCatalogue(const BankTables& bank) {
    std::vector<FrameSpec> frames;
    std::set<std::string> names;

    for (const ChampionRecord& champion : bank.champions) {
        const std::string name = drawable(champion[ChampionField::kName]);
        add(frames, names,
            {champion[ChampionField::kPortraitFrame], Sheet::Main, Look::Portrait, kPortraitSide, kPortraitSide,
             kPortraitFill, kNoAccent, name, "champion"});
        for (const AbilityKey& key : kAbilityKeys) {
            add(frames, names,
                {champion[key.field], Sheet::Main, Look::AbilityIcon, kIconSide, kIconSide, kAbilityFill, key.disc,
                 name, std::string(key.word)});
        }
    }
    // Pictures before components, so that a frame used both ways shows the item's name.
    for (const ItemRecord& item : bank.items) {
        const std::string& picture = item[ItemField::kPictureFrame];
        add(frames, names,
            {picture, Sheet::Main, Look::ItemPicture, kIconSide, kIconSide, kItemFill, kNoAccent, numberOf(picture),
             drawable(item[ItemField::kName])});
    }
    for (const ItemRecord& item : bank.items) {
        for (std::size_t field : {ItemField::kFirstComponentFrame, ItemField::kSecondComponentFrame}) {
            add(frames, names,
                {item[field], Sheet::Main, Look::Component, kIconSide, kIconSide, kComponentFill, kNoAccent,
                 numberOf(item[field]), "component"});
        }
    }

    for (const InterfaceRow& row : kInterface) {
        add(frames, names,
            {std::string(row.name), Sheet::Misc, row.look, row.width, row.height, row.fill, row.accent,
             std::string(row.title), std::string(row.detail)});
    }
    return frames;
}

} // namespace placeholder
