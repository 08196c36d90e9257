# The Debian hardening flags, as dpkg-buildflags gives them with every
# hardening feature asked for: fortified libc calls, the stack protector,
# read-only relocations bound at load (relro, bindnow). Only those flags are
# taken: the optimisation stays the build type's. They go to the program's
# own code and its two executables, which the package holds (zarvexHarden);
# the tests and benchmarks are built as before. The sanitizers bring checks
# of their own, with which fortified calls would be checked twice.
option(ZARVEX_HARDENING "Build with the Debian hardening flags of dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(ZARVEX_HARDENING AND NOT ZARVEX_SANITIZE AND DPKG_BUILDFLAGS)
    set(zarvexHardeningFlags "")
    set(zarvexHardeningCompile "")
    set(zarvexHardeningLink "")
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            continue()
        endif()
        separate_arguments(flags UNIX_COMMAND "${flags}")
        foreach(flag IN LISTS flags)
            if(flag MATCHES "^-D_FORTIFY_SOURCE=|^-fstack-protector|^-fstack-clash-protection$|^-fcf-protection|^-Wformat|^-Werror=format-security$")
                list(APPEND zarvexHardeningCompile ${flag})
                list(APPEND zarvexHardeningFlags ${flag})
            elseif(flag MATCHES "^-Wl,-z,(relro|now)$")
                list(APPEND zarvexHardeningLink ${flag})
                list(APPEND zarvexHardeningFlags ${flag})
            endif()
        endforeach()
    endforeach()
    message(STATUS "Hardening flags: ${zarvexHardeningFlags}")
elseif(ZARVEX_HARDENING AND NOT ZARVEX_SANITIZE)
    message(STATUS "dpkg-buildflags not found (Debian package dpkg-dev): built without the hardening flags")
endif()

# The flags onto these targets: compiled with them, and linked with them
# where they are executables.
function(zarvexHarden)
    foreach(target IN LISTS ARGN)
        target_compile_options(${target} PRIVATE ${zarvexHardeningCompile})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            target_link_options(${target} PRIVATE ${zarvexHardeningLink})
        endif()
    endforeach()
endfunction()
