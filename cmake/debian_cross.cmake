# A cross build with Debian's cross compilers and its multiarch libraries (libfoo-dev:ARCH under
# /usr/lib/TRIPLET), whose test programs run under qemu's user mode. Included by armhf.cmake and
# arm64.cmake, which set VANTREL_CROSS_TRIPLET, VANTREL_CROSS_PROCESSOR and VANTREL_CROSS_QEMU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VANTREL_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${VANTREL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VANTREL_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VANTREL_CROSS_TRIPLET})
# Libraries and packages of the target only; programs (pkg-config, java) are this machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${VANTREL_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# pkg-config reads the target's .pc files, never this machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VANTREL_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
# -L: the target's dynamic loader and C library live under /usr/TRIPLET, the libraries of the
# multiarch packages under /usr/lib/TRIPLET, which qemu finds through the host's paths.
find_program(VANTREL_QEMU ${VANTREL_CROSS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTREL_QEMU} -L /usr/${VANTREL_CROSS_TRIPLET})
