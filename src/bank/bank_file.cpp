// Reading bank.json in two passes: an event pass that bounds depth, lengths and counts and refuses
// what a bank never holds (numbers, repeated keys) before anything is built, then the document,
// each row checked field by field against what question drawing relies on.
#include "bank/bank_file.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <string_view>

namespace {

using Json = nlohmann::json;

// The fields of each kind of row, in the records' own order.
constexpr std::array<std::string_view, 9> kChampionFields = {"name", "portrait", "passive",         "q",          "w",
                                                             "e",    "r",        "featuredAbility", "featuredKey"};
// Each name's place here is also the item's place in the record: reading, the error messages and
// encode all use one index for both. Swapping two names would load one column into another, and a
// round trip through encode would not notice, because it would use the same swapped names.
constexpr std::array<std::string_view, 4> kItemFields = {"name", "picture", "first", "second"};
// The values featuredKey may take, compared exactly, so "Q" is refused. The refusal in
// checkChampions spells the list out again and has to change with it.
constexpr std::array<std::string_view, 5> kKeys = {"passive", "q", "w", "e", "r"};
// Keys and section names are short; a long one is not a bank's.
constexpr std::size_t kMaxKeyBytes = 64;

// At most `limit` bytes of the text, control characters shown as '?', so that a refusal stays one line.
std::string printable(const std::string& text, std::size_t limit = 120) {
    // The limit counts bytes, not characters, so a cut can fall inside a multi-byte character.
    // Only ASCII control bytes are replaced; bytes from 0x80 up pass through as they are.
    std::string shown;
    for (const char c : text.substr(0, limit)) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass for a control
        // character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7f ? '?' : c;
    }
    // The dots mark a real cut: 130 bytes under a limit of 120 show 120 and "...", while exactly
    // 120 bytes show as they are.
    return text.size() > limit ? shown + "..." : shown;
}

std::string quoted(const std::string& text) { return "\"" + printable(text, 60) + "\""; }

std::size_t lineOf(const std::string& text, std::size_t position) {
    std::size_t line = 1;
    for (std::size_t at = 0; at < position && at < text.size(); ++at)
        if (text[at] == '\n') ++line;
    return line;
}

// The event pass. Depth counts every open object and array; an honest bank is three deep (the
// file, a section, a row).
class BoundsCheck {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // Only a reference is kept, so the text must outlive this object; parse_error goes back to it
    // to count lines.
    explicit BoundsCheck(const std::string& source) : text(source) {}

    // These handlers are called by sax_parse, which stops as soon as one returns false. The values
    // a bank never holds therefore end the pass at their first appearance.
    bool null() { return refuse("a null where the bank holds only text"); }
    bool boolean(bool) { return refuse("true or false where the bank holds only text"); }
    bool number_integer(number_integer_t) { return refuse("a number where the bank holds only text"); }
    bool number_unsigned(number_unsigned_t) { return refuse("a number where the bank holds only text"); }
    bool number_float(number_float_t, const string_t&) { return refuse("a number where the bank holds only text"); }
    bool binary(binary_t&) { return refuse("binary data"); }
    // A UTF-8 character takes up to four bytes, hence four times the character limit. This is only
    // a coarse bound: textProblem and frameProblem apply the exact limits once the row's fields
    // are known.
    bool string(string_t& value) {
        // Frames are bytes, texts characters; the row check tells which is which, this bounds both.
        if (value.size() > 4 * BankFile::kMaxTextCharacters)
            return refuse("a text of " + std::to_string(value.size()) + " bytes, longer than any name or caption");
        // A string lying directly in a section's list counts as an element too, so the rows after
        // it keep the numbers they have in the document.
        countElement();
        return problem.empty();
    }
    bool start_object(std::size_t) { return open(); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(); }
    bool end_array() { return close(); }
    // Keys arrive only inside an open object, so keys.back() exists and holds the names that
    // object has used so far. Repeats have to be caught here, since the parsed document keeps a
    // single value for each key and no longer shows that there were two.
    bool key(string_t& name) {
        if (name.size() > kMaxKeyBytes) return refuse("a key longer than any the bank knows");
        if (!keys.back().insert(name).second) return refuse("'" + printable(name) + "' given twice");
        // The size of keys is the current depth: at 1 the key names a section, at 3 a field of a
        // row. Both are remembered only so that where() can name the place.
        if (keys.size() == 1) section = printable(name);
        if (keys.size() == 3) field = printable(name);
        return true;
    }
    // Syntax errors come here rather than through refuse(), so the message gives a line of the
    // text instead of a section and row.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        // The library's message names the token; the line is ours, counted in the text.
        std::string why = error.what();
        // Everything up to the first ": " is the library's own error id and position; what follows
        // is the reason. A message without that mark is kept whole.
        const std::size_t colon = why.find(": ");
        if (colon != std::string::npos) why = why.substr(colon + 2);
        problem = "line " + std::to_string(lineOf(text, position)) + ": not JSON (" + printable(why) + ")";
        return false;
    }

    std::string problem;

