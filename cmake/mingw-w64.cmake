# Cross-builds the front end for 64-bit Windows with Debian's MinGW-w64 (POSIX
# threads, which Qt needs for std::thread), against the Qt for Windows that
# scripts/build-qt-windows.sh builds, and with the host's Qt tools (moc) of the
# same version.
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#
# The Qt for Windows prefix: VEXA_QT_WINDOWS (cache variable or environment),
# default ~/.cache/vexafe/qt6-windows, the script's own default. SDL2 and
# libzip for Windows, which scripts/build-libs-windows.sh builds, likewise:
# VEXA_LIBS_WINDOWS, default ~/.cache/vexafe/libs-windows; without them the
# programs build with no joystick and no ROM archive check.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VEXA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VEXA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEXA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VEXA_MINGW_TRIPLE}-windres)

# A cache prefix: the cache variable, else the environment variable, else the
# folder in ~/.cache/vexafe (or $XDG_CACHE_HOME/vexafe) that the script uses.
macro(vexa_cache_prefix variable folder description)
  if(NOT ${variable})
    if(DEFINED ENV{${variable}})
      set(${variable} "$ENV{${variable}}")
    elseif(DEFINED ENV{XDG_CACHE_HOME})
      set(${variable} "$ENV{XDG_CACHE_HOME}/vexafe/${folder}")
    else()
      set(${variable} "$ENV{HOME}/.cache/vexafe/${folder}")
    endif()
  endif()
  set(${variable} "${${variable}}" CACHE PATH "${description}")
  # The toolchain file is read again for each try_compile; they need the same prefix.
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ${variable})
endmacro()
vexa_cache_prefix(VEXA_QT_WINDOWS qt6-windows "Qt for Windows (x86_64, MinGW)")
vexa_cache_prefix(VEXA_LIBS_WINDOWS libs-windows "SDL2 and libzip for Windows (x86_64, MinGW)")

# Libraries, headers and CMake packages only from the MinGW root and the two
# prefixes; programs (moc, windres) from the host. A libraries' prefix without
# its stamp is a build that did not finish: not taken.
set(CMAKE_FIND_ROOT_PATH /usr/${VEXA_MINGW_TRIPLE} ${VEXA_QT_WINDOWS})
if(EXISTS "${VEXA_LIBS_WINDOWS}/.complete")
  list(APPEND CMAKE_FIND_ROOT_PATH ${VEXA_LIBS_WINDOWS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH ${CMAKE_FIND_ROOT_PATH})

# Qt's tools come from the host's Qt of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# Tests and other programs of the build run through wine, with the DLLs found
# where they were built (scripts/wine-run.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
