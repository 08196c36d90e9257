// The picture: its file name, names never reused, the PNG's pixels against
// what the frame read back, the notice, and a directory that cannot be written.
#include "app/picture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/pngfile.h"
#include "app/startup.h"
#include "render/frame.h"
#include "support/recorder.h"
#include "support/scene.h"
#include "support/support.h"
#include "view/selection.h"

namespace {

std::string writeFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    return path;
}

// An environment variable set for one scope, put back after it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        const char* before = std::getenv(name);
        had_ = before != nullptr;
        if (had_) before_ = before;
        setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (had_)
            setenv(name_, before_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string before_;
};

std::string baseName(const char* path, int geometry) {
    char name[pictureNameSize];
    pictureBaseName(path, geometry, name);
    return name;
}

TEST(PictureBaseName, TheInputsNameWithoutItsExtensionAndTheGeometry) {
    const struct {
        const char* path;
        int geometry;
        const char* base;
    } cases[] = {
        {"/home/me/runs/opt.log", 12, "opt-geometry-12"},
        {"opt.log", 4, "opt-geometry-4"},
        {"opt.log.gz", 4, "opt-geometry-4"},
        {"opt.gz", 4, "opt-geometry-4"},
        {"a.b.out", 1, "a.b-geometry-1"},
        {"run.v2/opt", 1, "opt-geometry-1"},
        {".log", 1, ".log-geometry-1"},
        {".gz", 1, ".gz-geometry-1"},
        {"dir/run/", 2, "run-geometry-2"},
        {"", 1, "zarvex-geometry-1"},
        {"/", 1, "zarvex-geometry-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.base, baseName(c.path, c.geometry));
    }
}

TEST(PictureBaseName, APipeIsNamedPipe) {
    const std::string fifo = freshDirectory() + "/63";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    EXPECT_EQ("pipe-geometry-4", baseName(fifo.c_str(), 4));
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    EXPECT_EQ("pipe-geometry-4", baseName(("/dev/fd/" + std::to_string(fds[0])).c_str(), 4));
    close(fds[0]);
    close(fds[1]);
}

TEST(PictureFolder, ADesktopStartSavesBesideTheFileElseInPicturesElseHome) {
    const std::string home = freshDirectory();
    const std::string runs = home + "/runs";
    ASSERT_EQ(0, mkdir(runs.c_str(), 0700));
    EXPECT_EQ(".", pictureFolder((runs + "/opt.log").c_str(), false)) << "a start from a shell: the current folder";
    EXPECT_EQ(runs, pictureFolder((runs + "/opt.log").c_str(), true));

    // a file where the folder should be: nothing can be created in it, whoever runs the test
    const std::string blocked = writeFile(home + "/blocked", "");
    const std::string input = blocked + "/opt.log";
    ScopedEnvironment homeSet("HOME", home.c_str());
    ScopedEnvironment configSet("XDG_CONFIG_HOME", (home + "/settings").c_str());
    EXPECT_EQ(home, pictureFolder(input.c_str(), true)) << "no settings: the home folder";
    ASSERT_EQ(0, mkdir((home + "/settings").c_str(), 0700));
    ASSERT_EQ(0, mkdir((home + "/Bilder").c_str(), 0700));
    writeFile(home + "/settings/user-dirs.dirs",
              "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(home + "/Bilder", pictureFolder(input.c_str(), true));
    writeFile(home + "/settings/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/missing\"\n");
    EXPECT_EQ(home, pictureFolder(input.c_str(), true)) << "a pictures folder that is not there";
}

TEST(ReadPicturesFolder, HomeOrAnAbsolutePathInQuotes) {
    const std::string settings = freshDirectory() + "/user-dirs.dirs";
    const struct {
        const char* text;
        bool found;
        const char* folder;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", true, "/h/Pictures"},
        {"  XDG_PICTURES_DIR=\"/srv/pics\"\n", true, "/srv/pics"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", true, "/h"},
        {"XDG_PICTURES_DIR=\"Pictures\"\n", false, ""},
        {"#XDG_PICTURES_DIR=\"$HOME/P\"\n", false, ""},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(settings, c.text);
        std::string folder;
        EXPECT_EQ(c.found, readPicturesFolder(settings.c_str(), "/h", &folder));
        EXPECT_EQ(c.folder, folder);
    }
}

// A longest file name still leaves room for the rest within one name, and is
// not cut inside a character.
TEST(PictureBaseName, ALongNameIsCutToFitOneFileName) {
    const std::string longest(255, 'a');
    const std::string base = baseName(("/tmp/" + longest).c_str(), INT_MAX);
    // The longest copy suffix takes 15 bytes, so the base may have at most 240. Its own ending,
    // with a ten-digit number, takes 20 of those and must survive whole; only the input's name is
    // shortened.
    EXPECT_LE(base.size() + std::strlen("-2147483647.png"), 255u);
    EXPECT_EQ("-geometry-2147483647", base.substr(base.find("-geometry-")));

    std::string accented;
    while (accented.size() < 254) accented += "\xc3\xa9";  // é, two bytes each
    const std::string cut = baseName(accented.c_str(), 1);
    const std::string kept = cut.substr(0, cut.find("-geometry-"));
    // Each é is two bytes, so an odd length would mean the cut fell between them.
    EXPECT_EQ(0u, kept.size() % 2) << "a whole number of characters";
    EXPECT_EQ(accented.substr(0, kept.size()), kept);
}

// Runs the test's body in a fresh current directory, and goes back after it.
class InFreshDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept as an absolute path, so the way back works even after a test has removed the
        // directory it stands in.
        ASSERT_NE(nullptr, getcwd(before, sizeof before));
        directory = freshDirectory();
        ASSERT_EQ(0, chdir(directory.c_str()));
    }
    void TearDown() override { EXPECT_EQ(0, chdir(before)); }
    char before[PATH_MAX] = "";
    std::string directory;
};

using CreatePictureFile = InFreshDirectory;

TEST_F(CreatePictureFile, TakenNamesGetACopyNumberAndNothingIsOpenedTwice) {
    char name[pictureNameSize];
    const char* expected[] = {"a-geometry-1.png", "a-geometry-1-2.png", "a-geometry-1-3.png"};
    for (const char* e : expected) {
        const int fd = createPictureFile("a-geometry-1", name);
        ASSERT_GE(fd, 0);
        close(fd);
        EXPECT_STREQ(e, name);
    }
    // a link, even one leading nowhere, is a taken name and is left alone
    ASSERT_EQ(0, symlink("nowhere", "b.png"));
    const int fd = createPictureFile("b", name);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_STREQ("b-2.png", name);
    EXPECT_EQ(-1, access("nowhere", F_OK));
    // and one leading to a file leaves that file as it was
    {
        std::FILE* f = std::fopen("elsewhere", "w");
        ASSERT_NE(nullptr, f);
        std::fclose(f);
    }
    ASSERT_EQ(0, symlink("elsewhere", "s.log-geometry-3.png"));
    const int other = createPictureFile("s.log-geometry-3", name);
    ASSERT_GE(other, 0);
    close(other);
    EXPECT_STREQ("s.log-geometry-3-2.png", name);
    EXPECT_EQ("", readWholeFile("elsewhere"));
}

TEST_F(CreatePictureFile, ADirectoryThatCannotBeWrittenGivesTheSystemsReason) {
    // gone while it is the current directory: nothing can be created in it,
    // whoever runs the test
    ASSERT_EQ(0, rmdir(directory.c_str()));
    char name[pictureNameSize];
    errno = 0;
    EXPECT_EQ(-1, createPictureFile("c", name));
    EXPECT_EQ(ENOENT, errno);
    // The name tried is filled in even on failure, so that a message can mention it.
    EXPECT_STREQ("c.png", name);
}

// The rows of a PNG file as 8-bit RGB, top row first.
std::vector<unsigned char> readPng(const std::string& path, int* width, int* height) {
    std::vector<unsigned char> rows;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return rows;
    // Chosen after the header is read and before the size is computed, since PNG_IMAGE_SIZE
    // depends on the format. The stride of 0 below means rows packed without gaps.
    image.format = PNG_FORMAT_RGB;
    rows.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr)) rows.clear();
    *width = int(image.width);
    *height = int(image.height);
    return rows;
}

