// Tests of reading a pack's bank.json: what an honest bank holds reads back as itself, and every
// broken bank is refused with one line naming the file, the row and the field.
#include "bank/bank_file.h"

#include "tools/generated_roster.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The smallest bank the checks take: nine champions, nine items with nine distinct first components.
BankTables smallest() { return placeholder::generatedRoster(BankFile::kMinChampions, 9); }

// Applies one change to a fresh smallest bank and encodes the result. The cases rely on encode
// writing the tables as they stand, faults included, so that parse is what refuses them. With a
// change that does nothing, it gives a valid text to edit by hand.
std::string encodedWith(const std::function<void(BankTables&)>& change) {
    BankTables tables = smallest();
    change(tables);
    return BankFile::encode(tables);
}

// Parses a text that must be refused and returns the reason given, which must also be a single
// line. The checks are EXPECTs because an ASSERT can't be used in a function that returns a value;
// the caller still gets the text to compare.
std::string refusal(const std::string& text) {
    std::string problem;
    const std::optional<BankTables> tables = BankFile::parse(text, "pack/bank.json", problem);
    EXPECT_FALSE(tables) << "read a bank that should have been refused";
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    return problem;
}

TEST(BankFile, HonestBanksOfEverySizeReadBackAsThemselves) {
    // From the fewest rows the checks take to kMaxRows in both lists, so both ends of the
    // permitted range are read.
    const std::vector<BankTables> banks = {smallest(), BankFile::builtInTables(),
                                           placeholder::generatedRoster(170, 250),
                                           placeholder::generatedRoster(BankFile::kMaxRows, BankFile::kMaxRows)};
    for (const BankTables& bank : banks) {
        // Names the bank by its sizes in a failure, since the loop runs the same checks on all of
        // them.
        SCOPED_TRACE(std::to_string(bank.champions.size()) + " champions, " + std::to_string(bank.items.size()) +
                     " items");
        std::string problem;
        const std::optional<BankTables> back = BankFile::parse(BankFile::encode(bank), "bank.json", problem);
        // Must be an ASSERT: the next line dereferences the optional.
        ASSERT_TRUE(back) << problem;
        EXPECT_EQ(*back, bank);
    }
    // The longest names and captions a bank takes are there, and are read.
    const BankTables roster = placeholder::generatedRoster(170, 250);
    // Proves that the 170 by 250 bank read above does hold a text of exactly the longest length.
    // If the generator came to make shorter ones, this would fail instead of the round trip
    // quietly testing less.
    std::size_t longest = 0;
    for (const ChampionRecord& champion : roster.champions)
        longest = std::max(longest, champion[ChampionField::kFeaturedAbility].size());
    EXPECT_EQ(longest, BankFile::kMaxTextCharacters);
}

TEST(BankFile, KeysOfAnyOrderAndNonAsciiTextAreAnHonestBank) {
    std::string text = BankFile::encode(smallest());
    // Fields in another order, a name with letters beyond ASCII (100 of them, 200 bytes).
    const std::string from = "{\"name\": \"Embercaller 1\", \"portrait\": \"C0001.png\"";
    // The search text must match encode's output to the letter, key order and spaces included. If
    // that format changes, the ASSERT below stops the test before replace is given a position that
    // doesn't exist.
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    std::string accented;
    for (int i = 0; i < 100; ++i)
        accented += "\xc3\xa9";
    // Puts the portrait before the name, the reverse of encode's order. The name is 100 characters
    // but 200 bytes, so reading it shows that the limit of 100 counts characters.
    text.replace(at, from.size(), "{\"portrait\": \"C0001.png\", \"name\": \"" + accented + "\"");
    std::string problem;
    const std::optional<BankTables> tables = BankFile::parse(text, "bank.json", problem);
    ASSERT_TRUE(tables) << problem;
    EXPECT_EQ(tables->champions[0][ChampionField::kName], accented);
}

