# Cross build for 64-bit ARM Linux (the phone's processor) with Debian's cross toolchain
# (crossbuild-essential-arm64) and the arm64 multiarch libraries installed beside the host's
# (libsdl2-dev:arm64, ...). Programs the build runs (asset generators, test discovery) and
# the tests themselves run under qemu user emulation. scripts/cross-test arm64 sets it all up.
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TARSUVO_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${TARSUVO_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TARSUVO_CROSS_TRIPLET}-g++)
# Multiarch: arm64 libraries live in /usr/lib/aarch64-linux-gnu, their CMake packages in
# /usr/lib/aarch64-linux-gnu/cmake; searching by this architecture keeps the host's
# /usr/lib/x86_64-linux-gnu out of every find_library and find_package.
set(CMAKE_LIBRARY_ARCHITECTURE ${TARSUVO_CROSS_TRIPLET})

# The cross C library first, then the multiarch tree at /. Libraries, headers and packages
# come only from these roots; programs (python3, pkg-config) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${TARSUVO_CROSS_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkgconf's per-triplet wrapper reads the arm64 .pc files (/usr/lib/aarch64-linux-gnu/pkgconfig)
# and never the host's.
find_program(PKG_CONFIG_EXECUTABLE NAMES ${TARSUVO_CROSS_TRIPLET}-pkg-config REQUIRED)

# Everything the build or CTest runs goes through qemu: custom commands naming a target,
# gtest_discover_tests and add_test. Child processes the tests start are run by the kernel's
# binfmt handler for aarch64, which scripts/cross-test checks.
# No "-L /usr/aarch64-linux-gnu": the programs run on the multiarch C and C++ libraries
# (libc6:arm64, libstdc++6:arm64 under /), as the binfmt handler runs the children. Under
# qemu 7.2 a C++ program on the cross toolchain's own copy of the C library
# (/usr/aarch64-linux-gnu/lib) can spin for ever in user code: every asset generator did.
find_program(TARSUVO_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARSUVO_QEMU_AARCH64})