TEST(WritePng, BottomRowFirstInTopRowFirstOut) {
    const int width = 3, height = 2;
    // Numbering the bytes makes any swap of rows, pixels or channels visible. Each row is 3 * 3 =
    // 9 bytes with no padding, so 10 to 18 is the top row and must come out first.
    const unsigned char rows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const std::string path = freshDirectory() + "/p.png";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    EXPECT_TRUE(writePng(f, rows, width, height));
    // The stream is still the caller's to close, and closing it puts any buffered bytes in the
    // file before it is read back.
    std::fclose(f);
    int w = 0, h = 0;
    const std::vector<unsigned char> back = readPng(path, &w, &h);
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    EXPECT_EQ((std::vector<unsigned char>{10, 11, 12, 13, 14, 15, 16, 17, 18, 1, 2, 3, 4, 5, 6, 7, 8, 9}), back);
}

TEST(WritePng, AFullDiskIsAFailureWithItsReason) {
    std::FILE* f = std::fopen("/dev/full", "wb");
    if (!f) GTEST_SKIP() << "no /dev/full";
    // Identical bytes compress to very little, so the output may fit in the stream's buffer and
    // the error appear only when that is flushed.
    std::vector<unsigned char> rows(size_t(300) * 300 * 3, 0x5A);
    errno = 0;
    EXPECT_FALSE(writePng(f, rows.data(), 300, 300));
    EXPECT_EQ(ENOSPC, errno);
    std::fclose(f);
}

