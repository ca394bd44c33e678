# Cross build for 32-bit Windows with Debian's mingw-w64: the program for
# 32-bit Windows, where a 64-bit exe does not start, from Windows XP on.
#
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(mingw_triplet i686-w64-mingw32)
# Windows XP (5.1) starts no exe that asks for a later Windows in its
# header; the linker's default is not pinned, so the exe says 5.1 itself.
set(mingw_linker_flags "-Wl,--major-subsystem-version,5,--minor-subsystem-version,1,--major-os-version,5,--minor-os-version,1")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
