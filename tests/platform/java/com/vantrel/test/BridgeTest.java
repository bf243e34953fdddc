// The JNI flavour inside a real JVM (run under -Xcheck:jni): the bridge library's entry point,
// wrapper's host calls and the services kit reaching the Java stand-ins with the right signatures
// and values, EasyJNI's errors (with no string converted), clean-up and exception handling, many
// calls inside one native frame, the native callbacks and every reward kind (posted from other
// Java threads, applied on the engine's), string conversion, and a call from a thread the VM had
// never seen. Exits non-zero on any failed check.
package com.vantrel.test;

import com.vantrel.game.HostActivity;
import com.vantrel.kit.RewardedVideo;
import com.vantrel.kit.Services;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;

import static com.vantrel.test.Checks.check;
import static com.vantrel.test.Checks.checkEquals;

public final class BridgeTest {
    private static final String HOST = "com/vantrel/game/HostActivity";

    private static String brisko;
    private static String fennick;

    private BridgeTest() {}

    private record Case(String name, Runnable call, List<String> expected) {}

    // One native call: no Java exception may come back from it, and EasyJNI's list of local
    // references for this thread must be empty afterwards.
    private static void call(String what, Runnable nativeCall) {
        try {
            nativeCall.run();
        } catch (Throwable thrown) {
            check(false, what + ": " + thrown + " reached Java");
        }
        checkEquals(0, Bridge.localRefCount(), what + ": local references left in EasyJNI's list");
    }

    private static List<String> linesWith(String[] lines, String text) {
        return Arrays.stream(lines).filter(line -> line.contains(text)).collect(Collectors.toList());
    }

    // --- Section: the entry point ---

    private static void entryPoint() {
        String[] lines = Bridge.loadLines();
        List<String> mainLines = linesWith(lines, "/main: ");
        checkEquals(1, mainLines.size(), "lines under the tag main while loading: " + mainLines);
        check(mainLines.size() == 1 && mainLines.get(0).startsWith("D/main: ") && mainLines.get(0).contains("jniMain"),
              "the main line is a debug line naming the entry point: " + mainLines);
        check(Bridge.applicationCreated(), "the entry point creates the application object");
    }

    // --- Section: host calls and the services kit ---

    private static void runCases(List<Case> cases) {
        for (Case c : cases) {
            Calls.take();
            call(c.name(), c.call());
            checkEquals(c.expected(), Calls.take(), c.name());
        }
    }

    private static void hostCalls() {
        Bridge.saveData(1, "x2Score");
        Bridge.saveData(2, "extraLives");
        Bridge.saveData(4321, "highScore");
        Bridge.saveData(12, "maxRow");
        runCases(List.of(
                new Case("openURL(0)", () -> Bridge.openURL(0), List.of("AccesBrowerPopUp|" + brisko)),
                new Case("openURL(1)", () -> Bridge.openURL(1), List.of("AccesBrowerPopUp|" + fennick)),
                new Case("openURL(7)", () -> Bridge.openURL(7), List.of("AccesBrowerPopUp|" + fennick)),
                new Case("showPopUp(3) with x2Score 1 and extraLives 2", () -> Bridge.showPopUp(3),
                         List.of("showPopUp|3|1|2")),
                // The stand-in asks getShareText for 1 and 0 from inside callShare, as the real host does.
                new Case("wrapShare", Bridge::wrapShare, List.of("callShare|4321|12")),
                new Case("showInterstitial", Bridge::showInterstitial, List.of("showFullscreenAd")),
                new Case("hideBanner", Bridge::hideBanner, List.of("hideBannerAd"))));
    }

