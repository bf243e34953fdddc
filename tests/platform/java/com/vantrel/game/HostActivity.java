// Test stand-in for the Java host activity: the four static methods the native side calls, each
// recorded, and the four natives the host calls back. The share builds its text as the real one
// does; the back goes through the real host's BackHandoff, compiled in beside this.
package com.vantrel.game;

import com.vantrel.test.Calls;

public final class HostActivity {
    private HostActivity() {}

    public static void callShare() { Calls.record("callShare", getShareText(1), getShareText(0)); }

    public static void shareText(String text) { Calls.record("shareText", text); }

    public static void AccesBrowerPopUp(String url) { Calls.record("AccesBrowerPopUp", url); }

    public static void showPopUp(int kind, int x2Score, int extraLives) {
        Calls.record("showPopUp", kind, x2Score, extraLives);
    }

    public static void showDonePopUp(String message) { Calls.record("showDonePopUp", message); }

    public static native void returnPop(int kind);

    public static native int getShareText(int which);

    static native boolean onBackInvoked();

    public static native void onSafeAreaChanged(int top, int bottom, int left, int right);
}
