# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (GCC, POSIX threads):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# (scripts/build-windows.sh does this.)
#
# Every executable links libgcc, libstdc++ and winpthread statically (-static), so a .exe
# needs no DLL beside it: the program is copied, zipped or installed alone.
#
# Entry points: by default a program starts at main (or WinMain), as GoogleTest's gtest_main
# and every test program do. A program whose entry is wmain or wWinMain (UTF-16 command line)
# calls tolvik_windows_unicode_entry(target) from cmake/WindowsBuild.cmake, which links it
# with -municode and defines UNICODE and _UNICODE for it. -municode is not global: it makes
# the link fail for any program without a wide entry point.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOLVIK_MINGW_TRIPLET x86_64-w64-mingw32)
# The -posix compilers: std::thread, std::mutex and std::call_once through winpthread.
set(CMAKE_C_COMPILER ${TOLVIK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOLVIK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TOLVIK_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${TOLVIK_MINGW_TRIPLET}-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${TOLVIK_MINGW_TRIPLET}-ranlib CACHE FILEPATH "Archive indexer")
set(CMAKE_STRIP ${TOLVIK_MINGW_TRIPLET}-strip CACHE FILEPATH "Strip")

# Headers and libraries of the target come from the mingw-w64 tree only; programs (makensis,
# zip, wine) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TOLVIK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