    // The pop-up passes the stored values on as they are, "x2Score" before "extraLives".
    private static void popUps() {
        int[][] popUpCases = {{3, 1, 2}, {1, 0, 0}, {2, 1, 0}, {3, 0, 2}};
        for (int[] c : popUpCases) {
            Bridge.saveData(c[1], "x2Score");
            Bridge.saveData(c[2], "extraLives");
            String name = "showPopUp(" + c[0] + ") with x2Score " + c[1] + " and extraLives " + c[2];
            runCases(List.of(new Case(name, () -> Bridge.showPopUp(c[0]),
                                      List.of("showPopUp|" + c[0] + "|" + c[1] + "|" + c[2]))));
        }
    }

    private static void servicesKit() {
        runCases(List.of(
                new Case("showBannerAd(0)", () -> Bridge.showBannerAd(0), List.of("showBannerAd|0")),
                new Case("hideBannerAd", Bridge::hideBannerAd, List.of("hideBannerAd")),
                new Case("showFullscreenAd", Bridge::showFullscreenAd, List.of("showFullscreenAd")),
                new Case("showVideoAC(true, false)", () -> Bridge.showVideoAC(true, false),
                         List.of("showVideoAC|true|false")),
                // Past 32 bits, so a long cut to an int would show.
                new Case("submitScore", () -> Bridge.submitScore("board", 1234567890123L),
                         List.of("submitScore|board|1234567890123")),
                new Case("showLeaderboards", Bridge::showLeaderboards, List.of("showLeaderboards"))));
        // The posted score is kept in the game's own table too, which the game shows while there
        // is no game service; a lower one later keeps the best.
        checkEquals(1234567890123L, Bridge.ownBest("board"), "submitScore keeps the best in the game's own table");
        Bridge.submitScore("board", 5L);
        checkEquals(1234567890123L, Bridge.ownBest("board"), "a lower score keeps the best");
        Calls.take();
        for (boolean present : new boolean[] {true, false}) {
            Services.gameService = present;
            checkEquals(present, Bridge.hasGameService(), "hasGameService with the kit answering " + present);
            checkEquals(List.of("hasGameService"), Calls.take(), "hasGameService asks the kit's Java half");
        }
    }

    // --- Section: EasyJNI ---

    private static void nullString() {
        runCases(List.of(new Case("a null string reaches Java as the empty string",
                                  () -> Bridge.callWithString(HOST, "AccesBrowerPopUp", null),
                                  List.of("AccesBrowerPopUp|"))));
    }

    private static String missingLine(String className, String methodName, String signature) {
        return "E/EasyJNI: Failed to find static java method. Class name: " + className + ", method name: "
                + methodName + ", signature: " + signature + " ";
    }

    // The failed path returns before EasyJNI's clean-up, so a Java string made before the lookup
    // would still be in the list that call() finds empty.
    private static void missingMethods() {
        List<Case> cases = List.of(
                new Case("no such method", () -> Bridge.callWithString(HOST, "noSuchMethod", "x"),
                         List.of(missingLine(HOST, "noSuchMethod", "(Ljava/lang/String;)V"))),
                new Case("a method of that name with other parameters",
                         () -> Bridge.callWithString(HOST, "showPopUp", "x"),
                         List.of(missingLine(HOST, "showPopUp", "(Ljava/lang/String;)V"))),
                new Case("no such method for three ints", () -> Bridge.callWithInts(HOST, "noSuchPopUp", 3, 1, 2),
                         List.of(missingLine(HOST, "noSuchPopUp", "(III)V"))),
                new Case("no such class", () -> Bridge.callWithInts("com/vantrel/test/Absent", "showPopUp", 3, 1, 2),
                         List.of(missingLine("com/vantrel/test/Absent", "showPopUp", "(III)V"))));
        for (Case c : cases) {
            Calls.take();
            Bridge.beginLogCapture();
            call(c.name(), c.call());
            checkEquals(c.expected(), linesWith(Bridge.endLogCapture(), "EasyJNI"), c.name() + ": EasyJNI lines");
            checkEquals(List.of(), Calls.take(), c.name() + ": nothing reached Java");
        }
    }

