// Following a file under Xvfb: a writer process appends geometries while f
// is on; each complete one appears, a half-written one does not, and the
// turn and the zoom stay. A named pipe whose writer writes on is followed too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace {

// One Standard orientation block of these rows ("Z x y z"), and a run's line after it.
std::string block(const std::vector<std::string>& rows) {
    return gaussianBlock(rows) + " SCF Done:  E(RB3LYP) =  -76.4089    A.U. after   9 cycles\n";
}

const std::string straight = block({"8 0 0 0", "1 1.2 0 0", "1 -1.2 0 0"});
const std::string bent = block({"8 0 0.4 0", "1 0.9 -0.3 0", "1 -0.9 -0.3 0.5"});
const std::string opening = " Entering Gaussian System, Link 0=g16\n\n";

// A writer process: each part appended, with a pause after every one but the last.
pid_t startWriter(const std::string& path, const std::vector<std::string>& parts, int pauseMs) {
    pid_t pid = fork();
    if (pid == 0) {
        for (size_t i = 0; i < parts.size(); ++i) {
            std::FILE* f = std::fopen(path.c_str(), "ab");
            if (!f) _exit(1);
            std::fwrite(parts[i].data(), 1, parts[i].size(), f);
            std::fclose(f);
            if (i + 1 < parts.size()) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
        _exit(0);
    }
    return pid;
}

void append(const std::string& path, const std::string& text) {
    pid_t writer = startWriter(path, {text}, 0);
    int status = 0;
    waitpid(writer, &status, 0);
}

// The window below the menu bar and the caption: the molecule alone.
Picture scene(const Picture& p) {
    Picture q;
    q.width = p.width;
    q.height = p.height - 60;
    q.rgb.assign(p.rgb.begin() + static_cast<long>(60) * p.width, p.rgb.end());
    return q;
}

// The caption's band.
Picture captionBand(const Picture& p) {
    Picture q;
    q.width = p.width;
    q.height = 24;
    q.rgb.assign(p.rgb.begin() + static_cast<long>(22) * p.width, p.rgb.begin() + static_cast<long>(46) * p.width);
    return q;
}

bool sameScene(const Picture& a, const Picture& b) { return differingShare(scene(a), scene(b), 24) < 0.0005; }

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The bytes a gzip writer that flushes gives for the text: its member stays open.
std::string flushed(z_stream* deflater, const std::string& text) {
    std::string out(deflateBound(deflater, static_cast<uLong>(text.size())) + 64, '\0');
    deflater->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    deflater->avail_in = static_cast<uInt>(text.size());
    deflater->next_out = reinterpret_cast<Bytef*>(&out[0]);
    deflater->avail_out = static_cast<uInt>(out.size());
    deflate(deflater, Z_SYNC_FLUSH);
    out.resize(out.size() - deflater->avail_out);
    return out;
}

}  // namespace

TEST(FollowWindow, NewGeometriesAppearAndHalfWrittenOnesDoNot) {
    Session s;
    REQUIRE_XVFB(s);
    const std::string path = s.directory + "/job.log";
    writeFile(path, opening + straight);
    ASSERT_TRUE(s.start(path)) << s.output();
    const Picture start = s.settledPicture();
    // Following on, then a turn and a zoom.
    ASSERT_TRUE(s.pressKeys({"f"}));
    const Picture following = s.changedPicture(start);
    EXPECT_TRUE(sameScene(start, following)) << "f alone changes only the caption";
    EXPECT_GT(differingShare(captionBand(start), captionBand(following)), 0.0) << "the caption shows";
    ASSERT_TRUE(s.pressKeys({"w", "Left", "Left", "Left", "Left", "Left"}));
    const Picture turned = s.changedPicture(following);
    ASSERT_FALSE(sameScene(following, turned));

    // A whole block appended: it appears within a second or so.
    append(path, bent);
    const Picture bentShown = s.changedPicture(turned, 3.0);
    EXPECT_FALSE(sameScene(turned, bentShown)) << "the new geometry shows";

    // The first shape again, in two halves with a pause: the half does not show.
    const size_t half = straight.find(" Number") + 60;
    pid_t writer = startWriter(path, {straight.substr(0, half), straight.substr(half)}, 2500);
    pause(1.8);
    EXPECT_TRUE(sameScene(bentShown, s.settledPicture())) << "a half-written block is not shown";
    int status = 0;
    waitpid(writer, &status, 0);
    const Picture straightAgain = s.changedPicture(bentShown, 3.0);
    EXPECT_TRUE(sameScene(turned, straightAgain)) << "the same shape, turn and zoom as before";
    EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", s.output()) << "no message";
}

