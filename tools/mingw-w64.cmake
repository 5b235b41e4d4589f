# Cross build for 64-bit Windows with Debian's mingw-w64 (the "posix" thread
# model, which std::thread and std::mutex need):
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=tools/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVOSE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVOSE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVOSE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVOSE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARVOSE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: the C++ runtime, libgcc and winpthreads linked in,
# so the program runs on a machine without MinGW.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Programs built here run under Wine, when it is installed (tests, the
# sample-map generator), in a Wine prefix inside the build tree.
find_program(TARVOSE_WINE NAMES wine64 wine)
if(TARVOSE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
endif()