// Each case pairs a faulty text with the start of the line it must be refused with. A new check in
// the parser needs a case here, and a change in the order of the checks can change which message a
// text with two faults gets.
TEST(BankFile, EveryBrokenBankIsRefusedNamingTheFileTheRowAndTheField) {
    struct Case {
        std::string what;
        std::string text;
        std::string line;
    };
    const std::string file = "'pack/bank.json': ";
    // Rows in messages count from 1, so index 4 in a change is row 5 in its line. Some texts have
    // two faults and so fix the order of checks: the number in 'name' is reported although there
    // is no 'items' list, and also where the text is cut short. The line break in a section's name
    // comes out as '?', which keeps the message to one line. Missing and unknown fields are made
    // by editing encoded text, as the tables have no way to express them.
    const std::vector<Case> cases = {
        {"not JSON", "{\"champions\": [", file + "line 1: not JSON"},
        {"not JSON, later line", "{\n\"champions\": [\n}", file + "line 3: not JSON"},
        {"a number", "{\"champions\": [{\"name\": 5}]}", file + "'champions' row 1, field 'name': a number"},
        {"too deep", std::string(20, '[') + std::string(20, ']'), file + "nested deeper than a bank is"},
        {"a string too long", "{\"champions\": [{\"name\": \"" + std::string(500, 'x') + "\"}]}",
         file + "'champions' row 1, field 'name': a text of 500 bytes"},
        {"a key given twice", "{\"champions\": [{\"name\": \"a\", \"name\": \"b\"}]}",
         file + "'champions' row 1, field 'name': 'name' given twice"},
        {"not an object", "[]", file + "not a JSON object"},
        {"a section named with a line break, cut short", "{\"cham\\npions\": [{\"name\": 2",
         file + "'cham?pions' row 1, field 'name': a number"},
        {"an unknown section", encodedWith([](BankTables&) {}).insert(1, "\"runes\": [],"),
         file + "'runes' is not a section of the bank"},
        {"no items", "{\"champions\": []}", file + "no 'items' list of rows"},
        {"a row not an object", "{\"champions\": [\"Aatrox\"], \"items\": []}",
         file + "'champions' row 1: not an object of fields"},
        {"a field missing",
         encodedWith([](BankTables&) {})
             .replace(encodedWith([](BankTables&) {}).find(", \"featuredKey\": \"q\""),
                      std::string(", \"featuredKey\": \"q\"").size(), ""),
         file + "'champions' row 1, field 'featuredKey': missing"},
        {"an unknown field",
         encodedWith([](BankTables&) {}).insert(encodedWith([](BankTables&) {}).find("\"name\""), "\"title\": \"x\", "),
         file + "'champions' row 1, field 'title': not a field of the bank"},
        {"a repeated name", encodedWith([](BankTables& t) {
             // The later row is the one blamed, and the message points back to the earlier: index
             // 4 takes the name of index 1, so row 5 is refused and row 2 is mentioned.
             t.champions[4][ChampionField::kName] = t.champions[1][ChampionField::kName];
         }),
         file + "'champions' row 5, field 'name': \"Frostcaller 2\" is also the name of row 2"},
        {"a repeated portrait",
         encodedWith([](BankTables& t) { t.champions[3][ChampionField::kPortraitFrame] = "C0001.png"; }),
         file + "'champions' row 4, field 'portrait': \"C0001.png\" is also the portrait of row 1"},
        {"a repeated Q icon", encodedWith([](BankTables& t) { t.champions[8][ChampionField::kQFrame] = "C0003Q.png"; }),
         file + "'champions' row 9, field 'q': \"C0003Q.png\" is also the Q icon of row 3"},
        {"a repeated featured ability", encodedWith([](BankTables& t) {
             // The expected line ends at the field's colon, as only the start of a message is
             // compared; the wording after it is left open.
             t.champions[2][ChampionField::kFeaturedAbility] = t.champions[0][ChampionField::kFeaturedAbility];
         }),
         file + "'champions' row 3, field 'featuredAbility':"},
        {"a key not of the five", encodedWith([](BankTables& t) { t.champions[6][ChampionField::kFeaturedKey] = "Q"; }),
         file + "'champions' row 7, field 'featuredKey': \"Q\" is not one of"},
        {"a frame in a folder",
         encodedWith([](BankTables& t) { t.champions[0][ChampionField::kRFrame] = "../etc/passwd.png"; }),
         file + "'champions' row 1, field 'r': \"../etc/passwd.png\" is not a frame name (printable ASCII, no folder)"},
        {"a frame not a PNG", encodedWith([](BankTables& t) { t.items[2][ItemField::kPictureFrame] = "I0003.jpg"; }),
         file + "'items' row 3, field 'picture': \"I0003.jpg\" is not a frame name (it does not end in \".png\")"},
        {"an empty name", encodedWith([](BankTables& t) { t.items[0][ItemField::kName] = ""; }),
         file + "'items' row 1, field 'name': empty"},
        {"a caption too long",
         encodedWith([](BankTables& t) { t.champions[1][ChampionField::kFeaturedAbility] = std::string(101, 'a'); }),
         file + "'champions' row 2, field 'featuredAbility': longer than 100 characters"},
        {"a control character", encodedWith([](BankTables& t) { t.items[1][ItemField::kName] = "Tab\there"; }),
         file + "'items' row 2, field 'name': holds a control character"},
        {"a repeated picture", encodedWith([](BankTables& t) { t.items[5][ItemField::kPictureFrame] = "I0002.png"; }),
         file + "'items' row 6, field 'picture': \"I0002.png\" is also the picture of row 2"},
        {"a picture that is a component", encodedWith([](BankTables& t) {
             // An item's picture is compared with the components of other items too, not only with
             // their pictures: row 8 clashes with row 1.
             t.items[7][ItemField::kPictureFrame] = t.items[0][ItemField::kFirstComponentFrame];
         }),
         file + "'items' row 8, field 'picture': \"K0002.png\" is also a component of row 1"},
        {"one component twice", encodedWith([](BankTables& t) {
             // A clash inside one row, unlike the repeats above, which are between two rows.
             t.items[3][ItemField::kSecondComponentFrame] = t.items[3][ItemField::kFirstComponentFrame];
         }),
         file + "'items' row 4, field 'second':"},
        {"eight champions", encodedWith([](BankTables& t) { t.champions.pop_back(); }),
         file + "'champions' has 8 rows; at least 9 are needed"},
        {"eight first components", encodedWith([](BankTables& t) {
             // All nine items remain, but the last now shares its first component with the first,
             // leaving eight distinct ones. This shows that components are counted apart from
             // rows.
             t.items[8][ItemField::kFirstComponentFrame] = t.items[0][ItemField::kFirstComponentFrame];
         }),
         file + "'items' has 8 distinct first components; at least 9 are needed"},
        {"too many rows", BankFile::encode(placeholder::generatedRoster(BankFile::kMaxRows + 1, 9)),
         file + "'champions' row 1001: more than 1000 rows"},
        {"too large", std::string(BankFile::kMaxBytes + 1, ' '), file + "4194305 bytes, more than the 4194304"},
    };
    // The last case is nothing but spaces, one byte over the limit. It must be refused for its
    // size and not as bad JSON, so the size is checked before the text is parsed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line = refusal(c.text);
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix; the whole line is printed when it fails.
        EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
    }
}