    // EasyJNI converts a string argument once, and only after the method was found: a failed
    // lookup converts nothing, so no Java string is made for a call that is dropped.
    private static void conversions() {
        record Conversion(String name, String className, String methodName, int conversions, List<String> calls,
                          List<String> errors) {}
        String signature = "(Ljava/lang/String;)V";
        String absent = "com/vantrel/test/Absent";
        List<Conversion> cases = List.of(
                new Conversion("a method that exists", HOST, "AccesBrowerPopUp", 1,
                               List.of("AccesBrowerPopUp|counted"), List.of()),
                new Conversion("no such method", HOST, "noSuchMethod", 0, List.of(),
                               List.of(missingLine(HOST, "noSuchMethod", signature))),
                new Conversion("no such class", absent, "AccesBrowerPopUp", 0, List.of(),
                               List.of(missingLine(absent, "AccesBrowerPopUp", signature))));
        for (Conversion c : cases) {
            Calls.take();
            Bridge.beginLogCapture();
            int[] made = {-1};
            call(c.name() + ", counted",
                 () -> made[0] = Bridge.callCountingConversions(c.className(), c.methodName(), "counted"));
            checkEquals(c.errors(), linesWith(Bridge.endLogCapture(), "EasyJNI"), c.name() + ": EasyJNI lines");
            checkEquals(c.conversions(), made[0], c.name() + ": string conversions");
            checkEquals(c.calls(), Calls.take(), c.name() + ": calls that reached Java");
        }
    }

    // Local references made by a call live until its native frame returns, so the cases above, one
    // frame each, would not see a reference that was recorded and forgotten rather than deleted:
    // here they would pile up past what -Xcheck:jni lets a frame hold, and its WARNING fails the run.
    // The first pop-up throws, so the calls after it also show the exception was cleared in time.
    private static void oneFrame() {
        final int rounds = 100;
        Bridge.saveData(1, "x2Score");
        Bridge.saveData(2, "extraLives");
        Bridge.saveData(4321, "highScore");
        Bridge.saveData(12, "maxRow");
        List<String> expected = new ArrayList<>();
        for (int round = 0; round < rounds; ++round) {
            expected.addAll(List.of("AccesBrowerPopUp|" + brisko, "showPopUp|3|1|2", "callShare|4321|12",
                                    "submitScore|board|7"));
        }
        Calls.take();
        Calls.throwNextCallOf("showPopUp");
        Bridge.beginLogCapture();
        call(rounds + " rounds of calls in one native frame", () -> Bridge.manyCallsInOneFrame(rounds));
        String[] lines = Bridge.endLogCapture();
        checkEquals(expected, Calls.take(), "every call of the frame reached Java");
        checkEquals(1, linesWith(lines, "Cleared the Java exception").size(), "the one exception was cleared");
        checkEquals(2 * rounds, linesWith(lines, "E/EasyJNI: Failed to find static java method").size(),
                    "each missing method was reported");
    }

    private static void javaExceptions() {
        Bridge.saveData(1, "x2Score");
        Bridge.saveData(2, "extraLives");
        List<Case> cases = List.of(
                new Case("AccesBrowerPopUp", () -> Bridge.openURL(0), List.of("AccesBrowerPopUp|" + brisko)),
                new Case("showPopUp", () -> Bridge.showPopUp(3), List.of("showPopUp|3|1|2")),
                new Case("showDonePopUp", () -> Bridge.callWithString(HOST, "showDonePopUp", "m"),
                         List.of("showDonePopUp|m")),
                new Case("shareText", () -> Bridge.callWithString(HOST, "shareText", "Vantrel daily"),
                         List.of("shareText|Vantrel daily")),
                new Case("callShare", Bridge::wrapShare, List.of("callShare|4321|12")),
                new Case("showVideoAC", () -> Bridge.showVideoAC(false, false), List.of("showVideoAC|false|false")));
        for (Case c : cases) {
            Calls.take();
            Calls.throwNextCallOf(c.name());
            Bridge.beginLogCapture();
            call(c.name() + " throwing", c.call());
            List<String> cleared = linesWith(Bridge.endLogCapture(), "Cleared the Java exception");
            check(cleared.size() == 1 && cleared.get(0).startsWith("E/") && cleared.get(0).contains(c.name()),
                  c.name() + ": one error line says the exception was cleared: " + cleared);
            checkEquals(c.expected(), Calls.take(), c.name() + ": the throwing call was made");
            // The exception is gone, so the next call through the same environment works.
            call(c.name() + " again", c.call());
            checkEquals(c.expected(), Calls.take(), c.name() + ": the next call goes through");
        }
    }

