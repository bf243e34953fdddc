// The main menu: progress figures (level bar, LP, rank badge, high score, best row) between two
// banners, the share, free-stuff, leaderboard and more-games buttons, the tap picture that starts a
// run, a back button for the two panels it owns, and the first-run introduction. Every node member
// is a non-owning pointer into its own subtree; the input guard is file-level state of this file.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "platform/registered_screens.h"

namespace engine {
class DrawNode;
class ImageButton;
class Label;
class Menu;
class ProgressBar;
class Sprite;
class Touch;
} // namespace engine

class FirstTimeScene;
class FreeStuff;
class MoreGames;

class MainScene : public engine::Layer, public RegisteredMainMenu {
public:
    // Null when the allocation or the initialisation fails.
    static MainScene* create();
    ~MainScene() override;

    bool init() override;
    // The entry animation of every menu after the first one of the process.
    void moveIn();

    // --- Section: actions ---
    // A touch that no button above the layer claimed: starts a run, unless the guard is up or it
    // falls on an open panel. Claims every touch it gets.
    bool onTouchBegan(engine::Touch* touch);
    // The button callbacks; while the introduction is up each only pulses its start button.
    void tapCallback(engine::Ref* sender);
    void giftsCallback(engine::Ref* sender);
    void moreGamesCallback(engine::Ref* sender);
    void backCallback(engine::Ref* sender);
    void shareCallback(engine::Ref* sender);
    void scoresCallback(engine::Ref* sender);
    // Turns the sound off or back on, remembered in the store.
    void muteCallback(engine::Ref* sender);
    // Starts the day's run, or shows its result when it was played today.
    void dailyCallback(engine::Ref* sender);
    // Opens the Stats panel.
    void statsCallback(engine::Ref* sender);
    // The introduction was dismissed: the menu answers touches again.
    void startButton() override;

    // The input guard, set while the introduction is up; it outlives every menu.
    static bool isListenerDisabled();
    // Raised and lowered by the offer of an unfinished run as it comes on and leaves the screen.
    static void setListenerDisabled(bool disabled);
    // The guard as the library loads it (down), for tests.
    static void resetForTesting();

    std::string openPanel;
    engine::Menu* buttonMenu = nullptr;
    engine::Sprite* mainTop = nullptr;
    engine::Sprite* mainBot = nullptr;
    engine::Sprite* rankBadge = nullptr;
    FirstTimeScene* firstTimeScene = nullptr;
    engine::Sprite* levelBarBorder = nullptr;
    engine::ProgressBar* levelBar = nullptr;
    engine::Label* levelLabel = nullptr;
    engine::Label* lpLabel = nullptr;
    engine::Label* highScoreLabel = nullptr;
    engine::Label* maxRowLabel = nullptr;
    engine::ImageButton* shareButton = nullptr;
    engine::ImageButton* giftsButton = nullptr;
    engine::ImageButton* scoresButton = nullptr;
    engine::ImageButton* moreGamesButton = nullptr;
    engine::ImageButton* tapButton = nullptr;
    engine::ImageButton* backButton = nullptr;
    // The daily challenge's button above the bottom banner (null while the game feel is off).
    engine::ImageButton* dailyButton = nullptr;
    // The Stats panel's button beside it (null while the game feel is off).
    engine::ImageButton* statsButton = nullptr;
    MoreGames* moreGames = nullptr;
    FreeStuff* freeStuff = nullptr;
    // The mute button in the top banner's corner (null while the game feel is off), and its two
    // drawings.
    engine::ImageButton* muteButton = nullptr;
    engine::DrawNode* muteIcon = nullptr;
    engine::DrawNode* mutePressedIcon = nullptr;

protected:
    // Made through create(), which hands the layer to reference counting.
    friend engine::RefAccess;
    MainScene() = default;

private:
    // The four small buttons, in the order of the row.
    std::array<engine::ImageButton*, 4> smallButtons() const {
        return {shareButton, giftsButton, scoresButton, moreGamesButton};
    }
    // Builds the mute button into the top banner.
    void addMuteButton();
    // Builds the daily and stats buttons into a menu of their own, between the tap picture and the
    // bottom banner.
    void addDailyButton();
    // Hides those two buttons for a panel or the way out, or shows them again.
    void showDailyButton(bool shown);
    std::vector<engine::ImageButton*> comeBackButtons() const;
    // Draws the button's loudspeaker as the setting is.
    void showMuted(bool muted);
    // Stops the steps of a panel opening still waiting to run, so that back wins over them.
    void cancelPanelOpening();
    // Shrinks the high score and the best row, alike, where they would touch each other or leave
    // the screen (m the margin kept from each other and from the sides).
    void fitFigures(float m);
};
