# Install rules (program, desktop entry, icons, man page, docs) and the Debian package.
include(GNUInstallDirs)

install(TARGETS zarvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/zarvex.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The desktop icon is drawn from the same pictures as the window icon, one
# file per size; the icon theme takes XPM as it stands, so nothing is converted.
set(zarvexIconSizes 16 20 32 40)  # pixels, square
foreach(size IN LISTS zarvexIconSizes)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/zarvex-${size}.xpm
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME zarvex.xpm)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/docs/zarvex.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# Debian package: cpack -G DEB in the build directory gives zarvex_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarvex)
set(CPACK_PACKAGE_VENDOR "The Zarvex developers")
set(CPACK_PACKAGE_CONTACT "The Zarvex developers <zarvex@example.org>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}~beta")  # a tilde sorts before the release 0.2.3
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast viewer for the geometry of one molecule")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_NAME zarvex)
set(CPACK_DEBIAN_PACKAGE_VERSION "${CPACK_PACKAGE_VERSION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends from the libraries the program links
set(CPACK_DEBIAN_PACKAGE_SUGGESTS chemical-mime-data)  # names the MIME types of the desktop entry
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
Zarvex shows the last geometry in a text output file of a quantum-chemistry
program (YRMA, Gaussian, (PC) GAMESS or Priroda) as lit spheres and bonds in
one OpenGL window. The arrow keys, z, x and a drag with the right mouse button
turn the molecule, q and w move the camera nearer and farther, and the File
menu reloads the file.")

include(CPack)
