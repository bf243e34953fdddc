#!/usr/bin/env bash
# Sets up, builds and runs every test. Usage: scripts/test.sh [--sanitize | --tsan | --phone] [build-dir]
# --tsan builds with ThreadSanitizer and runs only what crosses threads: the queue onto the engine's
# thread (the rest of the engine runs on one thread, and SDL and the GL driver are not built for it).
# --phone builds the way the phone does, in three build directories: the whole project with clang
# and libc++ (build-libcxx/, every test), then the engine core, the game and their tests without
# SDL2 for 32-bit ARM (build-armhf/) and 64-bit ARM (build-arm64/) with Debian's cross compilers,
# their tests run under qemu's user mode less those it cannot run (labels "threads" and "fork"),
# and the 64-bit ARM libraries and programs checked for 16 KB page alignment.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" == "--phone" ]]; then
  scripts/setup.sh
  # These builds are for compiling as the phone does and running the tests there, not for
  # debugging: -O1 without debug information compiles in about two thirds of the default's time
  # (this step is the longest of CI on a two-core machine) and still optimises what qemu runs.
  quick=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG"
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG")
  # Debian's Google Benchmark is built against libstdc++ only, so the benchmarks stay out of the
  # libc++ build; the installed GoogleTest is too, so this build compiles its own from the sources.
  cmake -S . -B build-libcxx -G Ninja --toolchain cmake/clang-libcxx.cmake -DVANTREL_BENCH=OFF "${quick[@]}" \
    -DVANTREL_GTEST_SOURCE_DIR=/usr/src/googletest >/dev/null
  cmake --build build-libcxx
  ctest --test-dir build-libcxx --output-on-failure -j "$(nproc)"
  for architecture in armhf arm64; do
    # The placeholder pack is the same bytes on every target: the libc++ build drew it.
    cmake -S . -B "build-$architecture" -G Ninja --toolchain "cmake/$architecture.cmake" -DVANTREL_SDL=OFF \
      -DVANTREL_BENCH=OFF "${quick[@]}" -DVANTREL_PACK_DIR="$PWD/build-libcxx/assets" >/dev/null
    cmake --build "build-$architecture"
    ctest --test-dir "build-$architecture" --output-on-failure -j "$(nproc)" -LE '^(threads|fork)$'
  done
  # A phone with 16 KB pages loads a 64-bit library only when every LOAD segment is aligned to
  # 16 KB (cmake/arm64.cmake links so): the game's bridge library, which must be there, and the
  # test programs built beside it.
  mapfile -t arm64_programs < <(find build-arm64/tests -maxdepth 1 -type f -perm -u+x -name 'vantrel_*' | sort)
  scripts/check_page_size.sh build-arm64/src/libvantrel_bridge.so "${arm64_programs[@]}"
  exit 0
fi

if [[ "${1:-}" == "--tsan" ]]; then
  shift
  dir=${1:-build-tsan}
  scripts/setup.sh
  cmake -S . -B "$dir" -G Ninja -DVANTREL_TSAN=ON -DVANTREL_BENCH=OFF >/dev/null
  cmake --build "$dir" --target vantrel_engine_queue_tests
  # Run many times over: a race shows only on the interleavings that happen.
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$dir/tests/vantrel_engine_queue_tests" --gtest_repeat=20 \
    --gtest_brief=1
  exit 0
fi

scripts/build.sh "$@"
sanitize=no
if [[ "${1:-}" == "--sanitize" ]]; then
  sanitize=yes
  shift
fi
dir=${1:-$([[ $sanitize == yes ]] && echo build-sanitize || echo build)}

if [[ $sanitize == yes ]]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
