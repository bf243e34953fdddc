// The score panel of a run: score, lives, streak and hint count in the top strip; turns each
// completed question into points with a pop-up, takes a life per wrong answer, and ends the run
// (stores the results, feeds the ladders, submits bests, opens the game-over panel) exactly once.
#pragma once

#include "engine/core/label.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "platform/registered_screens.h"
#include "progress/saved_run.h"

class HUD : public engine::Layer, public RegisteredScorePanel {
public:
    // Null when the allocation or the initialisation fails.
    static HUD* create();
    ~HUD() override;

    bool init() override;

    // A question was completed: the kind (1 to 3), the seconds it was on screen and whether its
    // last right answer came from a hint (1) or a tap (0).
    void didScore(int kind, float seconds, int hinted);
    // A wrong tap: takes a life and ends the run when none is left.
    void wrongAnswer();
    // Ends the run; called by wrongAnswer only.
    void gameOver();
    // Reloads the hint count from the store and shows it; the sender is not used.
    void getHint(engine::Ref* sender) override;
    // The height of the top bar's lower edge.
    float getMainPos() const;
    // A run continued: its figures as they were kept, the row's label as it read (`keptMissed`: a
    // wrong answer had cost a life before).
    void restoreFigures(int keptLives, int keptScore, int keptRow, int keptMaxRow, bool keptMissed);
    // Ends the run at once, as the loss of its last life would.
    void giveUp();
    // The seconds under which a question of the kind (1 to 3) earns a speed bonus; 0 for another.
    static float bonusTime(int kind);
    // True once the run has ended; later reports change nothing.
    bool isGameOver() const { return ended; }

    int lives = 3;
    int score = 0;
    int row = 0;
    int maxRow = 0;
    int runLp = 0;
    int hints = 0;
    // A wrong answer has cost a life in this run.
    bool missed = false;
    // Which run this is, for the kept run and for counting its results once; number 0 for a run
    // nobody keeps.
    RunIdentity runIdentity;
    engine::Label* scoreLabel = nullptr;
    engine::Label* rowLabel = nullptr;
    engine::Label* livesLabel = nullptr;
    engine::Sprite* topBar = nullptr;
    engine::Label* hintCountLabel = nullptr;

protected:
    // Made through create(), which hands the panel to reference counting.
    friend engine::RefAccess;
    HUD() = default;

private:
    // The end of a practice run: nothing stored but what the practice cleared, its own panel.
    void endPractice();

    bool ended = false;
};
