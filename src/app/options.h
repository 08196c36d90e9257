// The console options: --help (or -h) and --version, served before the banner.
#pragma once

// Only the first argument can be one of them, and only when it is exactly one;
// the actions are the command line's (app/commandline). The exit status once
// an option has been served, or -1 when there is none.
int runConsoleOption(int argc, char** argv);
