// Question drawing: the kind of each question, its subject (not asked recently), its picture,
// caption, right answers and distinct wrong options. Owns the current question and the no-repeat list.
#pragma once

#include "bank/champion_bank.h"
#include "bank/item_bank.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class QuizGraphic {
public:
    // The question kinds, as getState() returns them.
    static constexpr int kAbilityQuestion = 1;
    static constexpr int kChampionQuestion = 2;
    static constexpr int kItemQuestion = 3;

    // The no-repeat list holds at most this many keys between questions; one more empties it. A bank
    // smaller than 30 rows a kind keeps fewer (QuizBank::askedListLimit()).
    static constexpr std::size_t kAskedListLimit = 29;

    // A copy of a row of the bank in use (the built-in tables: champions 2 to 41, items 1 to 32);
    // empty strings for any other index.
    static ChampionRecord getChampSet(int index);
    static ItemRecord getItemSet(int index);

    // Draws the kind of the next question, 1 to 3 with equal chance.
    static int getState();

    // "quiz" starts a question of the drawn kind and returns its picture, "text" returns its caption,
    // "possibility" draws one more wrong option. Empty for any other request or before a kind is drawn.
    static std::string getRandObj(std::string request);

    // A right answer of the current question: kind 2 and n 1 to 5 give the five ability icons, kind 3 and
    // n 1 or 2 the two components, anything else the portrait or picture. The current question decides;
    // callers pass its kind as the first argument.
    static std::string getAnswer(int kind, int n);

    // --- Section: a question asked again ---
    // The bank row of the current question (champion rows from 2, item rows from 1); 0 before one.
    static int currentRow();
    // Makes a question of that kind about that row the current one again, its options those
    // given, without drawing anything or touching the no-repeat list; returns its picture, as
    // getRandObj("quiz") did when it was first asked. Empty, changing nothing, for a kind or row
    // that does not exist.
    static std::string restoreQuestion(int kind, int row, const std::vector<std::string>& options);

    // What a question of that kind about that row shows: its picture, its caption and its right
    // answers in slot order (one for kind 1). None for a kind or row that does not exist. Draws
    // nothing and changes nothing.
    struct Question {
        std::string picture;
        std::string caption;
        std::vector<std::string> answers;
    };
    static std::optional<Question> describeQuestion(int kind, int row);
    // Whether a wrong option of that question may show the frame: a portrait of another champion
    // (kind 1), the Q icon of another champion (kind 2), the first component of an item that is
    // neither right component (kind 3).
    static bool isWrongOption(int kind, int row, const std::string& frame);
    // The no-repeat list as the kind and row of each question it remembers, oldest first, so that a
    // run continued in a new process does not ask again what it asked; and putting such a list
    // back. False, changing nothing, for a list longer than the memory holds or an entry that is
    // not a question of the bank.
    static std::vector<std::pair<int, int>> askedQuestions();
    static bool restoreAskedQuestions(const std::vector<std::pair<int, int>>& asked);
    // Starts a question of that kind about that row, as getRandObj("quiz") starts a drawn one (its
    // subject remembered, its right answers kept from the wrong options drawn next), and returns
    // its picture. Empty, changing nothing, for a kind or row that does not exist. For a practice
    // of the questions a player missed.
    static std::string askAbout(int kind, int row);
    // The name of a row's champion (kinds 1 and 2) or item (kind 3); empty for no such row.
    static std::string subjectName(int kind, int row);

    // --- Section: the no-repeat list kept aside ---
    // The subjects asked recently, oldest first, and putting such a list in its place (a run that
    // must draw alike for every player starts from none and gives the list back when it ends).
    // A list longer than the limit is cut to its newest keys.
    static std::vector<std::string> recentSubjects();
    static void restoreRecentSubjects(std::vector<std::string> keys);

    // --- Section: test support ---
    // Restores the state of a freshly loaded library: no kind, empty record, both lists empty.
    static void resetForTests();
    // Read-only views of the no-repeat list and of the options committed to the current question.
    static const std::vector<std::string>& askedListForTests();
    static const std::vector<std::string>& shownOptionsForTests();
};
