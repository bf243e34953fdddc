// The bank questions are drawn from: the built-in tables, or the rows of the pack's bank.json,
// read and checked once at start. Owns the loaded rows and the name of the pack they came from.
#pragma once

#include "bank/bank_file.h"

#include <cstddef>
#include <string>

class QuizBank {
public:
    // The fingerprint of the built-in tables, as the kept run names the bank it was asked from.
    static constexpr const char* kBuiltIn = "built-in";

    // Reads the pack's bank.json from the asset directory, checks it and every frame it names
    // against the sprite frames loaded so far, and makes it the bank in use; a pack without one
    // plays the built-in tables. False, with `problem` one line naming the file, the row and the
    // field, when the pack's bank fails a check (the built-in tables are then in use). Reads the
    // same asset directory only once: a second call gives the first call's answer.
    static bool loadFromPack(std::string& problem);

    // Makes the tables (already checked) or the built-in ones the bank in use.
    static void use(BankTables tables);
    static void useBuiltIn();
    static bool builtIn();

    // The rows question drawing draws from: champions kFirstIndex to lastChampion(), items
    // kFirstIndex to lastItem(), as in the built-in tables.
    static int firstChampion() { return ChampionBank::kFirstIndex; }
    static int lastChampion();
    static int firstItem() { return ItemBank::kFirstIndex; }
    static int lastItem();
    // A copy of the row, or empty strings outside the rows.
    static ChampionRecord champion(int index);
    static ItemRecord item(int index);

    // The most bytes any name or caption of the bank takes (0 for the built-in tables, whose
    // texts are short).
    static std::size_t longestTextBytes();
    // kBuiltIn, or the loaded tables' fingerprint.
    static const std::string& fingerprint();
    // How many keys the no-repeat list keeps between questions: 29 (the built-in tables' and any
    // bank's of 30 rows a kind or more), fewer for a smaller bank, so that every kind always has a
    // row left to ask.
    static std::size_t askedListLimit();

    // Back to the built-in tables, with no asset directory read yet.
    static void resetForTests();
};
