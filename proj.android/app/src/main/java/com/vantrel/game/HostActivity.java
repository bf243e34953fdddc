// The app's host activity: SDL2's Java activity, which loads libSDL2 and the game's native library
// and runs the game's SDL_main on a thread of its own (the engine's thread, where the frame loop,
// touch, keys and the lifecycle are the platform layer's), the player's back (handed to the game),
// and the game's four host calls: the reward pop-up, the award message, a store page and sharing.
// Owns the one reference to the live activity.
package com.vantrel.game;

import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.util.Log;
import android.view.DisplayCutout;
import android.view.KeyEvent;
import android.view.View;
import android.view.Window;
import android.view.WindowInsets;
import android.view.WindowManager;
import android.window.OnBackInvokedCallback;
import android.window.OnBackInvokedDispatcher;
import android.widget.Toast;
import java.util.Arrays;
import java.util.Locale;
import org.libsdl.app.SDLActivity;

public class HostActivity extends SDLActivity {
    private static final String TAG = "HostActivity";

    // --- Section: the native callbacks ---
    // returnPop may be called on any thread: the native side posts it to the engine's thread.
    // getShareText reads the store and answers at once, so it is called on the engine's thread only
    // (inside callShare); elsewhere it gives 0.

    // The player accepted the reward pop-up of this kind: the game requests the rewarded video.
    static native void returnPop(int kind);

    // The stored high score for 1, the stored best row for any other value.
    static native int getShareText(int which);

    // The player's back, on the UI thread: whether the game took it (a panel closed, the run
    // paused, the review closed, the results left for the menu). The native hands it to the
    // engine's thread and waits a couple of hundred milliseconds at most; no answer counts as
    // taken. BackHandoff sends the app to the background when it was not taken.
    static native boolean onBackInvoked();

    // --- Section: SDL's activity ---

