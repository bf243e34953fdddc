// Commits one JNI misuse on purpose, so that a test can show this VM's -Xcheck:jni reports it with a
// WARNING line: the bridge test's guard against such lines is only as good as that report.
// Usage: CheckJniCanary <path of the bridge library> leak|unchecked
package com.vantrel.test;

public final class CheckJniCanary {
    // Well past the local references the checker lets one native frame hold.
    private static final int LEAKED = 100;

    private CheckJniCanary() {}

    public static void main(String[] args) {
        if (args.length != 2) {
            System.out.println("usage: CheckJniCanary <path of the bridge library> leak|unchecked");
            System.exit(2);
        }
        System.load(args[0]);
        switch (args[1]) {
            case "leak" -> Bridge.leakLocalRefs(LEAKED);
            case "unchecked" -> Bridge.callWithoutExceptionCheck();
            default -> {
                System.out.println("unknown misuse " + args[1]);
                System.exit(2);
            }
        }
    }
}
