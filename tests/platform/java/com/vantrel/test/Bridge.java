// The test-only natives of the bridge library: they drive wrapper, the services kit and EasyJNI
// from Java and report what the native side saw. Bound to bridge_probe.cpp.
package com.vantrel.test;

final class Bridge {
    private Bridge() {}

    // The lines logged while the library loaded (the entry point runs then); once.
    static native String[] loadLines();
    static native boolean applicationCreated();

    static native boolean openStore(String path);
    static native void closeStore();
    static native void saveData(int value, String key);
    static native int loadData(String key);
    static native void reset();

    // The calling thread becomes the engine's; runEngineFrame runs, on it, what other threads
    // posted to the engine's thread, and says how much.
    static native void becomeEngineThread();
    static native int runEngineFrame();

    static native void beginLogCapture();
    static native String[] endLogCapture();
    // The local references EasyJNI still records for this thread's environment.
    static native int localRefCount();

    static native void wrapShare();
    static native void openURL(int which);
    static native void showPopUp(int kind);
    static native void showInterstitial();
    static native void hideBanner();

    static native void showBannerAd(int position);
    static native void hideBannerAd();
    static native void showFullscreenAd();
    static native void showVideoAC(boolean withPrePopup, boolean withPostPopup);
    static native boolean canShowVideo();
    static native void submitScore(String leaderboardId, long score);
    static native void showLeaderboards();
    static native boolean hasGameService();
    // The board's best in the game's own table of bests, -1 when none.
    static native long ownBest(String board);

    // EasyJNI::callStaticVoidMethod with one string (null passes a null C string) or three ints.
    static native void callWithString(String className, String methodName, String value);
    static native void callWithInts(String className, String methodName, int first, int second, int third);
    // EasyJNI::callStaticVoidMethod with one string argument; returns how many times EasyJNI
    // converted it into a Java string.
    static native int callCountingConversions(String className, String methodName, String value);
    // openURL(0), showPopUp(3), wrapShare, submitScore("board", 7) and two calls of missing methods,
    // that many times over, all inside one native frame.
    static native void manyCallsInOneFrame(int times);

    // Misuse of JNI on purpose, for the canaries of the VM's checker: Java strings never deleted, and
    // a JNI call made after a Java call without checking for an exception.
    static native void leakLocalRefs(int count);
    static native void callWithoutExceptionCheck();
    // The Java method callWithoutExceptionCheck calls.
    static void ignored() {}

    // EasyJNI::callStaticVoidMethod with one string argument of that many letters.
    static native void callWithLongString(String className, String methodName, int length);
    // Whether the engine refuses a text one unit longer than a Java string holds, making nothing.
    static native boolean tooLongTextIsRefused();

    // Java to UTF-8 and back through the engine's conversion.
    static native String roundTrip(String value);
    static native int openURLFromNativeThread(int which);
}