TEST(BankFile, EveryFrameTheBankNamesMustBeInTheSheets) {
    const BankTables tables = smallest();
    // The list the loader would look up, compared below with a count made independently from the
    // tables.
    const std::vector<std::string> frames = BankFile::frames(tables);
    // Six frames a champion, a picture an item, and components as many as are distinct.
    std::set<std::string> components;
    // The set counts a component once however many items use it, in either place.
    for (const ItemRecord& item : tables.items) {
        components.insert(item[ItemField::kFirstComponentFrame]);
        components.insert(item[ItemField::kSecondComponentFrame]);
    }
    // That is 54 champion frames and 9 pictures, plus the distinct components. A component listed
    // once for each item using it would make the list too long.
    EXPECT_EQ(frames.size(), 9 * 6 + 9 + components.size());
    // Stands in for the pack's sheets: it starts with every frame the bank names, so the first
    // check must pass.
    std::set<std::string> present(frames.begin(), frames.end());
    std::string problem;
    EXPECT_TRUE(BankFile::checkFrames(
        tables, "bank.json", [&](const std::string& f) { return present.count(f) != 0; }, problem))
        << problem;
    // Two frames go missing, one of champion row 4 and one of item row 7. The message expected
    // below names only the champion's, so the check reports a single frame and champions come
    // before items.
    present.erase("C0004E.png");
    present.erase(tables.items[6][ItemField::kSecondComponentFrame]);
    EXPECT_FALSE(BankFile::checkFrames(
        tables, "bank.json", [&](const std::string& f) { return present.count(f) != 0; }, problem));
    // Compared whole, unlike the refusals above, so nothing about the item's missing frame may
    // follow.
    EXPECT_EQ(problem, "'bank.json': 'champions' row 4, field 'e': no frame \"C0004E.png\" in the pack's sheets");
}

TEST(BankFile, FingerprintsTellBanksApart) {
    const BankTables tables = smallest();
    // The two banks are built separately, so equal fingerprints must come from equal contents and
    // not from the same object.
    EXPECT_EQ(BankFile::fingerprint(tables), BankFile::fingerprint(smallest()));
    // The length is fixed here at 16 characters; code that stores or compares fingerprints can be
    // affected if it changes.
    EXPECT_EQ(BankFile::fingerprint(tables).size(), 16u);
    BankTables moved = tables;
    // One character more in one field is another bank, and so is the same rows in another order.
    moved.items[0][ItemField::kName] += "x";
    EXPECT_NE(BankFile::fingerprint(moved), BankFile::fingerprint(tables));
    BankTables swapped = tables;
    // The same rows with the first two exchanged: a fingerprint that merely combined rows without
    // regard to their place would miss this.
    std::swap(swapped.champions[0], swapped.champions[1]);
    EXPECT_NE(BankFile::fingerprint(swapped), BankFile::fingerprint(tables));
}

} // namespace
