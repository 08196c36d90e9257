// The console options: --help (or -h) and --version, served before the banner.
#pragma once

// Only the first argument can be one of them, and only when it is exactly one;
// the actions are the command line's (app/commandline). The exit status once
// an option has been served, or -1 when there is none.
int runConsoleOption(int argc, char** argv);

// --help or -h as the first argument: the help, which lists the window's key
// table, is the window program's to print.
bool asksForHelp(int argc, char** argv);
// --version as the first argument: the version printed, status 0; else -1.
int runVersionOption(int argc, char** argv);
