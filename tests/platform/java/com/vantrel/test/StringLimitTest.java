// Strings the VM cannot make, run in a VM with a small heap (under -Xcheck:jni): a string argument
// larger than the whole heap makes EasyJNI skip its call instead of passing null, and a text longer
// than any Java string is refused before anything is made. Exits non-zero on any failed check.
// Usage: StringLimitTest <path of the bridge library> <letters past the heap>
package com.vantrel.test;

import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;

public final class StringLimitTest {
    private static final String HOST = "com/vantrel/game/HostActivity";
    private static int failures = 0;

    private StringLimitTest() {}

    private static void check(boolean passed, String what) {
        if (!passed) {
            ++failures;
            System.out.println("FAILED: " + what);
        }
    }

    private static List<String> linesWith(String[] lines, String text) {
        return Arrays.stream(lines).filter(line -> line.contains(text)).collect(Collectors.toList());
    }

    public static void main(String[] args) {
        if (args.length != 2) {
            System.out.println("usage: StringLimitTest <path of the bridge library> <letters past the heap>");
            System.exit(2);
        }
        System.load(args[0]);
        Bridge.loadLines();
        int letters = Integer.parseInt(args[1]);

        Calls.take();
        Bridge.beginLogCapture();
        try {
            Bridge.callWithLongString(HOST, "AccesBrowerPopUp", letters);
        } catch (Throwable thrown) {
            check(false, thrown + " reached Java");
        }
        String[] lines = Bridge.endLogCapture();
        List<String> calls = Calls.take();
        check(calls.isEmpty(), "the method ran without its string: " + calls);
        List<String> skipped = linesWith(lines, "E/EasyJNI: Skipped static java method");
        check(skipped.size() == 1 && skipped.get(0).contains("method name: AccesBrowerPopUp"),
              "one error line says the call was skipped: " + Arrays.toString(lines));
        check(Bridge.localRefCount() == 0, "local references left in EasyJNI's list");

        // The VM still works: a string it can make goes through.
        Bridge.callWithLongString(HOST, "AccesBrowerPopUp", 3);
        check(Calls.take().equals(List.of("AccesBrowerPopUp|aaa")), "a small string after the failure");

        Bridge.beginLogCapture();
        check(Bridge.tooLongTextIsRefused(), "a text of 2^31 UTF-16 units makes no string");
        lines = Bridge.endLogCapture();
        check(linesWith(lines, "E/JniHelper: Refused to make a Java string of 2147483648 UTF-16 units").size() == 1,
              "one error line says why: " + Arrays.toString(lines));

        System.out.println(failures == 0 ? "all string limit checks passed" : failures + " string limit checks failed");
        if (failures > 0) System.exit(1);
    }
}
