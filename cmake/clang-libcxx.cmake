# The phone's kind of toolchain on this machine: Debian's clang 16 with LLVM's own standard library,
# libc++ (the NDK's compilers are clang with libc++, of a newer LLVM: what builds here builds there).
# GoogleTest is built from its sources in the build (VANTREL_GTEST_SOURCE_DIR), since the installed
# one was compiled against libstdc++.
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++")
