// The quiz layer: builds one question screen at a time (question picture and caption, nine option
// buttons, the hint button, answer slots and their bracket), judges taps, runs the question's
// stopwatch and spends hints. Owns the file-level question state shared by those operations.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/draw_node.h"
#include "engine/core/label.h"
#include "engine/core/menu.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"

class HUD;
struct SavedRun;

class Quizer : public engine::Layer {
public:
    // The answer menu's tag, by which taps and hints find the option buttons.
    static constexpr int kAnswerMenuTag = 20;

    // Null when the allocation or the initialisation fails.
    static Quizer* create();
    ~Quizer() override;

    bool init() override;

    // Builds the next question screen on the empty layer. The first call that passes a score
    // panel fixes it for the layer's whole life.
    void getQuiz(HUD* hud);
    // An option button was tapped: the frame it shows and its grid position (its tag).
    void answerCallback(engine::Ref* sender, std::string frame, int tag);
    // The hint button's action; the sender is not used.
    void getHint(engine::Ref* sender);
    // The stopwatch: adds the time since the previous tick.
    void UpdateTimer(float dt);
    // Ends the run on screen: the layer fades out and empties itself, its buttons no longer act.
    // The last wrong tap calls it; so does ending a run from the pause.
    void endRun();

    // --- Section: a run kept across the end of the process ---
    // Builds the saved run's question again on the empty layer, exactly as it stood: the same
    // options in the same places, the answers placed, the options taken away, the stopwatch.
    // False, building nothing, when the run does not fit the bank (a damaged store).
    bool restoreQuiz(HUD* hud, const SavedRun& run);
    // The run as it stands: this screen's question and the score panel's figures.
    SavedRun capture() const;
    // Stores capture(); called after every answer and hint, and when the game goes to the
    // background. Nothing is stored once the run is over: its end clears the saved run.
    void saveRun();
    // Ends the run at once, as the loss of its last life would (a saved run given up).
    void giveUp();
    // True in the moment after a completing tap while the next question's options take no tap.
    bool holdingOptions() const { return holding; }

    int placedCount = 0;
    float elapsed = 0.0f;
    engine::Label* captionLabel = nullptr;
    engine::DrawNode* bracketNode = nullptr;
    engine::Sprite* questionPicture = nullptr;
    engine::ImageButton* hintButton = nullptr;
    engine::Sprite* answerPanel = nullptr;
    engine::Menu* hintMenu = nullptr;
    engine::Menu* answerMenu = nullptr;
    HUD* scorePanel = nullptr;

protected:
    // Made through create(), which hands the layer to reference counting.
    friend engine::RefAccess;
    Quizer() = default;

private:
    // Shrinks a caption that would not fit between the screen's margins, beside the hint button
    // and under the top bar, whose lower edge is `barBottom`.
    void fitCaption(float barBottom, float margin);
    // Gives each option button its grid cell of the panel `panel` as its hit area.
    void setOptionHitAreas(const engine::Rect& panel);
    // The right answer that completed it, when one is on screen, shows over the next screen.
    void completeQuestion(int kind, int hinted, engine::Node* rightAnswer = nullptr);
    // The next question's options take no tap for a moment after the one that completed this one.
    void holdOptions();
    // Spends one of `held` hints on the current question.
    void spendHint(int held);
    // The sprite placed, null when there is no such slot.
    engine::Sprite* placeAnswer(int slot);
    void retireButton(engine::Node* button);
    void blinkButton(engine::Node* button);
    void endIfNoLivesLeft();
    // True once the run ended, or while it is paused: the screen's buttons do not act.
    bool runOver() const;
    // True once the run ended: nothing of it is kept to continue.
    bool runEnded() const;
    // What the game adds to the bare screen, each nothing while the game-feel switch is off.
    static std::vector<std::string> rightAnswers(int kind);
    void showRight(engine::Sprite* answer, bool hinted);
    void showWrong(engine::Node* option);

    bool fadingOut = false;
    bool holding = false;
    // The frame of each grid position 1 to 9 on this screen; empty once that option was taken away.
    std::array<std::string, 10> optionFrames{};
    // While restoreQuiz builds the screen: the run it takes the question from.
    const SavedRun* restoring = nullptr;
};

// --- Section: the question state shared by the quiz layer's operations ---
namespace quizer_state {
// The kind of the current question, 1 to 3; 0 before the first.
int& state();
// The current question's answer slots, left to right.
engine::RefVector<engine::Sprite>& boxes();
// The grid positions of the buttons that show right answers, ascending.
std::vector<int>& correctTags();
// The number of the next answer slot to fill, from 1.
int& PosReach();
// The start state, for tests.
void resetForTests();
} // namespace quizer_state
