# Install rules for the program, its desktop entry, icons and man page.
install(TARGETS zarvex RUNTIME DESTINATION bin)