TEST(PrintPictureName, AClosedOutputEndsNothing) {
    // Empties the buffer while descriptor 1 is still the real output, so earlier text doesn't go
    // into the pipe.
    std::fflush(stdout);
    const int saved = dup(1);
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    close(fds[0]);  // nobody reads: a write raises the broken-pipe signal
    dup2(fds[1], 1);
    close(fds[1]);
    printPictureName("a-geometry-1.png");
    // Anything still buffered has to meet the closed pipe here; after the restore below it would
    // reach the real output instead.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    sigset_t pending;
    sigpending(&pending);
    // A blocked signal that was raised stays pending and would end the program once unblocked, so
    // surviving the call is not enough.
    EXPECT_FALSE(sigismember(&pending, SIGPIPE)) << "no signal left waiting";
    SUCCEED() << "still running";
}

int twelfth() { return 12; }

class SavePicture : public InFreshDirectory {
protected:
    void SetUp() override {
        InFreshDirectory::SetUp();
        placeScene({{8, 0, 0, 0}}, 2.0, 7, 5);
        std::snprintf(inputPath, inputPathSize, "%s", "/data/runs/opt.log");
        shownGeometryNumber = twelfth;
        temporary = freshDirectory();
        clearRecordedCalls();
    }
    void TearDown() override {
        endMeasurementNotice();
        InFreshDirectory::TearDown();
    }
    // The renderer's poll run as the timers would run it, until it stops asking again.
    static void runPolls(void (*poll)(int), int value) {
        for (int i = 0; i < 1000; ++i) {
            lastTimerCallback = nullptr;
            usleep(10000);
            poll(value);
            if (lastTimerCallback != poll) return;
        }
    }
    std::string temporary;
};

