# Cross-compiling for 64-bit ARM Linux (Debian's arm64) with Debian's cross
# toolchain, crossbuild-essential-arm64, against the :arm64 libraries that
# multiarch installs beside the build machine's own (/usr/lib/aarch64-linux-gnu).
# Programs, such as the host's bakers, come from the build machine; the
# tests run through qemu-user (CMAKE_CROSSCOMPILING_EMULATOR), so CTest
# lists and runs them here.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The architecture's name for Debian: the hardening flags and the package.
set(TARVO_DEBIAN_ARCH arm64)

find_program(TARVO_CROSS_CXX aarch64-linux-gnu-g++)
find_program(TARVO_CROSS_CC aarch64-linux-gnu-gcc)
if(NOT TARVO_CROSS_CXX OR NOT TARVO_CROSS_CC)
  message(FATAL_ERROR "No aarch64-linux-gnu-g++: `tools/install-deps.sh arm64` installs Debian's "
                      "cross toolchain (or `tools/package.sh --arch arm64` builds in a chroot with it)")
endif()
set(CMAKE_C_COMPILER ${TARVO_CROSS_CC})
set(CMAKE_CXX_COMPILER ${TARVO_CROSS_CXX})

find_program(TARVO_QEMU_AARCH64 qemu-aarch64-static)
if(TARVO_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVO_QEMU_AARCH64})
endif()

# pkg-config for arm64 reads the :arm64 libraries' .pc files.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
