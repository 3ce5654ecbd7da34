# Cross-builds the front end for 64-bit Windows with Debian's MinGW-w64 (POSIX
# threads, which Qt needs for std::thread), against the Qt for Windows that
# scripts/build-qt-windows.sh builds, and with the host's Qt tools (moc) of the
# same version.
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# The Qt for Windows prefix: VEXA_QT_WINDOWS (cache variable or environment),
# default ~/.cache/vexafe/qt6-windows, the script's own default.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VEXA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VEXA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEXA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VEXA_MINGW_TRIPLE}-windres)

if(NOT VEXA_QT_WINDOWS)
  if(DEFINED ENV{VEXA_QT_WINDOWS})
    set(VEXA_QT_WINDOWS "$ENV{VEXA_QT_WINDOWS}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(VEXA_QT_WINDOWS "$ENV{XDG_CACHE_HOME}/vexafe/qt6-windows")
  else()
    set(VEXA_QT_WINDOWS "$ENV{HOME}/.cache/vexafe/qt6-windows")
  endif()
endif()
set(VEXA_QT_WINDOWS "${VEXA_QT_WINDOWS}" CACHE PATH "Qt for Windows (x86_64, MinGW)")
# The toolchain file is read again for each try_compile; they need the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEXA_QT_WINDOWS)

# Libraries, headers and CMake packages only from the MinGW root and the Qt for
# Windows prefix; programs (moc, windres) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VEXA_MINGW_TRIPLE} ${VEXA_QT_WINDOWS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH ${VEXA_QT_WINDOWS})

# Qt's tools come from the host's Qt of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# Tests and other programs of the build run through wine, with the DLLs found
# where they were built (scripts/wine-run.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
