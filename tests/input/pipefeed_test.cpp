// A pipe read on while its writer writes: what start-up lists, and what comes after.
#include "input/input.h"
#include "input/pipefeed.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "input/detect.h"
#include "input/index.h"
#include "input/pieces.h"
#include "input/readers.h"
#include "support/limits.h"
#include "support/support.h"

namespace {

const std::string rule = " ---------------------------------------------------------------------\n";
const std::string opening = " Entering Gaussian System, Link 0=g16\n\n";

// A Gaussian block of two atoms under this orientation title, the first at x = shift.
std::string block(const char* title, double shift) {
    std::string text = std::string("                          ") + title + "\n" + rule;
    text += " Center     Atomic     Atomic              Coordinates (Angstroms)\n";
    text += " Number     Number      Type              X           Y           Z\n" + rule;
    char line[160];
    std::snprintf(line, sizeof line, " %6d %10d %11d %14.6f %11.6f %11.6f\n", 1, 8, 0, shift, 0.0, 0.0);
    text += line;
    std::snprintf(line, sizeof line, " %6d %10d %11d %14.6f %11.6f %11.6f\n", 2, 1, 0, 0.0, 0.96, 0.0);
    text += line;
    return text + rule;
}

const char* const input = "Input orientation:";
const char* const standard = "Standard orientation:";

// A named pipe this process writes, held open as a running job holds it.
struct Writer {
    std::string path = freshDirectory() + "/job.log";
    int descriptor = -1;
    ScopedReadLimits limits;
    Writer() {
        readLimits.pipeOpenDelay = 50;
        EXPECT_EQ(0, mkfifo(path.c_str(), 0600));
        descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
    }
    void say(const std::string& text) const {
        EXPECT_EQ(static_cast<ssize_t>(text.size()), write(descriptor, text.data(), text.size()));
    }
    void end() {
        if (descriptor >= 0) close(descriptor);
        descriptor = -1;
    }
    ~Writer() { end(); }
};

// Detection, then start-up's reading, as the program runs them.
bool startOn(const Writer& w, GeometryIndex* index) {
    Input input;
    if (openInput(w.path.c_str(), &input) != fileTypeGaussian) return false;
    BlockRules rules;
    readerRules(fileTypeGaussian, &rules);
    PieceSource source;
    if (!openPieces(&source, &input.source, rules.bufferSize)) return false;
    takeDescriptor(&source, &input.source);
    return readPipeAtStartUp(&source, fileTypeGaussian, index);
}

// The first atom's x in geometry `number` of the list.
double firstX(const GeometryIndex& index, long number) {
    Reading reading;
    if (!loadGeometry(index, "", number, &reading)) return -1.0;
    return reading.atoms[0].x;
}

// What the pipe brings within three seconds, joined to the list.
bool newsJoined(GeometryIndex* index) {
    PipeNews news;
    for (int i = 0; i < 300; ++i) {
        if (takePipeNews(&news)) {
            joinPipeNews(index, std::move(news));
            return true;
        }
        usleep(10000);
    }
    return false;
}

}  // namespace

// Start-up waits for a complete block however long its writer pauses, lists
// what came soon after it, and the rest comes as it is written.
TEST(PipeFeed, StartUpWaitsForACompleteBlockAndTheRestComesAsWritten) {
    Writer w;
    const std::string first = block(standard, 0.5);
    const size_t half = first.find(" Number") + 30;
    w.say(opening + first.substr(0, half));
    std::thread late([&w, &first, half] {
        usleep(200000);
        w.say(first.substr(half) + block(standard, 0.25).substr(0, half));
    });
    GeometryIndex index;
    ASSERT_TRUE(startOn(w, &index));
    late.join();
    ASSERT_EQ(1u, index.geometries.size());
    EXPECT_EQ(0.5, firstX(index, 0));
    EXPECT_TRUE(pipeReadOn());

    PipeNews news;
    EXPECT_FALSE(takePipeNews(&news)) << "half a block is no geometry";
    w.say(block(standard, 0.25).substr(half) + block(input, 0.75) + block(standard, 0.25) + block(standard, 1.5));
    ASSERT_TRUE(newsJoined(&index));
    while (index.geometries.size() < 3 && newsJoined(&index)) {
    }
    // Another orientation, and a reprint of the last, are no new geometries.
    ASSERT_EQ(3u, index.geometries.size());
    EXPECT_EQ(0.25, firstX(index, 1));
    EXPECT_EQ(1.5, firstX(index, 2));
    w.end();
    for (int i = 0; i < 300 && pipeReadOn(); ++i) {
        takePipeNews(&news);
        usleep(10000);
    }
    EXPECT_FALSE(pipeReadOn()) << "the writer's end ends the reading";
}

