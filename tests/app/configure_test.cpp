// Configuring the build: the viewer needs only what it runs with, and a missing header stops the
// configuration naming the Debian package that holds it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/support.h"

namespace {

struct Configured {
    std::string output;  // standard output and error, blanks folded
    int status;
};

Configured configure(const std::string& options) {
    std::string command = "cmake -S '" + std::string(ZARVEX_SOURCE_DIR) + "' -B '" + freshDirectory() +
                          "' -G Ninja " + options + " 2>&1";
    Configured result{"", -1};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    result.status = pclose(pipe);
    // CMake wraps its messages: every run of blanks and line ends counts as one blank.
    std::string words;
    for (char ch : result.output) {
        bool blank = ch == ' ' || ch == '\n';
        if (!(blank && !words.empty() && words.back() == ' ')) words += blank ? ' ' : ch;
    }
    result.output = words;
    return result;
}

TEST(Configure, TestLibrariesAreOptional) {
    Configured c = configure("-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON");
    EXPECT_EQ(0, c.status) << c.output;
    EXPECT_NE(std::string::npos, c.output.find("GoogleTest not found (Debian packages libgtest-dev and libgmock-dev): "
                                               "the tests are not built"))
        << c.output;
    EXPECT_NE(std::string::npos,
              c.output.find("Google Benchmark not found (Debian package libbenchmark-dev): the benchmarks are not built"))
        << c.output;
}

// The test command's build: a missing test library fails it, so it never passes by running no test.
TEST(Configure, TestCommandRequiresTestLibraries) {
    Configured c = configure("-DZARVEX_REQUIRE_TEST_LIBRARIES=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON");
    EXPECT_NE(0, c.status);
    EXPECT_NE(std::string::npos, c.output.find("GoogleTest not found")) << c.output;
}

// A header taken as missing, as the check of a machine without its package finds it.
TEST(Configure, MissingHeaderNamesItsPackage) {
    struct Case {
        const char* header;
        const char* found;  // the check's result variable
        const char* package;
    };
    const Case cases[] = {
        {"isa-l/igzip_lib.h", "ZARVEX_HAVE_isa_l_igzip_lib_h", "libisal-dev"},
        {"GL/freeglut.h", "ZARVEX_HAVE_GL_freeglut_h", "freeglut3-dev"},
        {"zlib.h", "ZARVEX_HAVE_zlib_h", "zlib1g-dev"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        Configured result = configure(std::string("-D") + c.found + "=0");
        EXPECT_NE(0, result.status);
        EXPECT_NE(std::string::npos, result.output.find(std::string("The header <") + c.header +
                                                        "> is missing: install the Debian package " + c.package))
            << result.output;
        EXPECT_NE(std::string::npos, result.output.find("Configuring incomplete")) << result.output;
    }
}

}  // namespace
