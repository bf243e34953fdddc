// The pack's bank.json: any bytes must be refused with one line that names the file, or read as
// tables that hold what question drawing relies on, and tables read must write back as text that
// reads as the same tables.
#include "bank/bank_file.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const std::optional<BankTables> tables = BankFile::parse(text, "bank.json", problem);
    if (!tables) {
        if (problem.rfind("'bank.json': ", 0) != 0) fuzz::broken("a bank refused without naming its file");
        if (problem.find('\n') != std::string::npos) fuzz::broken("a refusal of more than one line");
        return 0;
    }
    if (tables->champions.size() < BankFile::kMinChampions || tables->champions.size() > BankFile::kMaxRows ||
        tables->items.size() > BankFile::kMaxRows)
        fuzz::broken("a bank read with a number of rows it may not have");
    std::set<std::string> portraits;
    for (const ChampionRecord& champion : tables->champions)
        portraits.insert(champion[ChampionField::kPortraitFrame]);
    if (portraits.size() != tables->champions.size()) fuzz::broken("a bank read whose portraits repeat");
    std::set<std::string> firsts;
    for (const ItemRecord& item : tables->items)
        firsts.insert(item[ItemField::kFirstComponentFrame]);
    if (firsts.size() < BankFile::kMinFirstComponents) fuzz::broken("a bank read with too few first components");
    const std::optional<BankTables> again = BankFile::parse(BankFile::encode(*tables), "bank.json", problem);
    if (!again || !(*again == *tables)) fuzz::broken("a bank does not read back as itself");
    return 0;
}
