// The app's host activity: loads the game's native library, gives the engine its main thread (the
// GL thread of a GLSurfaceView) and answers the game's four host calls: the reward pop-up, the award
// message, a store page and sharing. Owns the one reference to the live activity and the queue of
// work waiting for the engine's thread.
package com.vantrel.game;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.opengl.GLES20;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.util.Log;
import android.widget.Toast;
import com.vantrel.kit.Services;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

public class HostActivity extends Activity {
    private static final String TAG = "HostActivity";

    static {
        // JNI_OnLoad runs here, on the loading thread, and creates the game's application object.
        System.loadLibrary("vantrel_bridge");
        // The kit's own callback (a video watched through) goes back through the same queue.
        Services.setEngineThread(HostActivity::runOnEngineThread);
    }

    // --- Section: the native callbacks ---
    // Package-private, and called only on the engine's thread: they touch screens and stored values.

    // The player accepted the reward pop-up of this kind: the game requests the rewarded video.
    static native void returnPop(int kind);

    // The stored high score for 1, the stored best row for any other value.
    static native int getShareText(int which);

    // --- Section: the live activity and the engine's thread ---

    private static final Object lock = new Object();
    // The activity between its onCreate and its onDestroy, null otherwise; guarded by lock.
    private static HostActivity live;
    // Work for the engine's thread that came while no engine view existed, handed to the next one
    // in arrival order; guarded by lock.
    private static final List<Runnable> waiting = new ArrayList<>();

    private GLSurfaceView engineView;

    // Runs the work on the engine's main thread, after what is already queued there. The thread is
    // the GL thread of the live activity's GLSurfaceView, which runs queued events even while the
    // activity is paused (an advertisement's own activity covers it while a video plays).
    static void runOnEngineThread(Runnable work) {
        synchronized (lock) {
            if (live != null && live.engineView != null) {
                live.engineView.queueEvent(work);
            } else {
                waiting.add(work);
            }
        }
    }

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

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        engineView = new GLSurfaceView(this);
        engineView.setEGLContextClientVersion(2);
        engineView.setRenderer(new EngineRenderer());
        // Nothing draws through JNI yet (see README, "Android project"), so frames are made only
        // when asked for; queued events run regardless of the render mode.
        engineView.setRenderMode(GLSurfaceView.RENDERMODE_WHEN_DIRTY);
        setContentView(engineView);
        synchronized (lock) {
            live = this;
            for (Runnable work : waiting) {
                engineView.queueEvent(work);
            }
            waiting.clear();
        }
    }

    @Override
    protected void onResume() {
        super.onResume();
        engineView.onResume();
    }

    @Override
    protected void onPause() {
        engineView.onPause();
        super.onPause();
    }

    @Override
    protected void onDestroy() {
        // Before the view goes: work that comes from now on waits for the next activity.
        synchronized (lock) {
            if (live == this) {
                live = null;
            }
        }
        super.onDestroy();
    }

    // The engine's thread. The white clear matches the menu scene's colour layer until the engine
    // draws here itself.
    private static final class EngineRenderer implements GLSurfaceView.Renderer {
        @Override
        public void onSurfaceCreated(GL10 unused, EGLConfig config) {
            GLES20.glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        }

        @Override
        public void onSurfaceChanged(GL10 unused, int width, int height) {
            GLES20.glViewport(0, 0, width, height);
        }

        @Override
        public void onDrawFrame(GL10 unused) {
            GLES20.glClear(GLES20.GL_COLOR_BUFFER_BIT);
        }
    }

    // --- Section: the host calls, made by the game on the engine's thread ---

    // Shares the player's bests. The two natives are read here, on the engine's thread where this
    // call arrives; only the share sheet moves to the UI thread.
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
    // hint); accepting hands the kind back to the game on its thread. A decline, a back press or a
    // tap outside the dialog produces no callback. x2Score and extraLives are the stored values,
    // given for the host's own use: the game already greys the rewards the player holds.
    public static void showPopUp(final int kind, int x2Score, int extraLives) {
        final int offer = offerFor(kind);
        if (offer == 0) {
            Log.w(TAG, "showPopUp: no reward of kind " + kind);
            return;
        }
        runOnUi("showPopUp", activity -> {
            final AlertDialog.Builder dialog = new AlertDialog.Builder(activity);
            dialog.setTitle(R.string.reward_title);
            dialog.setMessage(offer);
            dialog.setPositiveButton(R.string.reward_accept,
                                     (shown, button) -> runOnEngineThread(() -> returnPop(kind)));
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
