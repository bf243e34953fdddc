// The checks of the JVM tests: each counted, a failed one printed with what it was about, and the
// count at the end; plus the removal of a test's temporary directory.
package com.vantrel.test;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.Objects;
import java.util.stream.Collectors;
import java.util.stream.Stream;

final class Checks {
    private static int checks = 0;
    private static int failures = 0;

    private Checks() {}

    static void check(boolean passed, String what) {
        ++checks;
        if (!passed) {
            ++failures;
            System.out.println("FAILED: " + what);
        }
    }

    static void checkEquals(Object expected, Object actual, String what) {
        check(Objects.equals(expected, actual), what + ": expected " + expected + ", got " + actual);
    }

    // Prints the count; a failed check makes the VM exit with status 1. Returning normally (not
    // System.exit) otherwise makes the VM wait for every attached thread.
    static void finish() {
        System.out.println(checks + " checks, " + failures + " failed");
        if (failures > 0) System.exit(1);
    }

    static void removeAll(Path directory) throws IOException {
        try (Stream<Path> paths = Files.walk(directory)) {
            for (Path path : paths.sorted(Comparator.reverseOrder()).collect(Collectors.toList())) {
                Files.deleteIfExists(path);
            }
        }
    }
}