private:
    // The first problem is kept and later ones are dropped. The result is false every time, so a
    // handler can return it directly and end the pass.
    bool refuse(std::string why) {
        if (problem.empty()) problem = where() + why;
        return false;
    }
    // Builds as much of the place as is known at the current depth. A number given for 'first' in
    // the second item yields "'items' row 2, field 'first': "; at the top level, where no section
    // is open, the result is empty.
    std::string where() const {
        if (keys.size() < 2 || section.empty()) return "";
        std::string place = "'" + section + "'";
        if (rows.size() >= 2) place += " row " + std::to_string(rows[1]);
        if (keys.size() >= 3 && !field.empty()) place += ", field '" + field + "'";
        return place + ": ";
    }
    // At the top level nothing is open yet, so the file's own object has no parent to be counted
    // in.
    void countElement() {
        // rows[d] counts the elements at depth d; a section's rows are its elements.
        if (!rows.empty()) ++rows.back();
    }
    // The order matters. The depth is tested before anything is added, so at most kMaxDepth
    // containers are open at once. The new container is then counted in its parent before its own
    // counter is pushed, which makes rows[1] the number, from 1, of the row being opened.
    bool open() {
        if (keys.size() >= BankFile::kMaxDepth) return refuse("nested deeper than a bank is");
        countElement();
        // Two open containers mean that this one is a row of a section. With the row already
        // counted, row kMaxRows still passes and the next one is refused as it opens, before its
        // fields are read.
        if (rows.size() == 2 && rows[1] > BankFile::kMaxRows)
            return refuse("more than " + std::to_string(BankFile::kMaxRows) + " rows");
        keys.emplace_back();
        rows.push_back(0);
        // A new row has no field yet; without this, a refusal before its first key would name the
        // last field of the row before.
        if (keys.size() == 3) field.clear();
        return true;
    }
    // Both stacks shrink together as they grew together in open(), since where() and key() read
    // the depth from either one.
    bool close() {
        keys.pop_back();
        rows.pop_back();
        return true;
    }

    const std::string& text;
    // One set of used names for each open container. Arrays get one too, which stays empty, so
    // that the size still equals the depth.
    std::vector<std::set<std::string>> keys;
    std::vector<std::size_t> rows;
    // The latest top-level key. It stays after its section closes, and where() ignores it until
    // another container is open below the file's object.
    std::string section;
    // The key of the row's field being read.
    std::string field;
};

// UTF-8 code points; the reader has already refused malformed UTF-8.
std::size_t characters(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a character and are skipped. For "é", stored as C3 A9,
    // only C3 counts, which gives 1.
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Looks for ASCII controls and DEL only. The bytes of a multi-byte UTF-8 character are all 0x80 or
// higher, so accented and wide letters do not match.
bool hasControl(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return true;
    }
    return false;
}

// A frame is a picture's file name in the pack: printable ASCII, no folder, ending ".png".
std::string frameProblem(const std::string& frame) {
    // More than four bytes leaves at least one character before ".png". It also makes front() and
    // the size() - 4 below valid, so this test has to come first.
    if (frame.size() <= 4 || frame.size() > BankFile::kMaxFrameBytes)
        return "not a frame name of 5 to " + std::to_string(BankFile::kMaxFrameBytes) + " characters";
    for (const char c : frame) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f || c == '/' || c == '\\')
            return "not a frame name (printable ASCII, no folder)";
    }
    if (frame.front() == '.') return "not a frame name (it starts with a dot)";
    // The comparison is exact, so "a.PNG" is refused.
    if (frame.compare(frame.size() - 4, 4, ".png") != 0) return "not a frame name (it does not end in \".png\")";
    return {};
}

