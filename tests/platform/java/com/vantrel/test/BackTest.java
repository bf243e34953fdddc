// The player's back through the JVM (run under -Xcheck:jni), as the phone's host hands it to the
// game: a UI thread calls BackHandoff.handBack, the host's own code, which calls the native
// onBackInvoked; this thread plays the engine's, draining the queue while the UI thread waits. On
// every screen a back can meet: taken everywhere but on the menu itself, the screen afterwards as
// the back leaves it, and the app sent to the background only from the menu. Then a busy engine
// thread, which answers nothing within the bound: the back counts as taken, never sends the app
// away, and acts when its frame comes. Exits non-zero on any failed check.
package com.vantrel.test;

import com.vantrel.game.BackHandoff;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;

import static com.vantrel.test.Checks.check;
import static com.vantrel.test.Checks.checkEquals;

public final class BackTest {
    private BackTest() {}

    // What one back did: the answer, and how often the app was sent to the background.
    private record Back(boolean taken, int movedToBack) {}

    // A back on a UI thread of its own. With `drain`, this thread answers it as the engine's thread
    // would, running what the UI thread posts until the back returns; without, it does nothing
    // meanwhile, as a thread busy with a long frame.
    private static Back backFromUiThread(boolean drain) throws InterruptedException {
        final AtomicBoolean taken = new AtomicBoolean(false);
        final AtomicInteger movedToBack = new AtomicInteger(0);
        Thread ui = new Thread(() -> taken.set(BackHandoff.handBack(movedToBack::incrementAndGet)), "ui");
        ui.start();
        while (drain && ui.isAlive()) {
            Bridge.runEngineFrame();
            ui.join(1);
        }
        ui.join();
        return new Back(taken.get(), movedToBack.get());
    }

    private record Case(String screen, boolean taken, String after) {}

    private static final Case[] CASES = {
        new Case("menu", false, "menu"),
        new Case("panel", true, "menu"),
        new Case("bests", true, "menu"),
        new Case("run", true, "paused"),
        new Case("paused", true, "run"),
        new Case("review", true, "results"),
        new Case("results", true, "menu"),
    };

    private static void everyScreen() throws InterruptedException {
        // Far longer than any drain here: an answer can only be the game's own.
        Screens.setBackAnswerBound(60_000);
        for (Case c : CASES) {
            if (!Screens.show(c.screen())) {
                check(false, c.screen() + ": the screens did not reach it");
                continue;
            }
            checkEquals(c.screen(), Screens.state(), c.screen() + ": the state before back");
            Back back = backFromUiThread(true);
            // A tap a back makes takes effect in the frames after it; a second or so of them.
            Screens.frames(60);
            String after = Screens.state();
            System.out.println("back on " + c.screen() + ": " + (back.taken() ? "taken" : "not taken") +
                               ", moved to back " + back.movedToBack() + " time(s), then " + after);
            checkEquals(c.taken(), back.taken(), c.screen() + ": taken");
            checkEquals(c.taken() ? 0 : 1, back.movedToBack(), c.screen() + ": times the app went to the background");
            checkEquals(c.after(), after, c.screen() + ": the screen after back");
        }
    }

    private static void busyEngineThread() throws InterruptedException {
        // The phone's bound, as short as the host gives it.
        Screens.setBackAnswerBound(200);
        if (!Screens.show("panel")) {
            check(false, "busy: the screens did not reach the panel");
            return;
        }
        Back back = backFromUiThread(false);
        System.out.println("back on panel with a busy engine thread: " + (back.taken() ? "taken" : "not taken") +
                           ", moved to back " + back.movedToBack() + " time(s)");
        check(back.taken(), "busy: no answer within the bound counts as taken");
        checkEquals(0, back.movedToBack(), "busy: the app stays");
        checkEquals("panel", Screens.state(), "busy: nothing happened yet");
        // The frame comes: the back that waited acts then, once.
        checkEquals(1, Bridge.runEngineFrame(), "busy: the back waits for the engine's thread");
        Screens.frames(60);
        checkEquals("menu", Screens.state(), "busy: the late back closed the panel");
        checkEquals(0, Bridge.runEngineFrame(), "busy: it ran once");
    }

    public static void main(String[] args) throws IOException, InterruptedException {
        if (args.length != 2) {
            System.out.println("usage: BackTest <path of the bridge library> <placeholder pack directory>");
            System.exit(2);
        }
        System.load(args[0]);
        Path directory = Files.createTempDirectory("vantrel-back-");
        try {
            Bridge.becomeEngineThread();
            if (!Screens.open(args[1], directory.resolve("store.db").toString())) {
                check(false, "the screens open over the pack in " + args[1]);
            } else {
                everyScreen();
                busyEngineThread();
            }
        } finally {
            Screens.close();
            Checks.removeAll(directory);
        }
        Checks.finish();
    }
}
