// The safe area through the JVM (run under -Xcheck:jni), as the phone's host hands it over: a UI
// thread calls the host activity's native onSafeAreaChanged while the menu shows, and this thread,
// playing the engine's, runs what it posted. The menu keeps its level bar below the top inset and
// its buttons above the bottom one; numbers no system would give are bounded to the frame; and with
// the insets gone every part of the menu is back where it was built. Exits non-zero on any failed
// check.
package com.vantrel.test;

import com.vantrel.game.HostActivity;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

import static com.vantrel.test.Checks.check;
import static com.vantrel.test.Checks.checkEquals;

public final class SafeAreaTest {
    private SafeAreaTest() {}

    // The screens' frame (Screens.open): a phone of 1080 by 1920 pixels, one design unit a pixel.
    private static final float WIDTH = 1080.0f;
    private static final float HEIGHT = 1920.0f;

    // Insets sent from a UI thread of its own, then the frame that takes them.
    private static void fromUiThread(int top, int bottom, int left, int right) throws InterruptedException {
        Thread ui = new Thread(() -> HostActivity.onSafeAreaChanged(top, bottom, left, right), "ui");
        ui.start();
        ui.join();
        checkEquals(1, Bridge.runEngineFrame(), "insets " + top + "," + bottom + "," + left + "," + right +
                                                    ": posted once to the engine's thread");
        Screens.frames(2);
    }

    private static String text(float[] rect) {
        return rect == null ? "none" : String.format("(%.1f,%.1f %.1fx%.1f)", rect[0], rect[1], rect[2], rect[3]);
    }

    private static boolean near(float[] a, float[] b) {
        if (a == null || b == null) return false;
        for (int i = 0; i < 4; ++i)
            if (Math.abs(a[i] - b[i]) > 1e-2f) return false;
        return true;
    }

    private static final String[] PARTS = {"levelBarBorder", "highScoreLabel", "rankBadge", "mainTop", "mainBot",
                                           "shareButton", "moreGamesButton", "tapButton"};

    private static void onTheMenu() throws InterruptedException {
        if (!Screens.show("menu")) {
            check(false, "the screens did not reach the menu");
            return;
        }
        final float[][] built = new float[PARTS.length][];
        for (int i = 0; i < PARTS.length; ++i)
            built[i] = Screens.box(PARTS[i]);

        // A punch-hole phone's status bar and gesture bar.
        fromUiThread(110, 63, 0, 0);
        float[] safe = Screens.safeArea();
        System.out.println("insets 110,63,0,0: safe area " + text(safe) + ", level bar " +
                           text(Screens.box("levelBarBorder")) + ", share button " + text(Screens.box("shareButton")));
        check(near(safe, new float[] {0, 63, WIDTH, HEIGHT - 173}), "the safe area of 110,63,0,0: " + text(safe));
        float[] bar = Screens.box("levelBarBorder");
        check(bar != null && bar[1] + bar[3] <= HEIGHT - 110, "the level bar below the top inset: " + text(bar));
        float[] share = Screens.box("shareButton");
        check(share != null && share[1] >= 63, "the share button above the bottom inset: " + text(share));
        float[] top = Screens.box("mainTop");
        check(top != null && top[1] + top[3] >= HEIGHT - 0.5f, "the top banner still reaches the top: " + text(top));
        float[] bottom = Screens.box("mainBot");
        check(bottom != null && bottom[1] <= 0.5f, "the bottom banner still reaches the bottom: " + text(bottom));

        // What no system sends: a negative margin counts as none, a huge one as the frame's side.
        fromUiThread(-5, Integer.MAX_VALUE, Integer.MIN_VALUE, 2000);
        safe = Screens.safeArea();
        System.out.println("insets -5,MAX,MIN,2000: safe area " + text(safe));
        check(near(safe, new float[] {0, HEIGHT, 0, 0}), "bounded to the frame: " + text(safe));

        // None again: the menu stands exactly where it was built.
        fromUiThread(0, 0, 0, 0);
        safe = Screens.safeArea();
        check(near(safe, new float[] {0, 0, WIDTH, HEIGHT}), "no insets: the whole screen: " + text(safe));
        for (int i = 0; i < PARTS.length; ++i) {
            float[] now = Screens.box(PARTS[i]);
            check(near(built[i], now), PARTS[i] + " back where it was built: " + text(built[i]) + " now " + text(now));
        }
        checkEquals("menu", Screens.state(), "still the menu");
    }

    public static void main(String[] args) throws IOException, InterruptedException {
        if (args.length != 2) {
            System.out.println("usage: SafeAreaTest <path of the bridge library> <placeholder pack directory>");
            System.exit(2);
        }
        System.load(args[0]);
        Path directory = Files.createTempDirectory("vantrel-safe-area-");
        try {
            Bridge.becomeEngineThread();
            if (!Screens.open(args[1], directory.resolve("store.db").toString()))
                check(false, "the screens open over the pack in " + args[1]);
            else
                onTheMenu();
        } finally {
            Screens.close();
            Checks.removeAll(directory);
        }
        Checks.finish();
    }
}