    // --- Section: native callbacks ---

    private static final List<String> REWARD_KEYS = List.of("extraLives", "x2Score", "hints");

    private static List<Integer> rewardValues() {
        return REWARD_KEYS.stream().map(Bridge::loadData).collect(Collectors.toList());
    }

    private static void storeRewardValues(List<Integer> values) {
        for (int index = 0; index < REWARD_KEYS.size(); ++index) {
            Bridge.saveData(values.get(index), REWARD_KEYS.get(index));
        }
    }

    // Each reward kind from the accepted pop-up to the watched video, with the stored values in the
    // order of REWARD_KEYS before and after. Kinds 1 and 2 set their value rather than add to it. No
    // screen is registered, so a hint only grows the stored count.
    private static void callbacks() {
        record Reward(int kind, List<Integer> before, List<Integer> after, List<String> message) {}
        List<String> lives = List.of("showDonePopUp|You have been awarded 2 extra lives");
        List<String> score = List.of("showDonePopUp|You have been awarded x2 score");
        List<String> hint = List.of("showDonePopUp|You have been awarded 1 hint");
        List<Reward> rewards = List.of(
                new Reward(1, List.of(0, 0, 4), List.of(2, 0, 4), lives),
                new Reward(1, List.of(1, 0, 4), List.of(2, 0, 4), lives),
                new Reward(2, List.of(0, 0, 4), List.of(0, 1, 4), score),
                new Reward(2, List.of(2, 1, 4), List.of(2, 1, 4), score),
                new Reward(3, List.of(0, 0, 4), List.of(0, 0, 5), hint),
                // No such reward: nothing is stored and the host is not asked to announce anything.
                new Reward(5, List.of(0, 0, 4), List.of(0, 0, 4), List.of()));
        for (Reward r : rewards) {
            String name = "reward kind " + r.kind() + " from " + r.before();
            Bridge.reset();
            storeRewardValues(r.before());
            Calls.take();
            Bridge.beginLogCapture();
            call(name + ": returnPop", () -> HostActivity.returnPop(r.kind()));
            checkEquals(List.of(), Calls.take(), name + ": returnPop waits for the engine's next frame");
            checkEquals(1, Bridge.runEngineFrame(), name + ": returnPop posted one piece of work");
            check(linesWith(Bridge.endLogCapture(), "Show rew video for the currency of " + r.kind()).size() == 1,
                  name + ": returnPop logs the rewarded video request with its kind");
            checkEquals(List.of("showVideoAC|false|false"), Calls.take(),
                        name + ": returnPop asks the kit for a rewarded video");
            checkEquals(r.before(), rewardValues(), name + ": nothing is granted before the video was watched");
            call(name + ": adSuccess", RewardedVideo::adSuccess);
            checkEquals(r.before(), rewardValues(), name + ": adSuccess waits for the engine's next frame");
            checkEquals(1, Bridge.runEngineFrame(), name + ": adSuccess posted one piece of work");
            checkEquals(r.after(), rewardValues(), name + ": adSuccess grants the pending reward");
            checkEquals(r.message(), Calls.take(), name + ": adSuccess sends the award message");
        }
        // One watched video grants one reward: a second success without a new pop-up grants nothing.
        storeRewardValues(List.of(0, 0, 4));
        Calls.take();
        call("returnPop(3)", () -> HostActivity.returnPop(3));
        call("adSuccess", RewardedVideo::adSuccess);
        Bridge.runEngineFrame();
        Bridge.beginLogCapture();
        call("adSuccess again", RewardedVideo::adSuccess);
        Bridge.runEngineFrame();
        check(linesWith(Bridge.endLogCapture(), "grants nothing").size() == 1,
              "a second success logs that nothing is pending");
        checkEquals(List.of(0, 0, 5), rewardValues(), "two successes after one returnPop(3) grant one hint");
        checkEquals(List.of("showVideoAC|false|false", "showDonePopUp|You have been awarded 1 hint"),
                    Calls.take(), "one video request and one award message");

        videoFailures();

        Bridge.saveData(987, "highScore");
        Bridge.saveData(6, "maxRow");
        int[][] shareCases = {{1, 987}, {0, 6}, {2, 6}};
        for (int[] c : shareCases) {
            checkEquals(c[1], HostActivity.getShareText(c[0]), "getShareText(" + c[0] + ")");
        }
    }

