# Installing the two programs with their desktop entries, icons, manual pages,
# software-centre metadata and licence, and the Debian package made from that
# install ("cpack -G DEB" in the build folder).

include(GNUInstallDirs)

if(WIN32)
  install(TARGETS VexaFE2 VexaFE RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
# Everything else is for the Linux install and package.
set(VEXA_APP_ID org.example.vexafe)
set(VEXA_PACKAGING_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(VEXA_PACKAGING_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# Games go where Debian puts them; /usr/games and /usr/local/games are on a
# normal PATH, and the desktop entries name the full path anyway.
set(VEXA_INSTALL_PROGRAMDIR games CACHE STRING
    "Folder, under the prefix or absolute, that cmake --install puts the two programs in")
install(TARGETS VexaFE2 VexaFE RUNTIME DESTINATION ${VEXA_INSTALL_PROGRAMDIR})
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # Read-only relocations, bound at start, as distributions build programs.
  foreach(program VexaFE2 VexaFE)
    target_link_options(${program} PRIVATE LINKER:-z,relro LINKER:-z,now)
  endforeach()
endif()

# Desktop entries, written at install time when the prefix is known.
foreach(entry "${VEXA_APP_ID}|VexaFE2" "${VEXA_APP_ID}.compact|VexaFE")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 entry_id)
  list(GET entry 1 program)
  install(CODE "
    set(VEXA_ENTRY_TEMPLATE \"${VEXA_PACKAGING_DIR}/${entry_id}.desktop.in\")
    set(VEXA_ENTRY_NAME \"${entry_id}.desktop\")
    set(VEXA_ENTRY_OUTPUT \"${VEXA_PACKAGING_BUILD_DIR}\")
    set(VEXA_PROGRAM_DIR \"${VEXA_INSTALL_PROGRAMDIR}\")
    set(VEXA_PROGRAM \"${program}\")
    include(\"${VEXA_PACKAGING_DIR}/desktop_entry.cmake\")")
endforeach()

install(FILES ${VEXA_PACKAGING_DIR}/${VEXA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the SVG, and PNGs drawn from it for the menus and software centres
# that want a bitmap (and, on Windows, the .ico the programs carry).
find_program(VEXA_RSVG_CONVERT rsvg-convert)
if(NOT VEXA_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) is needed to draw the icons")
endif()
set(VEXA_ICON_SVG ${VEXA_PACKAGING_DIR}/vexafe.svg)
set(VEXA_ICON_PNGS)
foreach(size 48 64 128 256)
  set(folder ${VEXA_PACKAGING_BUILD_DIR}/icons/hicolor/${size}x${size}/apps)
  add_custom_command(
    OUTPUT ${folder}/vexafe.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${VEXA_RSVG_CONVERT} --width=${size} --height=${size} --output=${folder}/vexafe.png ${VEXA_ICON_SVG}
    DEPENDS ${VEXA_ICON_SVG}
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND VEXA_ICON_PNGS ${folder}/vexafe.png)
endforeach()
install(FILES ${VEXA_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${VEXA_PACKAGING_BUILD_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Manual pages, one per program from one source, compressed as Debian wants them.
find_program(VEXA_GZIP gzip REQUIRED)
string(TIMESTAMP VEXA_PAGE_DATE "%Y-%m-%d" UTC)
set(VEXA_MAN_PAGES)
function(vexa_manual_page program other layout layout_text)
  set(VEXA_PAGE_PROGRAM ${program})
  set(VEXA_PAGE_OTHER ${other})
  set(VEXA_PAGE_LAYOUT ${layout})
  set(VEXA_PAGE_LAYOUT_TEXT ".B ${program}\nis the ${layout} layout of the front end\n(${other} is the other one).\n${layout_text}")
  set(source ${VEXA_PACKAGING_BUILD_DIR}/man/${program}.6)
  configure_file(${VEXA_PACKAGING_DIR}/man/vexafe.6.in ${source} @ONLY)
  add_custom_command(
    OUTPUT ${source}.gz
    COMMAND ${VEXA_GZIP} -9nkf ${source}
    DEPENDS ${source}
    VERBATIM)
  set(VEXA_MAN_PAGES ${VEXA_MAN_PAGES} ${source}.gz PARENT_SCOPE)
endfunction()
vexa_manual_page(VexaFE2 VexaFE wide
  "It shows the game list and a large preview of the selected game side by side.")
vexa_manual_page(VexaFE VexaFE2 compact
  "It is a small window with a drop-down game list, \\(lqPlay\\(rq, the renderer buttons and \\(lqSetup\\(rq. It grows downwards to show the selected game's screenshot.")
install(FILES ${VEXA_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian changelog and the machine-readable copyright file.
set(VEXA_CHANGELOG ${VEXA_PACKAGING_BUILD_DIR}/doc/changelog)
add_custom_command(
  OUTPUT ${VEXA_CHANGELOG}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${VEXA_PACKAGING_DIR}/debian/changelog ${VEXA_CHANGELOG}
  COMMAND ${VEXA_GZIP} -9nf ${VEXA_CHANGELOG}
  DEPENDS ${VEXA_PACKAGING_DIR}/debian/changelog
  VERBATIM)
install(FILES ${VEXA_CHANGELOG}.gz ${VEXA_PACKAGING_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vexafe)

add_custom_target(vexa_packaging_files ALL DEPENDS ${VEXA_ICON_PNGS} ${VEXA_MAN_PAGES} ${VEXA_CHANGELOG}.gz)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexafe)
set(CPACK_PACKAGE_VENDOR "VeXa Front End")
set(CPACK_PACKAGE_CONTACT "VeXa Front End developers <vexafe@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "launcher and configurator for the Vexa arcade emulator")
set(CPACK_PACKAGE_DESCRIPTION
    "Lists the games the installed Vexa emulator release runs, shows their\nscreenshots, starts them with the chosen renderer and edits the emulator's\nconfiguration files. VexaFE2 is the wide window, VexaFE the compact one.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the programs link come from dpkg-shlibdeps; Qt's X11 platform
# plug-in and SDL (for joysticks) are loaded at run time, so nothing would
# name them otherwise.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libsdl2-2.0-0")
include(CPack)