// An empty result means the text is acceptable; otherwise it is the reason, to which the caller
// adds the row and field. frameProblem answers in the same way.
std::string textProblem(const std::string& text) {
    if (text.empty()) return "empty";
    if (characters(text) > BankFile::kMaxTextCharacters)
        return "longer than " + std::to_string(BankFile::kMaxTextCharacters) + " characters";
    if (hasControl(text)) return "holds a control character";
    return {};
}

// Holds references to the file name and to the caller's problem string, so both must outlive the
// reader. A failure is written straight into that string.
class RowReader {
public:
    RowReader(const std::string& file, std::string& problemLine) : fileName(file), problem(problemLine) {}

    // Returns false in every case so that a check can fail and return in one statement. An empty
    // field leaves that part out, for faults of the row as a whole. A typical result is
    // "'bank.json': 'items' row 3, field 'first': missing".
    bool fail(const std::string& section, std::size_t row, std::string_view field, const std::string& why) {
        problem = "'" + fileName + "': '" + section + "' row " + std::to_string(row);
        if (!field.empty()) problem += ", field '" + std::string(field) + "'";
        problem += ": " + why;
        return false;
    }

    // Copies a row's fields into the record in order; false on a missing, extra or wrong field.
    template <std::size_t N>
    bool read(const Json& row, const std::string& section, std::size_t number,
              const std::array<std::string_view, N>& fields, std::array<std::string, N>& record) {
        if (!row.is_object()) return fail(section, number, "", "not an object of fields");
        // Unknown names are looked for before missing ones, so a misspelled "pasture" for
        // "picture" is reported under the name actually written and not as a missing "picture".
        for (const auto& [name, value] : row.items()) {
            bool known = false;
            for (const std::string_view field : fields)
                known = known || field == name;
            if (!known) return fail(section, number, printable(name), "not a field of the bank");
        }
        // Goes by the list of fields and not by the row, so the order of keys in the file does not
        // matter: each value lands at its field's position in the record.
        for (std::size_t position = 0; position < N; ++position) {
            const auto found = row.find(std::string(fields[position]));
            if (found == row.end()) return fail(section, number, fields[position], "missing");
            // This must precede get_ref, which throws when the value is not a string.
            if (!found->is_string()) return fail(section, number, fields[position], "not text");
            record[position] = found->template get_ref<const std::string&>();
        }
        return true;
    }

private:
    const std::string& fileName;
    std::string& problem;
};

// Remembers which row first used each value of a column that must not repeat.
class Distinct {
public:
    // The row that already holds the value, or 0 when it is new (and is now kept for this row).
    std::size_t firstRow(const std::string& value, std::size_t row) {
        // emplace leaves an existing entry alone, so a third use of a value is still traced to the
        // first row. Rows count from 1, which leaves 0 free to mean that the value is new.
        const auto [at, added] = rows.emplace(value, row);
        return added ? 0 : at->second;
    }

private:
    std::map<std::string, std::size_t> rows;
};

// Goes row by row and stops at the first fault, so one problem is reported at a time. Names,
// portraits, Q icons and featured abilities must differ between champions; the passive, W, E and R
// icons may repeat.
bool checkChampions(const BankTables& tables, RowReader& reader) {
    const std::string section = "champions";
    Distinct names;
    Distinct portraits;
    Distinct qIcons;
    Distinct abilities;
    for (std::size_t at = 0; at < tables.champions.size(); ++at) {
        const ChampionRecord& champion = tables.champions[at];
        const std::size_t row = at + 1;
        for (const std::size_t position : {ChampionField::kName, ChampionField::kFeaturedAbility}) {
            const std::string why = textProblem(champion[position]);
            if (!why.empty()) return reader.fail(section, row, kChampionFields[position], why);
        }
        // The range takes in portrait, passive, q, w, e and r, which lie next to each other in the
        // record. A field inserted between them would be checked as a frame name too.
        for (std::size_t position = ChampionField::kPortraitFrame; position <= ChampionField::kRFrame; ++position) {
            const std::string why = frameProblem(champion[position]);
            if (!why.empty())
                return reader.fail(section, row, kChampionFields[position], quoted(champion[position]) + " is " + why);
        }
        const std::string& key = champion[ChampionField::kFeaturedKey];
        bool keyKnown = false;
        for (const std::string_view known : kKeys)
            keyKnown = keyKnown || key == known;
        if (!keyKnown)
            return reader.fail(section, row, "featuredKey",
                               quoted(key) + " is not one of \"passive\", \"q\", \"w\", \"e\", \"r\"");
        // Asking also records the value for this row when it is new, so each column needs its own
        // Distinct and must be asked once per row. Values are compared byte for byte, so names
        // differing only in case count as different.
        const auto unique = [&](Distinct& seen, std::size_t position, const char* what) {
            const std::size_t earlier = seen.firstRow(champion[position], row);
            if (earlier == 0) return true;
            return reader.fail(section, row, kChampionFields[position],
                               quoted(champion[position]) + " is also the " + what + " of row " +
                                   std::to_string(earlier));
        };
        if (!unique(names, ChampionField::kName, "name") ||
            !unique(portraits, ChampionField::kPortraitFrame, "portrait") ||
            !unique(qIcons, ChampionField::kQFrame, "Q icon") ||
            !unique(abilities, ChampionField::kFeaturedAbility, "featured ability"))
            return false;
    }
    return true;
}

