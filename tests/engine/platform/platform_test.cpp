// The platform layer in a real window (CTest runs it under xvfb-run, label "window", once with SDL's
// default render driver and once with opengles2, the phone's, through Mesa): pixel probes of a known
// scene; finger and mouse events pushed through SDL's own event queue, each press counted once
// whichever stream it came by; Escape and the back key; background and foreground (no frame away,
// a zero-length first frame back, a held press cancelled, the store already on disk); the clamp on
// a frame's length; work posted from another thread run at the next frame's start. The clock is
// driven by hand.
#include "engine/platform/platform.h"

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/store.h"
#include "engine/core/touch.h"
#include "engine/core/view.h"
#include "engine/platform/engine_queue.h"
#include "engine/render/node_renderer.h"
#include "engine/render/window_target.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Director;
using engine::Vec2;
using engine::platform::EngineQueue;
using engine::platform::Platform;

constexpr int kWidth = 320;
constexpr int kHeight = 480;
// The director's interval, a float, as the loop reads it.
constexpr double kInterval = static_cast<double>(1.0f / 60.0f);

// The application's handlers as the game has them: the frames stop and restart.
class TestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        Director::getInstance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        Director::getInstance().startAnimation();
    }
    int backgrounds = 0;
    int foregrounds = 0;
};

std::string renderDriver() {
    const char* driver = std::getenv("VANTREL_TEST_RENDER_DRIVER");
    return driver != nullptr ? driver : "";
}

class PlatformWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X server: run through CTest's 'window' label";
        Director& director = Director::getInstance();
        director.reset();
        EngineQueue::getInstance().reset();
        engine::View* view = engine::View::create("Vantrel", engine::Size(kWidth, kHeight));
        view->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::NoBorder);
        director.setView(view);
        director.runWithScene(engine::Scene::create());

        engine::platform::WindowSettings settings;
        settings.title = "Vantrel platform";
        settings.width = kWidth;
        settings.height = kHeight;
        settings.renderDriver = renderDriver();
        platform = Platform::create(settings);
        ASSERT_NE(platform, nullptr);
        std::printf("drawing with the %s renderer\n", platform->window().rendererName().c_str());
        if (!settings.renderDriver.empty()) {
            ASSERT_EQ(platform->window().rendererName(), settings.renderDriver);
        }
        // Whatever the window system said while the window opened is not part of a test.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        // The known scene: red over the whole window, a blue quarter at the bottom right (y up).
        engine::ColorLayer* red = engine::ColorLayer::create(engine::Color4B{255, 0, 0, 255});
        engine::ColorLayer* blue = engine::ColorLayer::create(engine::Color4B{0, 0, 255, 255});
        blue->setContentSize(engine::Size(kWidth / 2.0f, kHeight / 2.0f));
        blue->setPosition(Vec2(kWidth / 2.0f, 0.0f));
        red->addChild(blue);
        director.getRunningScene()->addChild(red);
        layer = red;
        listener = engine::TouchListener::create();
        listener->onTouchBegan = [this](engine::Touch* touch) {
            touches.push_back("began " + where(touch->getLocation()));
            return true;
        };
        listener->onTouchMoved = [this](engine::Touch* touch) {
            touches.push_back("moved " + where(touch->getLocation()));
        };
        listener->onTouchEnded = [this](engine::Touch* touch) {
            touches.push_back("ended " + where(touch->getLocation()));
        };
        listener->onTouchCancelled = [this](engine::Touch*) { touches.push_back("cancelled"); };
        director.getTouchDispatcher().addListener(listener, red);
        // What the game sees of time: a schedule of every frame.
        red->scheduleKeyed([this](float dt) { seen.push_back(dt); }, 0.0f, "probe");
        platform->restartClock(now);
    }

    void TearDown() override {
        platform.reset();
        Director& director = Director::getInstance();
        director.reset();
        director.setView(nullptr);
        EngineQueue::getInstance().reset();
    }

    static std::string where(const Vec2& point) {
        return std::to_string(static_cast<int>(point.x)) + "," + std::to_string(static_cast<int>(point.y));
    }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static SDL_Event finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = device;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }
    static SDL_Event mouseButton(Uint32 type, Uint32 which, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.which = which;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    static SDL_Event simple(Uint32 type) {
        SDL_Event event{};
        event.type = type;
        return event;
    }
    // An event of the game's window, or of another window of the process.
    SDL_Event windowEvent(SDL_WindowEventID what, bool ofAnotherWindow = false) const {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(what);
        event.window.windowID = SDL_GetWindowID(platform->window().window()) + (ofAnotherWindow ? 1 : 0);
        return event;
    }

    // Handles what was pushed, then moves the clock on by `seconds` and takes one pass of the loop.
    bool frameAfter(double seconds) {
        platform->pumpEvents();
        now += seconds;
        return platform->step(now);
    }

    TestApplication application;
    std::unique_ptr<Platform> platform;
    engine::Node* layer = nullptr;
    engine::TouchListener* listener = nullptr;
    std::vector<std::string> touches;
    std::vector<float> seen;
    double now = 1000.0;
};

