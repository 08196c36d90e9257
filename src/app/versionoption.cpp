// The console options without the key table: which one the first argument
// asks for, and --version, which a program without the window's code serves.
#include "app/options.h"

#include <cstdio>
#include <cstring>

#include "app/version.h"

bool asksForHelp(int argc, char** argv) {
    return argc >= 2 && argv[1] && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

int runVersionOption(int argc, char** argv) {
    if (argc < 2 || !argv[1] || std::strcmp(argv[1], "--version") != 0) return -1;
    std::printf("Zarvex ");
    std::printf(versionPattern, versionMajor, versionMinor, versionRevision, versionLabel);
    std::printf("\n");
    return 0;
}