// Two passes are needed, because a picture in row 1 may turn up as a component only in row 5. The
// first pass checks each row and gathers the components; the second compares every picture with
// all of them. Item names may repeat, and so may components in different rows.
bool checkItems(const BankTables& tables, RowReader& reader) {
    const std::string section = "items";
    Distinct pictures;
    std::map<std::string, std::size_t> componentRow;
    for (std::size_t at = 0; at < tables.items.size(); ++at) {
        const ItemRecord& item = tables.items[at];
        const std::size_t row = at + 1;
        const std::string why = textProblem(item[ItemField::kName]);
        if (!why.empty()) return reader.fail(section, row, "name", why);
        for (std::size_t position = ItemField::kPictureFrame; position <= ItemField::kSecondComponentFrame;
             ++position) {
            const std::string frameWhy = frameProblem(item[position]);
            if (!frameWhy.empty())
                return reader.fail(section, row, kItemFields[position], quoted(item[position]) + " is " + frameWhy);
        }
        if (item[ItemField::kFirstComponentFrame] == item[ItemField::kSecondComponentFrame])
            return reader.fail(section, row, "second",
                               quoted(item[ItemField::kSecondComponentFrame]) + " is also the row's first component");
        const std::size_t earlier = pictures.firstRow(item[ItemField::kPictureFrame], row);
        if (earlier != 0)
            return reader.fail(section, row, "picture",
                               quoted(item[ItemField::kPictureFrame]) + " is also the picture of row " +
                                   std::to_string(earlier));
        // As in Distinct, the first row to use a component is the one kept, and the refusal below
        // quotes it.
        for (const std::size_t position : {ItemField::kFirstComponentFrame, ItemField::kSecondComponentFrame})
            componentRow.emplace(item[position], row);
    }
    // An item's picture shown among components would be a right answer that is never right.
    for (std::size_t at = 0; at < tables.items.size(); ++at) {
        const auto found = componentRow.find(tables.items[at][ItemField::kPictureFrame]);
        if (found != componentRow.end())
            return reader.fail(section, at + 1, "picture",
                               quoted(found->first) + " is also a component of row " + std::to_string(found->second));
    }
    return true;
}

template <std::size_t N>
bool readSection(const Json& document, const char* section, const std::array<std::string_view, N>& fields,
                 std::vector<std::array<std::string, N>>& rows, RowReader& reader, const std::string& fileName,
                 std::string& problem) {
    // A section that is absent or is not a list is refused here. An empty list passes, and the row
    // counts are judged in parseChecked.
    const auto found = document.find(section);
    if (found == document.end() || !found->is_array()) {
        problem = "'" + fileName + "': no '" + section + "' list of rows";
        return false;
    }
    rows.reserve(found->size());
    for (std::size_t at = 0; at < found->size(); ++at) {
        std::array<std::string, N> record{};
        if (!reader.read((*found)[at], section, at + 1, fields, record)) return false;
        rows.push_back(std::move(record));
    }
    return true;
}