TEST_F(PlatformWindowTest, AKnownSceneDrawsItsColoursWhereTheyBelong) {
    ASSERT_TRUE(frameAfter(kInterval)) << "the frame loop draws through the renderer it made";
    // A presented picture cannot be read back reliably; the same tree is drawn again unpresented.
    SDL_Renderer* renderer = platform->window().sdlRenderer();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    platform->renderer().drawTree(Director::getInstance().getRunningScene());
    struct Probe {
        int x;
        int y; // window pixels, y down
        Uint32 expected;
    };
    const Probe probes[] = {
        {10, 10, 0xffff0000u},                          // top left: red
        {kWidth - 10, 10, 0xffff0000u},                 // top right: red
        {10, kHeight - 10, 0xffff0000u},                // bottom left: red
        {kWidth - 10, kHeight - 10, 0xff0000ffu},       // bottom right: blue
        {kWidth / 2 + 2, kHeight / 2 + 2, 0xff0000ffu}, // just inside the blue quarter
        {kWidth / 2 - 3, kHeight / 2 + 2, 0xffff0000u}, // just left of it
        {kWidth / 2 + 2, kHeight / 2 - 3, 0xffff0000u}, // just above it
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(::testing::Message() << probe.x << "," << probe.y);
        Uint32 pixel = 0;
        const SDL_Rect one{probe.x, probe.y, 1, 1};
        ASSERT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0) << SDL_GetError();
        EXPECT_EQ(pixel, probe.expected) << std::hex << pixel;
    }
}

TEST_F(PlatformWindowTest, EachPressCountsOnceWhicheverStreamItCameBy) {
    // A finger as a phone's SDL reports it: the mouse copy SDL makes of it comes first, then the
    // finger. Read from the copy, the touch would have no move.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, kWidth / 4, kHeight / 4));
    push(finger(SDL_FINGERDOWN, 1, 7, 0.25f, 0.25f));
    // A second finger while the first is down is not a touch of its own, and does not end the first.
    push(finger(SDL_FINGERDOWN, 1, 8, 0.75f, 0.75f));
    push(finger(SDL_FINGERUP, 1, 8, 0.75f, 0.75f));
    push(finger(SDL_FINGERMOTION, 1, 7, 0.5f, 0.25f));
    push(finger(SDL_FINGERUP, 1, 7, 0.5f, 0.25f));
    push(mouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, kWidth / 2, kHeight / 4));
    ASSERT_TRUE(frameAfter(kInterval));
    EXPECT_EQ(touches, (std::vector<std::string>{"began 80,360", "moved 160,360", "ended 160,360"}));

    // A real mouse, with the touch SDL may make of it (its touch device is the mouse's own).
    touches.clear();
    push(finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 240, 400));
    push(finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f));
    push(mouseButton(SDL_MOUSEBUTTONUP, 0, 240, 400));
    ASSERT_TRUE(frameAfter(kInterval));
    EXPECT_EQ(touches, (std::vector<std::string>{"began 240,80", "ended 240,80"}));
}