// A writer that never pauses (a job printing its cycles) keeps the window
// closed no longer than soon after the first complete geometry: start-up
// shows the newest complete one then, and the pipe is read on to its end.
TEST(PipeFeed, AWriterThatNeverPausesIsShownSoonAfterItsFirstGeometry) {
    const std::string orcaFile = std::string(ZARVEX_SOURCE_DIR) + "/tests/data/orca26_water_mp2_sp.out";
    Reading orca;
    ASSERT_TRUE(readLastBlock(orcaFile.c_str(), fileTypeOrca, &orca));
    struct Case {
        const char* name;
        int kind;
        std::string head;  // written at once
        std::string chunk;  // then written again and again
        int interval;       // ms between chunks
        std::string tail;   // at the end
        double firstShown, lastListed;  // the first atom's x in the newest geometry
    };
    const Case cases[] = {
        {"a line every 10 ms", fileTypeGaussian, opening + block(standard, 0.5) + block(standard, 0.25),
         " SCF iteration\n", 10, block(standard, 1.5), 0.25, 1.5},
        {"97 bytes every 4 ms", fileTypeGaussian, opening + block(standard, 0.5) + block(standard, 0.25),
         std::string(96, 'x') + "\n", 4, block(standard, 1.5), 0.25, 1.5},
        {"an ORCA output", fileTypeOrca, readWholeFile(orcaFile), " SCF iteration\n", 10, "",
         orca.atoms[0].x, orca.atoms[0].x},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer w;
        w.say(c.head);
        // The writer is this thread's alone; it writes on until told, for ten seconds at most.
        std::atomic<bool> stop{false};
        std::thread job([&w, &c, &stop] {
            for (int waited = 0; waited < 10000 && !stop.load(); waited += c.interval) {
                w.say(c.chunk);
                usleep(static_cast<useconds_t>(c.interval) * 1000);
            }
            w.say(c.tail);
            w.end();
        });
        GeometryIndex index;
        Input input;
        const int kind = openInput(w.path.c_str(), &input);
        BlockRules rules;
        readerRules(c.kind, &rules);
        PieceSource source;
        const bool opened = openPieces(&source, &input.source, rules.bufferSize);
        if (opened) takeDescriptor(&source, &input.source);
        const bool read = opened && readPipeAtStartUp(&source, c.kind, &index);
        EXPECT_TRUE(pipeReadOn()) << "held until the writer ends";
        stop.store(true);
        EXPECT_EQ(c.kind, kind);
        EXPECT_TRUE(read);
        if (read) {
            EXPECT_EQ(c.firstShown, firstX(index, static_cast<long>(index.geometries.size()) - 1));
            for (int i = 0; i < 1000 && pipeReadOn(); ++i) {
                PipeNews news;
                if (takePipeNews(&news)) joinPipeNews(&index, std::move(news));
                usleep(10000);
            }
            EXPECT_FALSE(pipeReadOn()) << "read on to the writer's end";
            EXPECT_EQ(c.lastListed, firstX(index, static_cast<long>(index.geometries.size()) - 1));
        }
        job.join();
        forgetPipeReading();
    }
}

// A job's first block in one orientation, then its steps in another: the
// steps become the list, as reading the whole pipe would list them.
TEST(PipeFeed, AJobsFirstOrientationGivesWayToItsSteps) {
    Writer w;
    w.say(opening + block(input, 0.5));
    GeometryIndex index;
    ASSERT_TRUE(startOn(w, &index));
    EXPECT_NE(std::string::npos, index.title.find(input));
    w.say(block(standard, 0.25) + block(input, 0.75) + block(standard, 1.5));
    ASSERT_TRUE(newsJoined(&index));
    while (index.geometries.size() < 2 && newsJoined(&index)) {
    }
    EXPECT_NE(std::string::npos, index.title.find(standard));
    ASSERT_EQ(2u, index.geometries.size());
    EXPECT_EQ(0.25, firstX(index, 0));
    EXPECT_EQ(1.5, firstX(index, 1));
    w.end();
    forgetPipeReading();
}

