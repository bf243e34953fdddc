// The record of every call the native side made into the Java stand-ins, in call order, and the
// one method a test asks to throw, with the thread of each call. Owned by the JVM test; the stand-ins only append to it.
package com.vantrel.test;

import java.util.ArrayList;
import java.util.List;

public final class Calls {
    private static final List<String> recorded = new ArrayList<>();
    // The thread each recorded call came on, in the same order.
    private static final List<String> threads = new ArrayList<>();
    // The next call of the method with this name throws, once; null for none.
    private static String throwIn = null;

    private Calls() {}

    // Records "name|arg|arg"; a null argument shows as <null>, so an empty string is told apart.
    public static void record(String name, Object... arguments) {
        StringBuilder line = new StringBuilder(name);
        for (Object argument : arguments) {
            line.append('|').append(argument == null ? "<null>" : argument.toString());
        }
        recorded.add(line.toString());
        threads.add(Thread.currentThread().getName());
        if (name.equals(throwIn)) {
            throwIn = null;
            throw new IllegalStateException("thrown on purpose by the stand-in of " + name);
        }
    }

    public static void throwNextCallOf(String name) { throwIn = name; }

    // The calls recorded since the last take, which empties the record.
    public static List<String> take() {
        List<String> calls = new ArrayList<>(recorded);
        recorded.clear();
        threads.clear();
        return calls;
    }

    // The threads of the calls recorded since the last take, without taking them.
    public static List<String> threads() { return new ArrayList<>(threads); }
}
