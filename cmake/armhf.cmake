# 32-bit ARM, hard-float (Debian armhf), standing in for the phone's armeabi-v7a: 32-bit pointers
# and size_t, and plain char unsigned.
set(VANTREL_CROSS_TRIPLET arm-linux-gnueabihf)
set(VANTREL_CROSS_PROCESSOR arm)
set(VANTREL_CROSS_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
