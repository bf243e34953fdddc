# 64-bit ARM (Debian arm64), the phone's arm64-v8a.
set(VANTREL_CROSS_TRIPLET aarch64-linux-gnu)
set(VANTREL_CROSS_PROCESSOR aarch64)
set(VANTREL_CROSS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