TEST_F(PlatformWindowTest, AResizedOrMaximisedWindowShowsTheFrameLetterboxedAndMapsTouchesThroughIt) {
    SDL_Window* window = platform->window().window();
    SDL_Renderer* renderer = platform->window().sdlRenderer();
    // Resizes, then handles window events until the renderer draws at the new size (the X server
    // answers in its own time; the wait is bounded).
    const auto settle = [&](int width, int height, int attempts) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            platform->pumpEvents();
            if (platform->window().pixelWidth() == width && platform->window().pixelHeight() == height) return true;
            SDL_WaitEventTimeout(nullptr, 10);
        }
        return false;
    };
    const auto resize = [&](int width, int height) {
        SDL_SetWindowSize(window, width, height);
        return settle(width, height, 200);
    };
    const auto pixel = [&](int x, int y) {
        Uint32 value = 0;
        const SDL_Rect one{x, y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(platform->window().sdlRenderer(), &one, SDL_PIXELFORMAT_ARGB8888, &value, 4), 0)
            << SDL_GetError();
        return value;
    };
    const auto drawn = [&] {
        renderer = platform->window().sdlRenderer();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        platform->renderer().drawTree(Director::getInstance().getRunningScene());
    };
    const auto click = [&](int x, int y) {
        touches.clear();
        push(mouseButton(SDL_MOUSEBUTTONDOWN, 0, x, y));
        push(mouseButton(SDL_MOUSEBUTTONUP, 0, x, y));
        frameAfter(kInterval);
        return touches.empty() ? std::string() : touches.front();
    };
    // A press that goes down at one point, slides to another and comes up there: all the game saw.
    const auto drag = [&](bool withFinger, int x0, int y0, int x1, int y1) {
        touches.clear();
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        const auto across = [&](int x, int y) {
            return std::pair<float, float>(static_cast<float>(x) / static_cast<float>(width),
                                           static_cast<float>(y) / static_cast<float>(height));
        };
        if (withFinger) {
            push(finger(SDL_FINGERDOWN, 1, 3, across(x0, y0).first, across(x0, y0).second));
            push(finger(SDL_FINGERMOTION, 1, 3, across(x1, y1).first, across(x1, y1).second));
            push(finger(SDL_FINGERUP, 1, 3, across(x1, y1).first, across(x1, y1).second));
        } else {
            push(mouseButton(SDL_MOUSEBUTTONDOWN, 0, x0, y0));
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.x = x1;
            motion.motion.y = y1;
            push(motion);
            push(mouseButton(SDL_MOUSEBUTTONUP, 0, x1, y1));
        }
        frameAfter(kInterval);
        std::string seenByGame;
        for (const std::string& touch : touches)
            seenByGame += (seenByGame.empty() ? "" : "; ") + touch;
        return seenByGame;
    };
    constexpr Uint32 kRed = 0xffff0000u;
    constexpr Uint32 kBlue = 0xff0000ffu;
    constexpr Uint32 kBar = 0xff000000u;

    // Twice as wide: the frame keeps its 320 by 480 in the middle, between two bars.
    ASSERT_TRUE(resize(2 * kWidth, kHeight));
    drawn();
    EXPECT_EQ(pixel(80, 240), kBar);
    EXPECT_EQ(pixel(560, 240), kBar);
    EXPECT_EQ(pixel(170, 10), kRed);
    EXPECT_EQ(pixel(310, 250), kRed);
    EXPECT_EQ(pixel(330, 250), kBlue) << "the frame's bottom-right quarter starts at its own middle";
    EXPECT_EQ(pixel(470, 470), kBlue);
    EXPECT_EQ(click(160 + 80, 120), "began 80,360");
    // A press that goes down on a bar is none of the game's, wherever it goes; one that goes down
    // on the picture is the game's to its end, wherever that is.
    EXPECT_EQ(click(80, 240), "") << "a click on a bar reaches nothing";
    EXPECT_EQ(click(600, 20), "");
    for (const bool withFinger : {false, true}) {
        SCOPED_TRACE(withFinger ? "finger" : "mouse");
        EXPECT_EQ(drag(withFinger, 80, 240, 240, 240), "");
        EXPECT_EQ(drag(withFinger, 240, 120, 80, 240), "began 80,360; moved -80,240; ended -80,240");
    }

    // Twice as tall: bars above and below.
    ASSERT_TRUE(resize(kWidth, 2 * kHeight));
    drawn();
    EXPECT_EQ(pixel(160, 120), kBar);
    EXPECT_EQ(pixel(160, 840), kBar);
    EXPECT_EQ(pixel(10, 250), kRed);
    EXPECT_EQ(pixel(310, 710), kBlue);
    EXPECT_EQ(click(80, 240 + 120), "began 80,360");
    EXPECT_EQ(click(160, 120), "");
    EXPECT_EQ(click(160, 840), "");
    EXPECT_EQ(drag(true, 160, 900, 160, 600), "");

    // Maximised. Xvfb has no window manager to grant it: SDL marks the window maximised and its
    // size stays, so it is restored and given the display's usable area, as a granted maximise
    // would. More than twice as large, never stretched.
    SDL_MaximizeWindow(window);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    if (!settle(usable.w, usable.h, 20)) {
        SDL_RestoreWindow(window);
        ASSERT_TRUE(resize(usable.w, usable.h));
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const engine::Rect shown = engine::letterbox(engine::Size(kWidth, kHeight), engine::Size(width, height));
    EXPECT_GT(shown.size.width, 2.0f * kWidth);
    EXPECT_FLOAT_EQ(shown.size.width / kWidth, shown.size.height / kHeight) << "stretched unevenly";
    drawn();
    const int left = static_cast<int>(shown.origin.x);
    const int top = static_cast<int>(shown.origin.y);
    const int right = static_cast<int>(shown.getMaxX());
    const int bottom = static_cast<int>(shown.getMaxY());
    EXPECT_EQ(pixel(left + 5, top + 5), kRed);
    EXPECT_EQ(pixel(right - 5, bottom - 5), kBlue);
    if (left > 5) {
        EXPECT_EQ(pixel(left - 5, height / 2), kBar);
    }
    EXPECT_EQ(click(static_cast<int>(shown.getMidX()), static_cast<int>(shown.getMidY())), "began 160,240");
}

