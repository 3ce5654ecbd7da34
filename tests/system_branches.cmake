# Fails when code that every system builds holds a branch of a system. What
# differs by system lives in the files the build picks instead: the platform
# layer's x11/ and win32/ folders, and "<name>_posix.cpp" / "<name>_win32.cpp"
# beside the shared code. The platform layer's own shared files are not looked at.
#   cmake -DVEXA_SOURCE_DIR=<repository>/src -P system_branches.cmake
file(GLOB_RECURSE sources ${VEXA_SOURCE_DIR}/*.h ${VEXA_SOURCE_DIR}/*.cpp)
list(FILTER sources EXCLUDE REGEX "^${VEXA_SOURCE_DIR}/platform/")
list(FILTER sources EXCLUDE REGEX "_(posix|win32)\\.cpp$")
set(found "")
foreach(source ${sources})
  file(STRINGS ${source} branches
       REGEX "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif).*(WIN32|WIN64|Q_OS_|__linux|__unix|__APPLE__|_MSC_VER|__MINGW)")
  foreach(branch ${branches})
    file(RELATIVE_PATH shown ${VEXA_SOURCE_DIR} ${source})
    string(APPEND found "\n  ${shown}: ${branch}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Branches of a system in shared code:${found}")
endif()
