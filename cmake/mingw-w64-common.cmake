# What both Windows cross builds share, included by cmake/mingw-w64.cmake
# (64-bit) and cmake/mingw-w64-i686.cmake (32-bit) after they name their
# processor, the mingw-w64 triplet and any linker flags of their own. Debian's mingw-w64 in its POSIX threads
# flavour, which std::thread and std::mutex need. Everything is linked
# statically, so an exe needs only the DLLs that come with Windows. The code
# uses the wide-character API throughout and targets Windows 7; functions of
# later versions are looked up at run time.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX
                        WIN32_LEAN_AND_MEAN)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static ${mingw_linker_flags}")
