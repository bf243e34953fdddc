// What the player's back does on the phone: it is handed to the game, and when the game had no use
// for it (on the menu itself) the app goes to the background, as the home button would; it never
// finishes, which would end a game the player may come back to. Plain Java, so that the JVM tests
// run this very class against the game's natives.
package com.vantrel.game;

public final class BackHandoff {
    private BackHandoff() {}

    // What the activity does when the game did not take the back: Activity.moveTaskToBack(true).
    public interface Task {
        void moveToBack();
    }

    // On the UI thread. Returns whether the game took the back; the native waits a bounded while
    // for the engine's thread and counts no answer as taken.
    public static boolean handBack(Task task) {
        final boolean taken = HostActivity.onBackInvoked();
        if (!taken) task.moveToBack();
        return taken;
    }
}
