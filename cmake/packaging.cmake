# Installing the two programs with a desktop entry each and the icon, and the
# Debian package made from that install ("cpack -G DEB" in the build folder).

include(GNUInstallDirs)
install(TARGETS VexaFE2 VexaFE RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/vexafe2.desktop packaging/vexafe.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/vexafe.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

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
# plug-in is loaded at run time, so nothing would name it otherwise.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
