// The console options: --help (or -h) and --version, served before the banner.
#pragma once

// Only the first argument can be an option, and only when it is exactly one
// of them; any other first argument is the file's name. The exit status once
// an option has been served, or -1 when there is none.
int runConsoleOption(int argc, char** argv);
