// Test helpers: fixtures in fresh temporary directories, running the built program.
#pragma once

#include <string>
#include <thread>
#include <vector>

// Writes text to a new file in a fresh temporary directory; returns its path.
std::string writeFixture(const std::string& text, const std::string& name = "input.out");
// A fresh temporary directory, removed when the test program ends.
std::string freshDirectory();
std::string readWholeFile(const std::string& path);
// A job started after its reader: once a reader has opened the named pipe
// (looked for for ten seconds), writes the text into it and closes it.
std::thread writeOnceOpened(const std::string& pipe, const std::string& text);

struct ProgramRun {
    std::string out;  // standard output
    std::string err;  // standard error
    int status;       // exit status, or 128 + signal
};
// Runs the built zarvex with these arguments (argv[0] given first), no display,
// standard input closed, at most timeoutSeconds. With mergeStreams both streams
// go to out, as a terminal or "2>&1" sees them, so their order shows.
ProgramRun runProgram(const std::vector<std::string>& argv, int timeoutSeconds = 20,
                      bool mergeStreams = false);

// The longest loops over generated cases run all of them in the plain build and
// a quarter under the sanitizers (the first quarter of the seeds, every fourth
// cut), which take many times longer over each case and see the same code in fewer.
#ifdef ZARVEX_SANITIZED
constexpr int caseDivisor = 4;
#else
constexpr int caseDivisor = 1;
#endif