    // libSDL2 first, then the game's library, whose JNI_OnLoad creates the application object and
    // whose SDL_main SDL's thread runs (the last library named is the one SDL_main is looked up in).
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "vantrel_bridge"};
    }

    // --- Section: the live activity ---

    private static final Object lock = new Object();
    // The activity between its onCreate and its onDestroy, null otherwise; guarded by lock.
    private static HostActivity live;

    // What runs on the UI thread with the live activity.
    private interface UiWork {
        void run(HostActivity activity);
    }

    // The game calls the host on the engine's thread; dialogs, toasts and activities belong to the
    // UI thread. With no live activity, or one on its way out, the work is dropped: the game never
    // waits for an answer.
    private static void runOnUi(final String what, final UiWork work) {
        final HostActivity activity;
        synchronized (lock) { activity = live; }
        if (activity == null) {
            Log.w(TAG, what + ": no live activity; dropped");
            return;
        }
        activity.runOnUiThread(() -> {
            if (activity.isFinishing() || activity.isDestroyed()) {
                Log.w(TAG, what + ": the activity is closing; dropped");
                return;
            }
            work.run(activity);
        });
    }

    // --- Section: lifecycle ---
    // SDL's activity turns pause and resume into the events the platform layer reads on the
    // engine's thread (the frames stop in the background and restart with a zero-length frame).

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        synchronized (lock) {
            live = this;
        }
        registerBack();
        watchSafeArea();
    }

    @Override
    protected void onDestroy() {
        unregisterBack();
        synchronized (lock) {
            if (live == this) {
                live = null;
            }
        }
        super.onDestroy();
    }

    // --- Section: back ---
    // From API 33 the system hands back (the key and the gesture) to an OnBackInvokedCallback; an
    // app that targets API 36 gets no KEYCODE_BACK and no onBackPressed on Android 16 any more (the
    // manifest opts in with enableOnBackInvokedCallback for 33 to 35 too). Below API 33 back is the
    // key event. Both go through BackHandoff, which leaves the app, into the background, only when
    // the game had no use for it.

    // Set between onCreate and onDestroy from API 33; an Object so that older systems never load
    // the callback's class.
    private Object backCallback;

    private void moveToBackground() { moveTaskToBack(true); }

    private void registerBack() {
        if (Build.VERSION.SDK_INT < 33) return;
        final OnBackInvokedCallback callback = () -> BackHandoff.handBack(this::moveToBackground);
        getOnBackInvokedDispatcher().registerOnBackInvokedCallback(OnBackInvokedDispatcher.PRIORITY_DEFAULT,
                                                                   callback);
        backCallback = callback;
    }

    private void unregisterBack() {
        if (Build.VERSION.SDK_INT < 33 || backCallback == null) return;
        getOnBackInvokedDispatcher().unregisterOnBackInvokedCallback((OnBackInvokedCallback) backCallback);
        backCallback = null;
    }

    // The back key, where the system still sends it: handed to the game once, when it comes up (a
    // cancelled press does nothing), and kept from SDL's activity, whose own back handling would
    // finish the activity.
    @Override
    public boolean dispatchKeyEvent(KeyEvent event) {
        if (event.getKeyCode() != KeyEvent.KEYCODE_BACK) return super.dispatchKeyEvent(event);
        if (event.getAction() == KeyEvent.ACTION_UP && !event.isCanceled()) {
            BackHandoff.handBack(this::moveToBackground);
        }
        return true;
    }

    // --- Section: the safe area ---
    // The app draws edge to edge (an app that targets API 35 and up always does on Android 15 and
    // later; below, it asks to): the status bar, the camera's cut-out and the gesture bar lie over
    // the game. Their insets, in the window's pixels (the game's surface fills the window, so they
    // are the frame's too), go to the game at start and whenever they change, on the UI thread; the
    // native posts them to the engine's thread, and the game bounds them to the frame and keeps its
    // texts and buttons inside what is left.

    // The system bars and the cut-out cover this much from each edge, in pixels.
    static native void onSafeAreaChanged(int top, int bottom, int left, int right);

    // The last insets handed over, so that a listener called again with the same ones (it is called
    // on every layout pass) sends nothing.
    private int[] sentInsets;

    private void watchSafeArea() {
        final Window window = getWindow();
        if (Build.VERSION.SDK_INT >= 30) {
            window.setDecorFitsSystemWindows(false);
        } else {
            window.getDecorView().setSystemUiVisibility(View.SYSTEM_UI_FLAG_LAYOUT_STABLE
                                                        | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN
                                                        | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION);
        }
        if (Build.VERSION.SDK_INT >= 28) {
            // The game's surface goes into the cut-out on the short edges too; the insets say where.
            final WindowManager.LayoutParams attributes = window.getAttributes();
            attributes.layoutInDisplayCutoutMode = WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
            window.setAttributes(attributes);
        }
        window.getDecorView().setOnApplyWindowInsetsListener((view, insets) -> {
            sendSafeArea(insets);
            return view.onApplyWindowInsets(insets);
        });
        window.getDecorView().requestApplyInsets();
    }

    private void sendSafeArea(WindowInsets insets) {
        final int[] now = safeInsets(insets);
        if (sentInsets != null && Arrays.equals(sentInsets, now)) return;
        sentInsets = now;
        onSafeAreaChanged(now[0], now[1], now[2], now[3]);
    }

    // Top, bottom, left, right: the larger of the system bars' and the cut-out's on each edge.
    private static int[] safeInsets(WindowInsets insets) {
        if (Build.VERSION.SDK_INT >= 30) {
            final android.graphics.Insets covered =
                insets.getInsets(WindowInsets.Type.systemBars() | WindowInsets.Type.displayCutout());
            return new int[] {covered.top, covered.bottom, covered.left, covered.right};
        }
        int top = insets.getSystemWindowInsetTop();
        int bottom = insets.getSystemWindowInsetBottom();
        int left = insets.getSystemWindowInsetLeft();
        int right = insets.getSystemWindowInsetRight();
        if (Build.VERSION.SDK_INT >= 28) {
            final DisplayCutout cutout = insets.getDisplayCutout();
            if (cutout != null) {
                top = Math.max(top, cutout.getSafeInsetTop());
                bottom = Math.max(bottom, cutout.getSafeInsetBottom());
                left = Math.max(left, cutout.getSafeInsetLeft());
                right = Math.max(right, cutout.getSafeInsetRight());
            }
        }
        return new int[] {top, bottom, left, right};
    }

    // --- Section: the host calls, made by the game on the engine's thread ---

    // Shares the player's bests. The two natives are read here, on the engine's thread where this
    // call arrives (the only thread they read on); only the share sheet moves to the UI thread.
    public static void callShare() {
        final int highScore = getShareText(1);
        final int bestRow = getShareText(0);
        runOnUi("callShare", activity -> {
            final Intent send = new Intent(Intent.ACTION_SEND);
            send.setType("text/plain");
            send.putExtra(Intent.EXTRA_TEXT, activity.getString(R.string.share_text, highScore, bestRow));
            try {
                activity.startActivity(Intent.createChooser(send, activity.getString(R.string.share_title)));
            } catch (ActivityNotFoundException e) {
                Log.w(TAG, "callShare: nothing can share text", e);
            }
        });
    }

    // Shares a text the game made whole (the daily challenge's result) through the same chooser.
    public static void shareText(String text) {
        final String shared = text != null ? text : "";
        runOnUi("shareText", activity -> {
            final Intent send = new Intent(Intent.ACTION_SEND);
            send.setType("text/plain");
            send.putExtra(Intent.EXTRA_TEXT, shared);
            try {
                activity.startActivity(Intent.createChooser(send, activity.getString(R.string.share_title)));
            } catch (ActivityNotFoundException e) {
                Log.w(TAG, "shareText: nothing can share text", e);
            }
        });
    }

    // Opens a store page in the browser (or the app that handles it). Only http and https addresses
    // are opened: any other scheme could start an arbitrary activity.
    public static void AccesBrowerPopUp(String url) {
        final Uri address = webAddress(url);
        if (address == null) {
            Log.w(TAG, "AccesBrowerPopUp: not an http or https address: " + url);
            return;
        }
        runOnUi("AccesBrowerPopUp", activity -> {
            final Intent view = new Intent(Intent.ACTION_VIEW, address);
            view.addCategory(Intent.CATEGORY_BROWSABLE);
            try {
                activity.startActivity(view);
            } catch (ActivityNotFoundException e) {
                Log.w(TAG, "AccesBrowerPopUp: nothing can open " + address, e);
            }
        });
    }

    // Offers a rewarded video for the reward kind (1 two extra lives, 2 a doubled score, 3 one
    // hint); accepting hands the kind back to the game, which takes it on its own thread. A decline, a back press or a
    // tap outside the dialog produces no callback. x2Score and extraLives are the stored values:
    // a reward that already waits for the next run is offered no video, which would grant nothing.
    public static void showPopUp(final int kind, int x2Score, int extraLives) {
        final int offer = offerFor(kind);
        if (offer == 0) {
            Log.w(TAG, "showPopUp: no reward of kind " + kind);
            return;
        }
        final int held = kind == 1 && extraLives > 0 ? R.string.reward_held_extra_lives
                         : kind == 2 && x2Score == 1 ? R.string.reward_held_double_score : 0;
        if (held != 0) {
            runOnUi("showPopUp", activity -> {
                final AlertDialog.Builder dialog = new AlertDialog.Builder(activity);
                dialog.setTitle(R.string.reward_title);
                dialog.setMessage(held);
                dialog.setPositiveButton(R.string.reward_held_close, null);
                dialog.show();
            });
            return;
        }
        runOnUi("showPopUp", activity -> {
            final AlertDialog.Builder dialog = new AlertDialog.Builder(activity);
            dialog.setTitle(R.string.reward_title);
            dialog.setMessage(offer);
            dialog.setPositiveButton(R.string.reward_accept,
                                     (shown, button) -> returnPop(kind));
            dialog.setNegativeButton(R.string.reward_decline, null);
            dialog.show();
        });
    }

    // Shows the game's award message.
    public static void showDonePopUp(String message) {
        final String text = message != null ? message : "";
        runOnUi("showDonePopUp", activity -> Toast.makeText(activity, text, Toast.LENGTH_LONG).show());
    }

    // --- Section: helpers ---

    // The wording of the offer for a reward kind; 0 for a kind the game does not have.
    private static int offerFor(int kind) {
        switch (kind) {
        case 1: return R.string.reward_offer_extra_lives;
        case 2: return R.string.reward_offer_double_score;
        case 3: return R.string.reward_offer_hint;
        default: return 0;
        }
    }

    // The address as a Uri when it is an absolute http or https address with a host, else null.
    private static Uri webAddress(String url) {
        if (url == null) return null;
        final Uri address = Uri.parse(url);
        final String scheme = address.getScheme();
        if (scheme == null) return null;
        final String lower = scheme.toLowerCase(Locale.ROOT);
        if (!lower.equals("http") && !lower.equals("https")) return null;
        final String host = address.getHost();
        if (host == null || host.isEmpty()) return null;
        return address;
    }
}