TEST(FollowWindow, SteppedBackStaysAndTheFileIsReadAgainWhenItChanges) {
    Session s;
    REQUIRE_XVFB(s);
    const std::string path = s.directory + "/job.log";
    writeFile(path, opening + straight + bent);
    ASSERT_TRUE(s.start(path)) << s.output();
    const Picture bentAtStart = s.settledPicture();
    ASSERT_TRUE(s.pressKeys({"f", "Page_Up"}));
    const Picture back = s.changedPicture(bentAtStart);
    ASSERT_FALSE(sameScene(bentAtStart, back));

    // Stepped back: an appended geometry leaves the shown one alone, N grows.
    append(path, bent + straight);
    const Picture grown = s.changedPicture(back, 3.0);
    EXPECT_TRUE(sameScene(back, grown));
    EXPECT_GT(differingShare(captionBand(back), captionBand(grown)), 0.0) << "N grows";
    ASSERT_TRUE(s.pressKeys({"End"}));
    const Picture newest = s.changedPicture(grown);
    EXPECT_TRUE(sameScene(back, newest)) << "the newest is the straight one too";

    // Truncated to one bent geometry: read again, the bent one shows.
    writeFile(path, opening + bent);
    const Picture truncated = s.changedPicture(newest, 3.0);
    EXPECT_TRUE(sameScene(bentAtStart, truncated));

    // Replaced by another file under the same name.
    writeFile(path + ".new", opening + bent + straight);
    ASSERT_EQ(0, rename((path + ".new").c_str(), path.c_str()));
    const Picture replaced = s.changedPicture(truncated, 3.0);
    EXPECT_TRUE(sameScene(back, replaced));

    // Deleted: the molecule stays, the caption says so; back: picked up.
    ASSERT_EQ(0, unlink(path.c_str()));
    const Picture gone = s.changedPicture(replaced, 3.0);
    EXPECT_TRUE(sameScene(replaced, gone));
    EXPECT_GT(differingShare(captionBand(replaced), captionBand(gone)), 0.0) << "file gone";
    writeFile(path, opening + straight + bent);
    const Picture returned = s.changedPicture(gone, 3.0);
    EXPECT_TRUE(sameScene(bentAtStart, returned));

    // f again: no more following.
    ASSERT_TRUE(s.pressKeys({"f"}));
    const Picture stopped = s.changedPicture(returned);
    append(path, straight);
    pause(2.0);
    EXPECT_TRUE(sameScene(stopped, s.settledPicture())) << "not following, nothing new shows";
    EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", s.output()) << "no message";
}

