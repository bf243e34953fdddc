# 64-bit ARM (Debian arm64), the phone's arm64-v8a.
set(VANTREL_CROSS_TRIPLET aarch64-linux-gnu)
set(VANTREL_CROSS_PROCESSOR aarch64)
set(VANTREL_CROSS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
# The phone's 16 KB page alignment of every LOAD segment, as the Android build links it. Debian's
# linker happens to default to 64 KB and the NDK's (before r28) to 4 KB: only an explicit option
# builds what the phone loads. scripts/check_page_size.sh checks the built files.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-z,max-page-size=16384")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-z,max-page-size=16384")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-Wl,-z,max-page-size=16384")