// Runs from the cheapest check to the most detailed: size, event pass, document, sections, rows,
// then the minimum counts. Each step relies on the ones before it, so the tables are returned only
// after all have passed, and problem is written only on a refusal.
std::optional<BankTables> parseChecked(const std::string& text, const std::string& fileName, std::string& problem) {
    if (text.size() > BankFile::kMaxBytes) {
        problem = "'" + fileName + "': " + std::to_string(text.size()) + " bytes, more than the " +
                  std::to_string(BankFile::kMaxBytes) + " a bank may have";
        return std::nullopt;
    }
    BoundsCheck bounds(text);
    if (!Json::sax_parse(text, &bounds) || !bounds.problem.empty()) {
        problem = "'" + fileName + "': " + (bounds.problem.empty() ? "not JSON" : bounds.problem);
        return std::nullopt;
    }
    // The arguments ask for no callback and no exceptions, so a failed parse gives a discarded
    // value, which the next test catches.
    const Json document = Json::parse(text, nullptr, false);
    // The event pass does not require an object at the top: a file holding just [] or "x" gets
    // through it and is refused here.
    if (document.is_discarded() || !document.is_object()) {
        problem = "'" + fileName + "': not a JSON object with \"champions\" and \"items\"";
        return std::nullopt;
    }
    for (const auto& [name, value] : document.items()) {
        if (name != "champions" && name != "items") {
            problem = "'" + fileName + "': '" + printable(name) + "' is not a section of the bank";
            return std::nullopt;
        }
    }
    BankTables tables;
    RowReader reader(fileName, problem);
    if (!readSection(document, "champions", kChampionFields, tables.champions, reader, fileName, problem) ||
        !readSection(document, "items", kItemFields, tables.items, reader, fileName, problem))
        return std::nullopt;
    // Both sections are complete by now, so these checks can compare rows with one another and
    // index every record without testing for missing fields.
    if (!checkChampions(tables, reader) || !checkItems(tables, reader)) return std::nullopt;

    if (tables.champions.size() < BankFile::kMinChampions) {
        problem = "'" + fileName + "': 'champions' has " + std::to_string(tables.champions.size()) +
                  " rows; at least " + std::to_string(BankFile::kMinChampions) +
                  " are needed so that every question's wrong options differ";
        return std::nullopt;
    }
    // Distinct values are counted, not rows: ten items that share one first component add only one
    // to the total.
    std::set<std::string> firsts;
    for (const ItemRecord& item : tables.items)
        firsts.insert(item[ItemField::kFirstComponentFrame]);
    if (firsts.size() < BankFile::kMinFirstComponents) {
        problem = "'" + fileName + "': 'items' has " + std::to_string(firsts.size()) +
                  " distinct first components; at least " + std::to_string(BankFile::kMinFirstComponents) +
                  " are needed so that every question's wrong options differ";
        return std::nullopt;
    }
    return tables;
}

} // namespace

// The returned optional is the sign of success. On success problem keeps whatever it held before,
// so a caller cannot judge the outcome by whether it is empty.
std::optional<BankTables> BankFile::parse(const std::string& text, const std::string& fileName, std::string& problem) {
    // The reader reports every fault through its events; nothing is expected to throw, but a
    // throw must not leave the start half done.
    try {
        return parseChecked(text, fileName, problem);
    } catch (const std::exception& error) {
        problem = "'" + fileName + "': cannot be read (" + error.what() + ")";
    }
    return std::nullopt;
}

// Asks hasFrame about each frame in table order and stops at the first one it denies. The place
// argument ends the message, after the frame's name. Component frames that several items share are
// asked about each time.
bool BankFile::checkFrames(const BankTables& tables, const std::string& fileName,
                           const std::function<bool(const std::string&)>& hasFrame, std::string& problem,
                           const std::string& place) {
    const auto missing = [&](const char* section, std::size_t row, std::string_view field, const std::string& frame) {
        problem = "'" + fileName + "': '" + section + "' row " + std::to_string(row) + ", field '" +
                  std::string(field) + "': no frame " + quoted(frame) + " " + place;
        return false;
    };
    for (std::size_t at = 0; at < tables.champions.size(); ++at)
        for (std::size_t position = ChampionField::kPortraitFrame; position <= ChampionField::kRFrame; ++position)
            if (!hasFrame(tables.champions[at][position]))
                return missing("champions", at + 1, kChampionFields[position], tables.champions[at][position]);
    for (std::size_t at = 0; at < tables.items.size(); ++at)
        for (std::size_t position = ItemField::kPictureFrame; position <= ItemField::kSecondComponentFrame; ++position)
            if (!hasFrame(tables.items[at][position]))
                return missing("items", at + 1, kItemFields[position], tables.items[at][position]);
    return true;
}

