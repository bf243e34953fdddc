// Pictures of every screen of the game, drawn offscreen at fixed frames of a seeded run and
// compared pixel for pixel with the pictures kept in tests/data/screens, so that a change to the
// drawing that is meant to be faster can be seen to draw exactly the same. Setting
// VANTREL_WRITE_SCREEN_PICTURES to a folder writes the pictures there instead of comparing.
#include "tests/scenes/menu_fixture.h"
#include "tests/support/bare_screens.h"

#include "bank/quiz_graphic.h"
#include "engine/core/random.h"
#include "engine/render/node_renderer.h"
#include "engine/render/offscreen_target.h"
#include "play/game_scene.h"
#include "play/quizer.h"
#include "progress/game_feel.h"
#include "progress/hud.h"
#include "progress/point_system.h"
#include "scenes/first_time_scene.h"

#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using engine::render::NodeRenderer;
using engine::render::OffscreenTarget;
using scenetest::MenuSceneTest;

const std::string kPictureDirectory = std::string(VANTREL_TEST_DATA_DIR) + "/screens";

class ScreenPicturesTest : public MenuSceneTest {
protected:
    // Laid out and drawn exactly as the bare screens are.
    BareScreens bare;
    void SetUp() override {
        MenuSceneTest::SetUp();
        // The kept pictures are of the bare screens.
        GameFeel::setEnabled(false);
        quizer_state::resetForTests();
        QuizGraphic::resetForTests();
        engine::seedSystemRandom(20240611u);
        target = OffscreenTarget::create(static_cast<int>(width()), static_cast<int>(height()));
        ASSERT_NE(target, nullptr);
        renderer = std::make_unique<NodeRenderer>(*target);
    }
    void TearDown() override {
        renderer.reset();
        target.reset();
        GameFeel::setEnabled(true);
        quizer_state::resetForTests();
        MenuSceneTest::TearDown();
    }

    // Draws the tree as it is now and compares it with the kept picture of that name, or writes
    // it when pictures are being made.
    void expectPicture(const std::string& name) {
        SCOPED_TRACE(name);
        renderer->drawFrame();
        if (const char* folder = std::getenv("VANTREL_WRITE_SCREEN_PICTURES")) {
            ASSERT_TRUE(target->writePng(std::string(folder) + "/" + name + ".png"));
            return;
        }
        SDL_Surface* kept = IMG_Load((kPictureDirectory + "/" + name + ".png").c_str());
        ASSERT_NE(kept, nullptr) << IMG_GetError();
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(kept, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(kept);
        SDL_Surface* actual = SDL_ConvertSurfaceFormat(target->surface(), SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(actual, nullptr);
        ASSERT_EQ(expected->w, actual->w);
        ASSERT_EQ(expected->h, actual->h);
        long long differing = 0;
        int firstX = -1;
        int firstY = -1;
        std::string firstPixels;
        for (int y = 0; y < actual->h; ++y) {
            const auto* want =
                static_cast<const Uint8*>(expected->pixels) + static_cast<std::ptrdiff_t>(y) * expected->pitch;
            const auto* got =
                static_cast<const Uint8*>(actual->pixels) + static_cast<std::ptrdiff_t>(y) * actual->pitch;
            for (int x = 0; x < actual->w; ++x) {
                if (std::memcmp(want + 4 * x, got + 4 * x, 4) == 0) continue;
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                    for (const Uint8* pixel : {want + 4 * x, got + 4 * x})
                        firstPixels += " (" + std::to_string(pixel[0]) + "," + std::to_string(pixel[1]) + "," +
                                       std::to_string(pixel[2]) + "," + std::to_string(pixel[3]) + ")";
                }
            }
        }
        EXPECT_EQ(differing, 0) << "pixels differ, the first at (" << firstX << ", " << firstY
                                << "), kept and drawn:" << firstPixels;
        SDL_FreeSurface(expected);
        SDL_FreeSurface(actual);
    }

    Quizer* quiz() const { return dynamic_cast<Quizer*>(engine::testing::Harness::findByName(scene(), "Quizer")); }
    HUD* hud() const { return dynamic_cast<HUD*>(engine::testing::Harness::findByName(scene(), "HUD")); }

    // Replaces the question by new ones until one of that kind comes (a third of them are).
    bool buildQuestionOfKind(int kind) {
        Quizer* layer = quiz();
        if (layer == nullptr) return false;
        for (int attempt = 0; attempt < 200; ++attempt) {
            layer->unschedule(&Quizer::UpdateTimer);
            layer->removeAllChildren();
            layer->getQuiz(nullptr);
            if (quizer_state::state() == kind) return true;
        }
        return false;
    }

    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<NodeRenderer> renderer;
};

TEST_P(ScreenPicturesTest, TheMenuItsPanelsAndTheIntroduction) {
    MainScene* menu = launch();
    ASSERT_NE(menu, nullptr);
    harness->advance(1.0f);
    expectPicture("menu");
    for (const char* button : {"giftsButton", "moreGamesButton"}) {
        SCOPED_TRACE(button);
        menu = launch();
        ASSERT_NE(menu, nullptr);
        tapCentre(engine::testing::Harness::findByName(menu, button));
        // The panel comes at 0.5 s and its back button fades in until 1.0 s.
        harness->advance(0.7f);
        expectPicture(std::string(button) + "_opening");
        harness->advance(0.8f);
        expectPicture(std::string(button) + "_open");
    }

    // After a game-over panel the menu comes in.
    PointSystem::setFirstScene(true);
    ASSERT_NE(launch(), nullptr);
    harness->advanceFrames(10);
    expectPicture("menu_entering");
    harness->advance(0.3f);
    expectPicture("menu_entering_late");

    // Last, as the introduction keeps the menu's input guard up.
    ASSERT_NE(launch(true), nullptr);
    harness->advance(1.0f);
    expectPicture("introduction");
}

TEST_P(ScreenPicturesTest, QuestionsScorePopUpAndGameOver) {
    wrapper::loadData("firstTime");
    harness->runScene(GameScene::createScene());
    for (int kind = 1; kind <= 3; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(buildQuestionOfKind(kind));
        harness->advanceFrames(12);
        expectPicture("question_" + std::to_string(kind) + "_fading_in");
    }
    harness->advance(1.0f);
    expectPicture("question_at_rest");

    HUD* panel = hud();
    ASSERT_NE(panel, nullptr);
    panel->didScore(1, 2.0f, 0);
    harness->advanceFrames(15);
    expectPicture("score_pop_up");
    harness->advance(1.0f);
    panel->didScore(2, 1.0f, 0);
    harness->advance(1.0f);

    for (int wrong = 0; wrong < 3; ++wrong)
        panel->wrongAnswer();
    harness->advanceFrames(8);
    expectPicture("game_over_fading_in");
    harness->advanceFrames(20);
    expectPicture("game_over_counting_up");
    harness->advance(1.5f);
    expectPicture("game_over");
}

INSTANTIATE_TEST_SUITE_P(Phone, ScreenPicturesTest, ::testing::Values(engine::Size(540.0f, 960.0f)),
                         scenetest::frameName);

} // namespace