TEST(FollowWindow, APipeIsFollowedAsItsWriterWritesIt) {
    Session s;
    REQUIRE_XVFB(s);
    const std::string path = s.directory + "/job.pipe";
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    // This process is the job: it holds the pipe open for writing throughout.
    const int job = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(job, 0);
    auto say = [job](const std::string& text) {
        return write(job, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    };
    ASSERT_TRUE(say(opening + straight));
    ASSERT_TRUE(s.start(path)) << s.output();
    const Picture start = s.settledPicture();
    ASSERT_TRUE(s.pressKeys({"f"}));
    const Picture following = s.changedPicture(start);
    ASSERT_TRUE(s.pressKeys({"w", "Left", "Left", "Left", "Left", "Left"}));
    const Picture turned = s.changedPicture(following);
    ASSERT_FALSE(sameScene(following, turned));

    // A whole block: it appears.
    ASSERT_TRUE(say(bent));
    const Picture bentShown = s.changedPicture(turned, 3.0);
    EXPECT_FALSE(sameScene(turned, bentShown)) << "the new geometry shows";

    // Half a block: nothing; its end: the geometry, turn and zoom kept.
    const size_t half = straight.find(" Number") + 60;
    ASSERT_TRUE(say(straight.substr(0, half)));
    pause(1.2);
    EXPECT_TRUE(sameScene(bentShown, s.settledPicture())) << "a half-written block is not shown";
    ASSERT_TRUE(say(straight.substr(half)));
    const Picture straightAgain = s.changedPicture(bentShown, 3.0);
    EXPECT_TRUE(sameScene(turned, straightAgain)) << "the same shape, turn and zoom as before";

    // The job ends its output: the molecule stays, the caption says so.
    close(job);
    const Picture ended = s.changedPicture(straightAgain, 3.0);
    EXPECT_TRUE(sameScene(straightAgain, ended));
    EXPECT_GT(differingShare(captionBand(straightAgain), captionBand(ended)), 0.0) << "pipe ended";
    EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", s.output()) << "no message";
}

// A job that never pauses (it prints its cycles) opens the window soon
// after its first complete geometry, on the newest then, while it still writes.
TEST(FollowWindow, AJobThatNeverPausesOpensTheWindowWhileItWrites) {
    Session s;
    REQUIRE_XVFB(s);
    const std::string path = s.directory + "/job.pipe";
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    const int job = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(job, 0);
    const std::string first = opening + straight + bent;
    ASSERT_EQ(static_cast<ssize_t>(first.size()), write(job, first.data(), first.size()));
    // A line every 0.1 s for 20 s, longer than the window is waited for, or until told.
    std::atomic<bool> stop{false};
    std::thread cycles([job, &stop] {
        const std::string line = " SCF iteration\n";
        for (int i = 0; i < 200 && !stop.load(); ++i) {
            if (write(job, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return;
            usleep(100000);
        }
    });
    const bool started = s.start(path);
    Picture start;
    if (started) start = s.settledPicture();
    stop.store(true);
    cycles.join();
    close(job);
    ASSERT_TRUE(started) << "the window waited for the writer's end: " << s.output();
    // The first geometry is another; the last listed is the one shown.
    ASSERT_TRUE(s.pressKeys({"Home"}));
    const Picture home = s.changedPicture(start);
    EXPECT_FALSE(sameScene(start, home));
    ASSERT_TRUE(s.pressKeys({"End"}));
    EXPECT_TRUE(sameScene(start, s.changedPicture(home)));
}

// A gzip log whose writer flushes as it goes is followed from the inflater's
// state at its end: the geometry the writer appends appears.
TEST(FollowWindow, AFlushedGzipLogShowsEachNewGeometry) {
    Session s;
    REQUIRE_XVFB(s);
    const std::string path = s.directory + "/job.log.gz";
    z_stream deflater = {};
    ASSERT_EQ(Z_OK, deflateInit2(&deflater, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY));
    writeFile(path, flushed(&deflater, opening + straight));
    const std::string more = flushed(&deflater, bent);
    deflateEnd(&deflater);
    ASSERT_TRUE(s.start(path)) << s.output();
    const Picture start = s.settledPicture();
    ASSERT_TRUE(s.pressKeys({"f"}));
    const Picture following = s.changedPicture(start);
    append(path, more);
    const Picture bentShown = s.changedPicture(following, 3.0);
    EXPECT_FALSE(sameScene(following, bentShown)) << "the new geometry shows";
    EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", s.output()) << "no message";
}
