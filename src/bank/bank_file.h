// A question bank as a pack carries it: "bank.json", read as hostile input (bounded in size,
// depth and lengths, every row checked) into tables of champion and item records, and written
// back in the same form. Owns no state; the bank in use is QuizBank's.
#pragma once

#include "bank/champion_bank.h"
#include "bank/item_bank.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The rows of a bank, in the file's order: champions[0] is champion index 2, items[0] item index 1.
struct BankTables {
    std::vector<ChampionRecord> champions;
    std::vector<ItemRecord> items;

    bool operator==(const BankTables&) const = default;
};

class BankFile {
public:
    // The name a pack holds its bank under.
    static constexpr const char* kFileName = "bank.json";
    // No honest bank comes near these.
    static constexpr std::size_t kMaxBytes = 4u * 1024u * 1024u;
    static constexpr std::size_t kMaxDepth = 8;
    static constexpr std::size_t kMaxRows = 1000;
    // A name or a caption, in characters (UTF-8 code points); a frame name, in bytes.
    static constexpr std::size_t kMaxTextCharacters = 100;
    static constexpr std::size_t kMaxFrameBytes = 100;
    // Every question's wrong options must be able to differ: eight other portraits for an ability
    // question, seven first components besides an item's own two for an item question.
    static constexpr std::size_t kMinChampions = 9;
    static constexpr std::size_t kMinFirstComponents = 9;

    // The tables the text holds, or nothing with `problem` one line naming the file (as given in
    // `fileName`), the row and the field, and what is wrong with it.
    static std::optional<BankTables> parse(const std::string& text, const std::string& fileName, std::string& problem);
    // Whether every frame the bank names is one `hasFrame` knows; otherwise false with `problem`
    // naming the first row and field whose frame is missing, and where it was looked for (`place`,
    // "in the pack's sheets" unless given).
    static bool checkFrames(const BankTables& tables, const std::string& fileName,
                            const std::function<bool(const std::string&)>& hasFrame, std::string& problem,
                            const std::string& place = "in the pack's sheets");
    // Every frame the bank names, each once, in the order the rows name them.
    static std::vector<std::string> frames(const BankTables& tables);
    // The text of a bank.json holding the tables; parse() reads it back to the same tables.
    static std::string encode(const BankTables& tables);
    // Sixteen hexadecimal digits of a 64-bit hash of every field, telling banks apart.
    static std::string fingerprint(const BankTables& tables);
    // The built-in tables, row for row, as a bank file would hold them.
    static BankTables builtInTables();
};