    // Whether a video can be shown is the Java kit's answer, false when it throws. A video that
    // fails after the pop-up was accepted (to start, or mid-way) grants nothing, says so, and the
    // kit is asked again; a success reported after it finds nothing pending.
    private static void videoFailures() {
        for (boolean available : new boolean[] {true, false}) {
            Services.videoAvailable = available;
            Calls.take();
            checkEquals(available, Bridge.canShowVideo(), "canShowVideo with the kit answering " + available);
            checkEquals(List.of("canShowVideo"), Calls.take(), "canShowVideo asks the kit's Java half");
        }
        Services.videoAvailable = true;
        Calls.throwNextCallOf("canShowVideo");
        checkEquals(false, Bridge.canShowVideo(), "a kit that throws shows no video");
        checkEquals(0, Bridge.localRefCount(), "canShowVideo leaves no local reference");

        Bridge.reset();
        storeRewardValues(List.of(0, 0, 4));
        Services.videoAvailable = false;
        Calls.take();
        call("returnPop(1)", () -> HostActivity.returnPop(1));
        Bridge.runEngineFrame();
        call("adFailed", RewardedVideo::adFailed);
        checkEquals(List.of("showVideoAC|false|false"), Calls.take(), "adFailed waits for the engine's next frame");
        checkEquals(1, Bridge.runEngineFrame(), "adFailed posted one piece of work");
        checkEquals(List.of(0, 0, 4), rewardValues(), "a failed video grants nothing");
        checkEquals(List.of("showDonePopUp|The video did not play through: no reward", "canShowVideo"), Calls.take(),
                    "a failed video says so, and the kit is asked again");
        Bridge.beginLogCapture();
        call("adSuccess after the failure", RewardedVideo::adSuccess);
        Bridge.runEngineFrame();
        check(linesWith(Bridge.endLogCapture(), "grants nothing").size() == 1,
              "a success after the failure finds nothing pending");
        checkEquals(List.of(0, 0, 4), rewardValues(), "nothing granted after the failure");
        Services.videoAvailable = false;
    }

