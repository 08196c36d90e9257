# Run by CPack after the install into its staging folder and before the
# package is made: the compiler's .comment section ("GCC: ..."), which Debian's
# dh_strip removes and which the program never reads, goes from each program.
file(GLOB_RECURSE zarvexPrograms LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program IN LISTS zarvexPrograms)
    if(NOT IS_SYMLINK "${program}")
        execute_process(COMMAND "${CPACK_OBJCOPY}" --remove-section=.comment "${program}" RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "objcopy could not remove .comment from ${program}")
        endif()
    endif()
endforeach()