// Beside the test program there is no zarvex-png: the name is taken at once,
// the window polls the child, and the child that could not run is said in the
// window and on standard error, its file and its view's folder removed.
TEST_F(SavePicture, TheFileIsTakenAtOnceAndARendererThatCannotRunIsSaid) {
    ScopedEnvironment tmp("TMPDIR", temporary.c_str());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    savePicture();
    EXPECT_EQ(0, access("opt-geometry-12.png", F_OK)) << "the name is taken before the drawing";
    const std::vector<RecordedCall> timers = callsNamed("glutTimerFunc");
    ASSERT_EQ(1u, timers.size());
    EXPECT_EQ(rendererPollMilliseconds, timers[0].args[0]);
    void (*const poll)(int) = lastTimerCallback;
    const int value = lastTimerValue;

    // a second press while the first is drawn draws nothing more
    savePicture();
    EXPECT_STREQ("Still saving opt-geometry-12.png", measurementCaption());
    EXPECT_EQ(-1, access("opt-geometry-12-2.png", F_OK));

    runPolls(poll, value);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ("zarvex: can't save the picture opt-geometry-12.png: zarvex-png can't be run\n",
              testing::internal::GetCapturedStderr());
    EXPECT_STREQ("Can't save opt-geometry-12.png: zarvex-png can't be run", measurementCaption());
    EXPECT_EQ(-1, access("opt-geometry-12.png", F_OK)) << "no empty file is left";
    std::error_code none;
    EXPECT_TRUE(std::filesystem::is_empty(temporary, none)) << "the view's folder is removed";
}

// The saved notice: the name on standard output and on the measurement line,
// its control bytes escaped, until its own timer ends it.
TEST_F(SavePicture, TheNameIsAnnouncedWithItsControlBytesEscaped) {
    const struct {
        const char* name;
        const char* printed;
    } cases[] = {
        {"x\033]0;pwned\007\nz-geometry-12.png", "x\\033]0;pwned\\a\\nz-geometry-12.png"},
        {"a\\b\tc\177-geometry-12.png", "a\\\\b\\tc\\177-geometry-12.png"},
        {"\xc3\xa9-geometry-12.png", "\xc3\xa9-geometry-12.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        testing::internal::CaptureStdout();
        announceSavedFile(c.name);
        EXPECT_EQ(std::string(c.printed) + "\n", testing::internal::GetCapturedStdout());
        EXPECT_EQ("Saved " + std::string(c.printed), measurementCaption());
    }
    const int last = pictureNoticeCount;
    onPictureNoticeExpired(last - 1);
    EXPECT_STREQ("Saved \xc3\xa9-geometry-12.png", measurementCaption()) << "an older timer ends nothing";
    onPictureNoticeExpired(last);
    EXPECT_STREQ("", measurementCaption());
}

TEST_F(SavePicture, AnUnwritableDirectoryIsSaidOnStandardErrorAndInTheWindow) {
    selectedAtoms[0] = 1;
    selectedAtomCount = 1;
    ASSERT_EQ(0, rmdir(directory.c_str()));
    const int notices = pictureNoticeCount;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    savePicture();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ("zarvex: can't save the picture opt-geometry-12.png: No such file or directory\n",
              testing::internal::GetCapturedStderr());
    // in the window too, where the saved notice goes, until its timer ends it
    EXPECT_STREQ("Can't save opt-geometry-12.png: No such file or directory", measurementCaption());
    EXPECT_EQ(notices + 1, pictureNoticeCount);
    EXPECT_EQ(1, countCalls("glutTimerFunc"));
    onPictureNoticeExpired(pictureNoticeCount);
    EXPECT_STREQ("O1", measurementCaption());
    EXPECT_NE(rendererPollMilliseconds, callsNamed("glutTimerFunc")[0].args[0]) << "nothing is drawn";
}

TEST_F(SavePicture, AWindowWithoutAreaHasNoPicture) {
    placeScene({{8, 0, 0, 0}}, 2.0, 0, 0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    savePicture();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ("zarvex: can't save the picture opt-geometry-12.png: the window shows nothing\n",
              testing::internal::GetCapturedStderr());
    EXPECT_STREQ("Can't save opt-geometry-12.png: the window shows nothing", measurementCaption());
    EXPECT_EQ(-1, access("opt-geometry-12.png", F_OK));
}

}  // namespace