    // The pop-up's accept button and the video network call from threads of their own. Nothing is
    // applied on those threads: the work waits for the engine's next frame and runs there, in the
    // order called. getShareText, which must answer at once, reads nothing off the engine's thread.
    private static void callbacksFromOtherThreads() throws InterruptedException {
        Bridge.reset();
        storeRewardValues(List.of(0, 0, 4));
        Bridge.saveData(555, "highScore");
        Calls.take();
        final int[] share = {-1};
        Bridge.beginLogCapture();
        Thread ui = new Thread(() -> {
            HostActivity.returnPop(1);
            RewardedVideo.adSuccess();
            share[0] = HostActivity.getShareText(1);
        }, "ui thread");
        ui.start();
        ui.join();
        String[] offThread = Bridge.endLogCapture();
        checkEquals(List.of(), Calls.take(), "nothing reaches the host from the posting thread");
        checkEquals(List.of(0, 0, 4), rewardValues(), "nothing is granted on the posting thread");
        checkEquals(0, share[0], "getShareText off the engine's thread reads nothing");
        check(linesWith(offThread, "getShareText: called off the engine's thread").size() == 1,
              "getShareText off the engine's thread says so");

        checkEquals(2, Bridge.runEngineFrame(), "the engine's frame runs both posted calls");
        checkEquals(List.of(2, 0, 4), rewardValues(), "the reward of the accepted pop-up is granted");
        checkEquals(List.of("main", "main"), Calls.threads(), "the host was called on the engine's thread");
        checkEquals(List.of("showVideoAC|false|false", "showDonePopUp|You have been awarded 2 extra lives"),
                    Calls.take(), "the video request, then the award message, in the order called");
        checkEquals(0, Bridge.runEngineFrame(), "each posted call ran once");
        checkEquals(555, HostActivity.getShareText(1), "getShareText on the engine's thread reads the store");
    }

    // --- Section: strings and threads ---

    private static void strings() {
        String[] samples = {"", "plain", "\u00e9 \u00fc \u00df", "beyond the BMP \uD83D\uDE00", "nul\u0000inside"};
        for (String sample : samples) {
            checkEquals(sample, Bridge.roundTrip(sample), "round trip of \"" + sample + "\"");
        }
        checkEquals("\uFFFD", Bridge.roundTrip("\uD800"), "a lone surrogate becomes U+FFFD");
        runCases(List.of(new Case("UTF-8 through EasyJNI",
                                  () -> Bridge.callWithString(HOST, "AccesBrowerPopUp", "\u00e9\uD83D\uDE00"),
                                  List.of("AccesBrowerPopUp|\u00e9\uD83D\uDE00"))));
    }

    // The thread must be detached again when it ends, or the VM never shuts down and the test times out.
    private static void nativeThread() {
        Calls.take();
        checkEquals(0, Bridge.openURLFromNativeThread(1), "a native thread attaches and its list ends empty");
        checkEquals(List.of("AccesBrowerPopUp|" + fennick), Calls.take(), "the native thread's call reached Java");
    }

    // Nothing stored yet: the share figures are 0.
    private static void freshStore() {
        checkEquals(0, HostActivity.getShareText(1), "getShareText(1) of a fresh store");
        checkEquals(0, HostActivity.getShareText(0), "getShareText(0) of a fresh store");
    }

    public static void main(String[] args) throws IOException, InterruptedException {
        if (args.length != 1) {
            System.out.println("usage: BridgeTest <path of the bridge library>");
            System.exit(2);
        }
        System.load(args[0]);
        brisko = System.getProperty("vantrel.briskoUrl");
        fennick = System.getProperty("vantrel.fennickUrl");
        check(brisko != null && fennick != null && !brisko.equals(fennick), "two store addresses are given");

        Path directory = Files.createTempDirectory("vantrel-jvm-");
        try {
            // This thread plays the engine's: it drains what other threads post, as SDL's does.
            Bridge.becomeEngineThread();
            check(Bridge.openStore(directory.resolve("store.db").toString()), "the store opens");
            entryPoint();
            freshStore();
            hostCalls();
            popUps();
            servicesKit();
            nullString();
            missingMethods();
            conversions();
            javaExceptions();
            oneFrame();
            callbacks();
            callbacksFromOtherThreads();
            strings();
            nativeThread();
        } finally {
            Bridge.closeStore();
            Checks.removeAll(directory);
        }
        Checks.finish();
    }
}