TEST_F(PlatformWindowTest, EscapeAndTheBackKeyBothMeanBack) {
    std::vector<std::string> keys;
    platform->setKeyHandler([&keys](const std::string& key) { keys.push_back(key); });
    const auto key = [](SDL_Keycode code, Uint8 repeat) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        event.key.repeat = repeat;
        return event;
    };
    push(key(SDLK_ESCAPE, 0));
    push(key(SDLK_AC_BACK, 0));
    push(key(SDLK_ESCAPE, 1)); // held down: one back, not a stream of them
    push(key(SDLK_KP_3, 0));
    push(key(SDLK_7, 0));
    push(key(SDLK_h, 0));
    push(key(SDLK_F1, 0));
    platform->pumpEvents();
    EXPECT_EQ(keys, (std::vector<std::string>{"back", "back", "3", "7", "h"}));
}

// The phone reports its activity's pause and resume; the desktop its window's state.
TEST_F(PlatformWindowTest, NoFrameRunsInTheBackgroundAndTheFirstBackHasZeroLength) {
    const std::string storePath =
        (std::filesystem::path(::testing::TempDir()) / ("platform-store-" + renderDriver() + ".db")).string();
    std::filesystem::remove(storePath);
    ASSERT_TRUE(engine::Store::getInstance().open(storePath));
    struct Case {
        const char* what;
        Uint32 away;
        Uint32 back;
        bool windowEvents;
    };
    const Case cases[] = {
        {"phone", SDL_APP_DIDENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND, false},
        {"desktop", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, true},
    };
    int round = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        ++round;
        seen.clear();
        touches.clear();
        ASSERT_TRUE(frameAfter(kInterval));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FLOAT_EQ(seen.back(), static_cast<float>(kInterval));

        // A finger is down as the app leaves; a value was just stored.
        push(finger(SDL_FINGERDOWN, 1, 3, 0.1f, 0.1f));
        ASSERT_TRUE(engine::Store::getInstance().setString("round", std::to_string(round)));
        const auto away =
            each.windowEvents ? windowEvent(static_cast<SDL_WindowEventID>(each.away)) : simple(each.away);
        const auto back =
            each.windowEvents ? windowEvent(static_cast<SDL_WindowEventID>(each.back)) : simple(each.back);
        push(away);
        push(away); // told twice (the phone says "will" and "did"): one background
        platform->pumpEvents();
        EXPECT_TRUE(platform->isInBackground());
        EXPECT_EQ(application.backgrounds, round);
        // The store's file alone holds it: the log was brought into it and emptied.
        EXPECT_EQ(std::filesystem::file_size(storePath + "-wal"), 0u);
        // What may be killed now is already on disk: another connection reads it.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(storePath.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* read = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM kv WHERE key = 'round'", -1, &read, nullptr), SQLITE_OK)
            << sqlite3_errmsg(other);
        ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(read, 0))), std::to_string(round));
        sqlite3_finalize(read);
        sqlite3_close(other);

        // Minutes pass with the loop asked again and again: no frame, nothing seen.
        for (int pass = 0; pass < 5; ++pass)
            EXPECT_FALSE(frameAfter(60.0));
        EXPECT_EQ(seen.size(), 1u);

        push(back);
        platform->pumpEvents();
        EXPECT_FALSE(platform->isInBackground());
        EXPECT_EQ(application.foregrounds, round);
        // Due at once, with zero length; the next is a whole interval again.
        ASSERT_TRUE(frameAfter(0.0));
        ASSERT_TRUE(frameAfter(kInterval));
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_FLOAT_EQ(seen[1], 0.0f);
        EXPECT_FLOAT_EQ(seen[2], static_cast<float>(kInterval));
        // The press held as the app left was cancelled, not ended: no button fires for it.
        EXPECT_EQ(touches, (std::vector<std::string>{"began 32,432", "cancelled"}));
    }
    engine::Store::getInstance().close();
    std::filesystem::remove(storePath);
}

