# Run by "cmake --install" (and so by cpack): writes a desktop entry whose Exec
# names the program by its full installed path, so that the entry starts it
# from any prefix, whether or not the programs' folder is on the PATH.
#
# Expects VEXA_ENTRY_TEMPLATE, VEXA_ENTRY_NAME (the file's name), VEXA_ENTRY_OUTPUT
# (a folder of the build), VEXA_PROGRAM_DIR (under the prefix, or absolute) and
# VEXA_PROGRAM.

if(IS_ABSOLUTE "${VEXA_PROGRAM_DIR}")
  set(program "${VEXA_PROGRAM_DIR}/${VEXA_PROGRAM}")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/${VEXA_PROGRAM_DIR}/${VEXA_PROGRAM}")
endif()
# A path with a blank goes in double quotes; the characters that the desktop
# entry format would make us escape inside them are refused rather than guessed.
if(program MATCHES "[\"`$\\\\]")
  message(FATAL_ERROR "Cannot name ${program} in a desktop entry: move the prefix to a folder without \", `, $ or \\.")
elseif(program MATCHES "[ \t\n'><~|&;*?#()]")
  set(VEXA_DESKTOP_EXEC "\"${program}\"")
else()
  set(VEXA_DESKTOP_EXEC "${program}")
endif()
configure_file("${VEXA_ENTRY_TEMPLATE}" "${VEXA_ENTRY_OUTPUT}/${VEXA_ENTRY_NAME}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${VEXA_ENTRY_OUTPUT}/${VEXA_ENTRY_NAME}")
