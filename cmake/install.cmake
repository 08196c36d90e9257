# Install rules (program, desktop entry, MIME types, icons, man page, docs, metadata) and the Debian package.
include(GNUInstallDirs)

# The one name packagers set: the package's Maintainer field and its changelog's signature.
# Debian's own DEBFULLNAME and DEBEMAIL give it when they are set.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(zarvexDefaultMaintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
    set(zarvexDefaultMaintainer "The Zarvex developers <zarvex@example.org>")
endif()
set(ZARVEX_MAINTAINER "${zarvexDefaultMaintainer}" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"")
set(zarvexMaintainer "${ZARVEX_MAINTAINER}")
set(zarvexPackageVersion "${PROJECT_VERSION}~beta")  # a tilde sorts before the release 0.2.3

set(zarvexPackaging ${CMAKE_SOURCE_DIR}/packaging)
set(zarvexMade ${CMAKE_BINARY_DIR}/packaging)  # what the build makes for the install

install(TARGETS zarvex zarvex-window zarvex-png RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The MIME types are those of the package file, so a kind added there is
# listed by the desktop entry and the AppStream metadata too.
file(STRINGS ${zarvexPackaging}/zarvex.xml zarvexMimeLines REGEX "<mime-type type=\"[^\"]+\"")
set(zarvexMimeTypes "")
set(zarvexMetainfoMediaTypes "")
foreach(line IN LISTS zarvexMimeLines)
    string(REGEX REPLACE ".*<mime-type type=\"([^\"]+)\".*" "\\1" type "${line}")
    string(APPEND zarvexMimeTypes "${type};")
    string(APPEND zarvexMetainfoMediaTypes "    <mediatype>${type}</mediatype>\n")
endforeach()
string(REGEX REPLACE "\n$" "" zarvexMetainfoMediaTypes "${zarvexMetainfoMediaTypes}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zarvexPackaging}/zarvex.xml)
configure_file(${zarvexPackaging}/zarvex.desktop.in ${zarvexMade}/zarvex.desktop @ONLY)
configure_file(${zarvexPackaging}/zarvex.metainfo.xml.in ${zarvexMade}/org.zarvex.Zarvex.metainfo.xml @ONLY)
install(FILES ${zarvexMade}/zarvex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${zarvexPackaging}/zarvex.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${zarvexMade}/org.zarvex.Zarvex.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The desktop icon at the sizes of the hicolor theme, drawn from the one
# scalable source, which is installed as well.
set(zarvexIconSizes 16 24 32 48 64 128 256)  # pixels, square
install(FILES ${CMAKE_SOURCE_DIR}/resources/zarvex.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert)
set(zarvexMadeFiles "")
if(RSVG_CONVERT)
    foreach(size IN LISTS zarvexIconSizes)
        set(icon ${zarvexMade}/icons/${size}/zarvex.png)
        add_custom_command(OUTPUT ${icon}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${zarvexMade}/icons/${size}
            COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${CMAKE_SOURCE_DIR}/resources/zarvex.svg
            DEPENDS ${CMAKE_SOURCE_DIR}/resources/zarvex.svg
            VERBATIM)
        list(APPEND zarvexMadeFiles ${icon})
        install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
else()
    message(STATUS "rsvg-convert not found (Debian package librsvg2-bin): only the scalable icon is installed")
endif()

# Debian keeps man pages and changelogs compressed, at gzip's best and without a time stamp.
function(zarvexCompressed source output)
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" sh ${source} ${output}
        DEPENDS ${source}
        VERBATIM)
endfunction()
configure_file(${zarvexPackaging}/changelog.in ${zarvexMade}/changelog @ONLY)
zarvexCompressed(${CMAKE_SOURCE_DIR}/docs/zarvex.1 ${zarvexMade}/zarvex.1.gz)
zarvexCompressed(${zarvexMade}/changelog ${zarvexMade}/changelog.gz)
list(APPEND zarvexMadeFiles ${zarvexMade}/zarvex.1.gz ${zarvexMade}/changelog.gz)
add_custom_target(zarvex_package_files ALL DEPENDS ${zarvexMadeFiles})

install(FILES ${zarvexMade}/zarvex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# zarvex-png and zarvex-window are told of in zarvex's own page (under --png
# and FILES), as zarvex runs them.
foreach(program zarvex-png zarvex-window)
    file(CREATE_LINK zarvex.1.gz ${zarvexMade}/${program}.1.gz SYMBOLIC)
    install(FILES ${zarvexMade}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${zarvexPackaging}/copyright ${zarvexMade}/changelog.gz ${CMAKE_SOURCE_DIR}/README.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# Debian package: cpack -G DEB in the build directory gives zarvex_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarvex)
set(CPACK_PACKAGE_VENDOR "The Zarvex developers")
set(CPACK_PACKAGE_CONTACT "${zarvexMaintainer}")
set(CPACK_PACKAGE_VERSION "${zarvexPackageVersion}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast viewer for the geometry of one molecule")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OBJCOPY "${CMAKE_OBJCOPY}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/packagestrip.cmake)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_NAME zarvex)
set(CPACK_DEBIAN_PACKAGE_VERSION "${CPACK_PACKAGE_VERSION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${zarvexMaintainer}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends from the libraries the program links
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The synopsis comes first from the summary above; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Zarvex shows the last geometry in a text output file of a quantum-chemistry
program as lit spheres and bonds in one OpenGL window: the last step of an
optimisation, or the one geometry of a single point. It reads the outputs of
YRMA, Gaussian 98 to 16, GAMESS, PC GAMESS and Firefly, Priroda, ORCA,
NWChem, Q-Chem, Psi4 and Molpro, and XYZ files, plain or compressed with gzip,
and tells them apart by their content; molecules of up to a million atoms.
.
File managers offer it for these outputs whatever their names. The keys, the
mouse and a menu bar turn and zoom the molecule, step through every geometry
of the file, follow a file that a running job is writing, label atoms,
measure distances and angles, save a picture, and read the file again.")

include(CPack)