// Lists each frame once, in the order of first use, champions before items. The set only detects
// repeats; the vector keeps the order, so the same tables give the same list.
std::vector<std::string> BankFile::frames(const BankTables& tables) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    const auto add = [&](const std::string& frame) {
        if (seen.insert(frame).second) names.push_back(frame);
    };
    for (const ChampionRecord& champion : tables.champions)
        for (std::size_t position = ChampionField::kPortraitFrame; position <= ChampionField::kRFrame; ++position)
            add(champion[position]);
    for (const ItemRecord& item : tables.items)
        for (std::size_t position = ItemField::kPictureFrame; position <= ItemField::kSecondComponentFrame; ++position)
            add(item[position]);
    return names;
}

// The text is assembled by hand to keep the layout, while dump() quotes and escapes each key and
// value. dump() throws on malformed UTF-8, so the tables must hold valid text, as those read by
// parse do.
std::string BankFile::encode(const BankTables& tables) {
    // One row a line, fields in the records' order, so that an owner's diff reads row by row.
    const auto row = [](const auto& fields, const auto& record) {
        std::string line = "{";
        for (std::size_t position = 0; position < fields.size(); ++position) {
            if (position != 0) line += ", ";
            line += Json(std::string(fields[position])).dump() + ": " + Json(record[position]).dump();
        }
        return line + "}";
    };
    // JSON allows no comma after the last element, so each row but the last of its section gets
    // one.
    std::string text = "{\n  \"champions\": [\n";
    for (std::size_t at = 0; at < tables.champions.size(); ++at)
        text += "    " + row(kChampionFields, tables.champions[at]) + (at + 1 < tables.champions.size() ? ",\n" : "\n");
    text += "  ],\n  \"items\": [\n";
    for (std::size_t at = 0; at < tables.items.size(); ++at)
        text += "    " + row(kItemFields, tables.items[at]) + (at + 1 < tables.items.size() ? ",\n" : "\n");
    text += "  ]\n}\n";
    return text;
}

// Rows and fields are mixed in table order, so reordering rows changes the result even when their
// contents stay the same. Changing any step here changes the fingerprint of every bank.
std::string BankFile::fingerprint(const BankTables& tables) {
    // FNV-1a over every field with its length, so that moving text between fields changes it.
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::string_view bytes) {
        for (const char c : bytes) {
            // Without the cast, a byte from 0x80 up would be sign-extended where char is signed,
            // and the same bank would give different results on different platforms.
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
    };
    // The fields "ab" and "c" go in as "2:ab1:c", and "a" and "bc" as "1:a2:bc"; without the
    // lengths both would be "abc".
    const auto field = [&mix](const std::string& value) {
        mix(std::to_string(value.size()));
        mix(":");
        mix(value);
    };
    mix("champions");
    for (const ChampionRecord& champion : tables.champions)
        for (const std::string& value : champion)
            field(value);
    mix("items");
    for (const ItemRecord& item : tables.items)
        for (const std::string& value : item)
            field(value);
    static constexpr char kDigits[] = "0123456789abcdef";
    // Digits are filled from the right, the lowest four bits first, so a hash of 0x1f ends in "1f"
    // with zeros before it. The result is 16 characters long whatever the value.
    std::string text(16, '0');
    for (std::size_t at = 0; at < 16; ++at)
        text[15 - at] = kDigits[(hash >> (4 * at)) & 0xf];
    return text;
}

// Both index ranges include their last value, and rows follow index order, so the record at
// kFirstIndex becomes row 1 in later messages. The tables are copied as they are, without the
// checks parse makes.
BankTables BankFile::builtInTables() {
    BankTables tables;
    for (int index = ChampionBank::kFirstIndex; index <= ChampionBank::kLastIndex; ++index)
        tables.champions.push_back(ChampionBank::record(index));
    for (int index = ItemBank::kFirstIndex; index <= ItemBank::kLastIndex; ++index)
        tables.items.push_back(ItemBank::record(index));
    return tables;
}
