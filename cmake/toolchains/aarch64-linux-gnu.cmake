# Cross build for arm64 (the phones' processor) with Debian's aarch64 cross compiler against the
# libraries' :arm64 packages (tools/deps --arm64). The tests run under the user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Debian keeps the arm64 packages beside the host's (multiarch): /usr/lib/aarch64-linux-gnu holds the
# libraries and their CMake configs, /usr/include the headers both share. Naming the architecture is
# enough for find_package and find_library to look there and never at the x86-64 copies.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "")

# Run what was built (tests, the test discovery, the digest runs) through the emulator. Without a
# binfmt entry the emulator needs to be named; its library prefix is "/" since the arm64 loader and
# libraries sit in the multiarch folders.
find_program(SKYLINE_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(SKYLINE_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SKYLINE_QEMU_AARCH64} -L /)
endif()
