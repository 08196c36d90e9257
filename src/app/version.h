// The program's version, printed by the banner and the window title alike.
#pragma once

constexpr int versionMajor = 0;
constexpr int versionMinor = 2;
constexpr int versionRevision = 3;
constexpr const char* versionLabel = "beta";
constexpr const char* versionPattern = "%d.%d.%d %s";