// The lines after the list's last geometry settle its energy as they come,
// with news of the energy alone; the geometries that come carry theirs: at
// the end, the energies that the whole output's reading gives.
TEST(PipeFeed, EnergiesComeAsTheirLinesAreWritten) {
    auto scf = [](const char* energy) {
        return std::string(" SCF Done:  E(RHF) =  ") + energy + "     A.U. after    7 cycles\n";
    };
    const std::vector<std::string> parts = {
        opening + block(standard, 0.5),
        scf("-1.5"),
        block(standard, 0.25) + scf("-2.5") + block(standard, 0.25) + scf("-2.75"),
        block(standard, 1.5) + scf("-3.2"),
        "5     A.U. after    7 cycles\n" + block(input, 2.0) + scf("-3.5") + block(standard, 2.0) + scf("-4.0"),
    };
    Writer w;
    w.say(parts[0]);
    GeometryIndex index;
    ASSERT_TRUE(startOn(w, &index));
    ASSERT_EQ(1u, index.geometries.size());
    EXPECT_FALSE(index.geometries[0].hasEnergy);
    // Takes news until the list's last geometry has this energy; false after three seconds.
    auto joinUntil = [&index](size_t count, double energy) {
        for (int i = 0; i < 300; ++i) {
            PipeNews news;
            if (takePipeNews(&news)) joinPipeNews(&index, std::move(news));
            const GeometryEntry& last = index.geometries.back();
            if (index.geometries.size() == count && last.hasEnergy && last.energy == energy) return true;
            usleep(10000);
        }
        return false;
    };
    w.say(parts[1]);
    EXPECT_TRUE(joinUntil(1, -1.5)) << "the energy alone is news";
    w.say(parts[2]);
    EXPECT_TRUE(joinUntil(2, -2.75)) << "a reprint's lines are its geometry's";
    w.say(parts[3]);
    w.say(parts[4]);
    EXPECT_TRUE(joinUntil(4, -4.0));
    EXPECT_EQ(-3.5, index.geometries[2].energy) << "another orientation's lines are the last one's too";
    w.end();
    for (int i = 0; i < 300 && pipeReadOn(); ++i) {
        PipeNews news;
        if (takePipeNews(&news)) joinPipeNews(&index, std::move(news));
        usleep(10000);
    }
    std::string whole;
    for (const std::string& part : parts) whole += part;
    GeometryIndex expected;
    ASSERT_TRUE(buildGeometryIndex(writeFixture(whole, "whole.log").c_str(), fileTypeGaussian, &expected));
    ASSERT_EQ(expected.geometries.size(), index.geometries.size());
    for (size_t g = 0; g < expected.geometries.size(); ++g) {
        EXPECT_EQ(expected.geometries[g].hasEnergy, index.geometries[g].hasEnergy) << g;
        EXPECT_EQ(expected.geometries[g].energy, index.geometries[g].energy) << g;
    }
}

// Beyond the budget, geometries the window has not yet taken go too: then
// everything listed before them goes, and the numbering says so.
TEST(PipeFeed, NewsBeyondTheBudgetDropsTheOldest) {
    struct Case {
        const char* name;
        long long listed, skipped, added;  // geometries of two rows each
        size_t kept;
        long long dropped;
    };
    const Case cases[] = {
        {"all fit", 1, 0, 1, 2, 0},
        {"the list's oldest go", 2, 0, 2, 3, 1},
        {"news skipped some", 2, 1, 1, 1, 3},
    };
    ScopedReadLimits limits;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readLimits.keptRowsBudget = 3 * 140;  // three geometries' rows
        GeometryIndex index;
        for (long long i = 0; i < c.listed; ++i) {
            index.geometries.emplace_back();
            index.geometries.back().rows.assign(140, ' ');
        }
        PipeNews news;
        news.skipped = c.skipped;
        for (long long i = 0; i < c.added; ++i) {
            news.added.emplace_back();
            news.added.back().rows.assign(140, ' ');
        }
        EXPECT_EQ(c.dropped, joinPipeNews(&index, std::move(news)));
        EXPECT_EQ(c.kept, index.geometries.size());
        EXPECT_EQ(c.dropped, index.droppedGeometries);
    }
}

// ORCA, NWChem, Q-Chem, Psi4 and Molpro are named only once none of YRMA,
// Gaussian, GAMESS and Priroda can come; a pipe whose writer lives but has
// fallen silent is named by what came, and opens like the file, rather than
// wait for the job's end.
TEST(PipeFeed, AProgramOnAPipeStillWrittenIsNamedOnceItFallsSilent) {
    const std::string file = std::string(ZARVEX_SOURCE_DIR) + "/tests/data/orca26_water_mp2_sp.out";
    const std::string text = readWholeFile(file);
    ASSERT_EQ(fileTypeOrca, detectFileType(file.c_str()));
    Reading fromFile;
    ASSERT_TRUE(readLastBlock(file.c_str(), fileTypeOrca, &fromFile));
    Writer w;
    ASSERT_LT(text.size(), 65536u);  // it fits the pipe
    w.say(text);
    // Should the reading wait for the end after all, the end comes in five
    // seconds; the ender alone ends the writer, once told or then.
    std::atomic<bool> done{false};
    std::thread ender([&w, &done] {
        for (int i = 0; i < 500 && !done.load(); ++i) usleep(10000);
        w.end();
    });
    const auto begin = std::chrono::steady_clock::now();
    Input input;
    const int kind = openInput(w.path.c_str(), &input);
    BlockRules rules;
    readerRules(fileTypeOrca, &rules);
    PieceSource source;
    GeometryIndex index;
    const bool opened = openPieces(&source, &input.source, rules.bufferSize);
    if (opened) takeDescriptor(&source, &input.source);
    const bool read = opened && readPipeAtStartUp(&source, fileTypeOrca, &index);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(4)) << "not held until the end";
    EXPECT_EQ(fileTypeOrca, kind);
    ASSERT_TRUE(read);
    Reading reading;
    ASSERT_TRUE(loadGeometry(index, "", static_cast<long>(index.geometries.size()) - 1, &reading));
    ASSERT_EQ(fromFile.atoms.size(), reading.atoms.size());
    for (size_t i = 0; i < reading.atoms.size(); ++i) EXPECT_EQ(fromFile.atoms[i].x, reading.atoms[i].x);
    done.store(true);
    ender.join();
    forgetPipeReading();
}