TEST_F(PlatformWindowTest, AnotherWindowHiddenOrClosedLeavesTheGameRunning) {
    ASSERT_TRUE(frameAfter(kInterval));
    for (const SDL_WindowEventID what : {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_CLOSE}) {
        SCOPED_TRACE(static_cast<int>(what));
        push(windowEvent(what, true));
        platform->pumpEvents();
        EXPECT_FALSE(platform->isInBackground());
        EXPECT_FALSE(platform->isQuitRequested());
        EXPECT_TRUE(frameAfter(kInterval));
    }
    EXPECT_EQ(application.backgrounds, 0);
}

TEST_F(PlatformWindowTest, AStallReachesTheGameAsTheClampedLength) {
    ASSERT_TRUE(frameAfter(kInterval));
    // The window was dragged for half a minute, then a normal frame.
    ASSERT_TRUE(frameAfter(30.0));
    ASSERT_TRUE(frameAfter(kInterval));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[1], platform->frameTimer().maxFrameLength());
    EXPECT_FLOAT_EQ(seen[2], static_cast<float>(kInterval));
    // Early: no frame before the interval is up.
    EXPECT_FALSE(frameAfter(kInterval / 2.0));
}

TEST_F(PlatformWindowTest, WorkFromAnotherThreadRunsOnTheEngineThreadAtTheNextFrameStart) {
    ASSERT_TRUE(frameAfter(kInterval));
    std::vector<std::string> order;
    std::thread::id ranOn;
    std::thread poster([&] {
        EngineQueue::getInstance().post([&] {
            ranOn = std::this_thread::get_id();
            order.push_back("posted work, seen " + std::to_string(seen.size()));
        });
    });
    poster.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the frame";
    // The post woke the loop through SDL's queue.
    SDL_PumpEvents();
    EXPECT_GT(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT), 0);
    ASSERT_TRUE(frameAfter(kInterval));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // Before the frame's schedules: it saw one frame, not two.
    EXPECT_EQ(order, (std::vector<std::string>{"posted work, seen 1"}));
}

} // namespace
