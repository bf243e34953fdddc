// A made-up roster of any size, for trying the game with as many champions and items as the game
// it quizzes about has: frame names that follow one rule, and names and captions of every length
// up to the longest a bank allows. Owns no state.
#pragma once

#include "bank/bank_file.h"

#include <cstddef>

namespace placeholder {

// Champions "C0001.png" and on, items "I0001.png" built from components "K0001.png" and on. Every
// thirteenth name and caption is the longest a bank takes; the tables pass BankFile's checks for
// any sizes from its minimum to its maximum.
BankTables generatedRoster(std::size_t champions, std::size_t items);

} // namespace placeholder
