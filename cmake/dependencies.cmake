# The libraries the viewer is built with, each header checked as the build is
# configured, so that a missing one stops there naming the Debian package that
# holds it instead of failing the compile halfway.
include(CheckIncludeFileCXX)

set(zarvexRequiredHeaders
#   header                  Debian package
    GL/gl.h                 libgl-dev
    GL/glx.h                libgl-dev
    GL/glu.h                libglu1-mesa-dev
    GL/freeglut.h           freeglut3-dev
    GL/osmesa.h             libosmesa6-dev
    X11/Xlib.h              libx11-dev
    X11/Xatom.h             libx11-dev
    zlib.h                  zlib1g-dev
    png.h                   libpng-dev
    isa-l/igzip_lib.h       libisal-dev
)

set(zarvexMissingPackages "")
while(zarvexRequiredHeaders)
    list(POP_FRONT zarvexRequiredHeaders header package)
    string(MAKE_C_IDENTIFIER "ZARVEX_HAVE_${header}" found)
    check_include_file_cxx(${header} ${found})
    if(NOT ${found})
        message(SEND_ERROR "The header <${header}> is missing: install the Debian package ${package}")
        list(APPEND zarvexMissingPackages ${package})
    endif()
endwhile()
if(zarvexMissingPackages)
    list(REMOVE_DUPLICATES zarvexMissingPackages)
    list(JOIN zarvexMissingPackages " " missing)
    message(FATAL_ERROR "Install what the viewer is built with: sudo apt-get install ${missing}")
endif()

find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(GLUT REQUIRED)
find_package(X11 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
# ISA-L ships no CMake package: its library is taken as it is found.
find_library(ISAL_LIBRARY isal)
if(NOT ISAL_LIBRARY)
    message(FATAL_ERROR "The library libisal is missing: install the Debian package libisal-dev")
endif()
# Nor does OSMesa, the off-screen renderer of zarvex-png.
find_library(OSMESA_LIBRARY OSMesa)
if(NOT OSMESA_LIBRARY)
    message(FATAL_ERROR "The library libOSMesa is missing: install the Debian package libosmesa6-dev")
endif()
add_library(zarvex_isal INTERFACE)
target_link_libraries(zarvex_isal INTERFACE ${ISAL_LIBRARY})
