// The ISA-L inflater against zlib's inflate driven as a streaming reader drives it: the same bytes, bit
// for bit, for whole, joined, cut and corrupt gzip files, at any read and output size.
#include "input/inflate.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/limits.h"
#include "support/support.h"

namespace {

// gzip of the text at a level and strategy, as one member.
std::string gzipped(const std::string& text, int level, int strategy = Z_DEFAULT_STRATEGY) {
    z_stream deflater = {};
    EXPECT_EQ(Z_OK, deflateInit2(&deflater, level, Z_DEFLATED, 15 + 16, 8, strategy));
    std::string out(deflateBound(&deflater, static_cast<uLong>(text.size())) + 64, '\0');
    deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    deflater.avail_in = static_cast<uInt>(text.size());
    deflater.next_out = reinterpret_cast<Bytef*>(&out[0]);
    deflater.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&deflater, Z_FINISH));
    out.resize(deflater.total_out);
    deflateEnd(&deflater);
    return out;
}

// zlib's inflate as the reader drives it: the first bytes handed over, reads of readSize, a member's end
// no end, a corrupt stream or a failed read the end, and at the file's end the inflater asked until it
// gives no more.
std::string zlibStream(const std::string& file, long readSize, long outputSize) {
    z_stream inflater = {};
    inflateInit2(&inflater, 15 + 16);
    size_t at = 0;
    auto readSome = [&](std::vector<unsigned char>& into) {
        size_t n = std::min(file.size() - at, static_cast<size_t>(readSize));
        into.assign(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + n));
        at += n;
        return n;
    };
    std::vector<unsigned char> input;
    readSome(input);
    inflater.next_in = input.data();
    inflater.avail_in = static_cast<uInt>(input.size());
    bool ended = false;
    std::string text;
    std::vector<unsigned char> out(static_cast<size_t>(outputSize));
    for (bool finished = false; !finished;) {
        inflater.next_out = out.data();
        inflater.avail_out = static_cast<uInt>(out.size());
        while (inflater.avail_out > 0) {
            if (inflater.avail_in == 0 && !ended) {
                if (readSome(input) > 0) {
                    inflater.next_in = input.data();
                    inflater.avail_in = static_cast<uInt>(input.size());
                } else {
                    ended = true;
                }
            }
            uInt room = inflater.avail_out;
            int status = inflate(&inflater, Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                if (ended && inflater.avail_in == 0) {
                    finished = true;
                    break;
                }
                inflateReset(&inflater);
            } else if (status != Z_OK) {
                finished = true;
                break;
            } else if (ended && inflater.avail_in == 0 && inflater.avail_out == room) {
                finished = true;
                break;
            }
        }
        text.append(reinterpret_cast<char*>(out.data()), out.size() - inflater.avail_out);
    }
    inflateEnd(&inflater);
    return text;
}

// The module on the file, as the reader uses it: its first read handed over.
std::string isalStream(const std::string& file, long readSize, long outputSize) {
    // one file, written anew for each stream
    static const std::string path = freshDirectory() + "/input.gz";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    int descriptor = open(path.c_str(), O_RDONLY);
    std::vector<char> first(static_cast<size_t>(readSize));
    long count = read(descriptor, first.data(), first.size());
    GzipInflater* inflater = openInflate(descriptor, first.data(), count);
    std::string text;
    std::vector<char> out(static_cast<size_t>(outputSize));
    for (bool finished = false; !finished;) {
        long made = inflateInto(inflater, out.data(), outputSize, readSize, &finished);
        text.append(out.data(), static_cast<size_t>(made));
    }
    closeInflate(inflater);
    close(descriptor);
    return text;
}

// An output-like text: numbered rows of coordinates, headings repeated, so matches reach far back.
std::string logText(unsigned seed, size_t bytes) {
    std::mt19937 random(seed);
    std::string text;
    char row[128];
    while (text.size() < bytes) {
        if (random() % 50 == 0) text += " Center     Atomic     Atomic              Coordinates (Angstroms)\n";
        std::snprintf(row, sizeof row, " %5u %10u %12.6f %12.6f %12.6f\n", unsigned(random() % 100),
                      unsigned(random() % 20), (random() % 200000) / 1e4 - 10, (random() % 200000) / 1e4 - 10,
                      (random() % 200000) / 1e4 - 10);
        text += row;
    }
    text.resize(bytes);
    return text;
}

struct Sizes {
    long read;    // bytes of the file per read
    long output;  // bytes asked for per call
};
const Sizes sizes[] = {{1, 1}, {3, 7}, {7, 100}, {4096, 1 << 16}, {1 << 17, 1 << 20}, {1 << 20, 333}};

void expectSame(const std::string& file) {
    for (const Sizes& s : sizes) {
        SCOPED_TRACE("read " + std::to_string(s.read) + ", output " + std::to_string(s.output));
        if (file.size() > 200000 && s.read < 4096) continue;  // a byte at a time only for small files
        std::string expected = zlibStream(file, s.read, s.output);
        std::string got = isalStream(file, s.read, s.output);
        ASSERT_EQ(expected.size(), got.size());
        ASSERT_TRUE(expected == got);
    }
}

TEST(Inflate, WholeFilesAtEveryLevelAndStrategy) {
    struct Case {
        const char* name;
        std::string text;
        int level;
        int strategy;
    };
    const Case cases[] = {
        {"empty", "", 6, Z_DEFAULT_STRATEGY},
        {"one line", "Entering Gaussian System\n", 6, Z_DEFAULT_STRATEGY},
        {"stored blocks", logText(1, 100000), 0, Z_DEFAULT_STRATEGY},
        {"fastest", logText(2, 300000), 1, Z_DEFAULT_STRATEGY},
        {"default", logText(3, 300000), 6, Z_DEFAULT_STRATEGY},
        {"best", logText(4, 300000), 9, Z_DEFAULT_STRATEGY},
        {"fixed codes", logText(5, 100000), 6, Z_FIXED},
        {"literals only", logText(6, 100000), 6, Z_HUFFMAN_ONLY},
        {"runs", std::string(3000000, '-') + "\n", 9, Z_RLE},
        {"more than the window", logText(7, 3000000), 6, Z_DEFAULT_STRATEGY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = gzipped(c.text, c.level, c.strategy);
        EXPECT_EQ(c.text, isalStream(file, 1 << 17, 1 << 20));
        expectSame(file);
    }
}

// Joined members read as one; what follows the last, be it zeros or other bytes, ends the file there.
TEST(Inflate, JoinedMembersAndWhatFollowsThem) {
    std::string a = logText(8, 5000), b = logText(9, 70000), c = "last line\n";
    std::string joined = gzipped(a, 6) + gzipped(b, 1) + gzipped("", 6) + gzipped(c, 9);
    EXPECT_EQ(a + b + c, isalStream(joined, 4096, 1 << 16));
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"members", joined},
        {"zeros after", joined + std::string(100, '\0')},
        {"text after", joined + "not gzip at all\n"},
        {"a cut member after", joined + gzipped(b, 6).substr(0, 3000)},
        {"a lone magic after", joined + "\x1f\x8b"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        expectSame(k.file);
    }
}

// Files the fuzzers found where igzip once gave text zlib refuses: a reserved header flag, a second member
// looking back into the first, a broken second member giving bytes that are in no member.
TEST(Inflate, HeadersAndLookBacksZlibRefuses) {
    for (const char* name : {"gzip-reserved-header-flag-read-as-text", "gzip-second-member-reaching-into-the-first",
                             "gzip-broken-second-member-shows-bytes-not-in-the-file"}) {
        SCOPED_TRACE(name);
        std::FILE* f = std::fopen((std::string(ZARVEX_SOURCE_DIR) + "/fuzz/corpus/startup/" + name).c_str(), "rb");
        ASSERT_TRUE(f != nullptr);
        std::string file;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) file.append(buffer, n);
        std::fclose(f);
        expectSame(file);
    }
    // A reserved flag on a member after a whole one ends the text there, as zlib ends it.
    std::string flagged = gzipped("second\n", 6);
    flagged[3] = static_cast<char>(flagged[3] | 0x20);
    expectSame(gzipped(logText(16, 3000), 6) + flagged);
}

// A first member that ends exactly where the inflater's first read of the file ends: the end of
// what is in hand is no end of the file, and the second member is read on.
TEST(Inflate, MemberEndingAtTheFirstReadsEnd) {
    // Incompressible bytes, so the member is about as long as its text; a header comment pads it.
    std::mt19937 random(22);
    std::string text(static_cast<size_t>(inflateInputSize - 4096), '\0');
    for (char& c : text) c = static_cast<char>(random());
    const std::string body = gzipped(text, 6);
    const long padding = inflateInputSize - static_cast<long>(body.size()) - 1;
    ASSERT_GE(padding, 0);
    std::string first = body.substr(0, 10) + std::string(static_cast<size_t>(padding), 'c') + '\0' + body.substr(10);
    first[3] = static_cast<char>(first[3] | 0x10);  // a comment follows the header
    ASSERT_EQ(inflateInputSize, static_cast<long>(first.size()));
    const std::string joined = first + gzipped("second member\n", 6);
    EXPECT_TRUE(text + "second member\n" == isalStream(joined, 1 << 17, 1 << 20));
    expectSame(joined);
}

// A file cut anywhere, as one still being written: every byte decodable from what is there.
TEST(Inflate, CutAnywhere) {
    std::string file = gzipped(logText(10, 20000), 6) + gzipped(logText(11, 3000), 9);
    for (size_t cut = 0; cut <= file.size(); cut += cut < 64 || file.size() - cut < 64 ? 1 : 37) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        std::string part = file.substr(0, cut);
        for (const Sizes& s : {Sizes{5, 64}, Sizes{1 << 17, 1 << 20}}) {
            std::string expected = zlibStream(part, s.read, s.output);
            std::string got = isalStream(part, s.read, s.output);
            ASSERT_EQ(expected.size(), got.size()) << s.read;
            ASSERT_TRUE(expected == got);
        }
    }
    std::string large = gzipped(logText(12, 3000000), 6);
    for (size_t cut : {large.size() / 3, large.size() / 2, large.size() - 9, large.size() - 1}) {
        SCOPED_TRACE("large cut at " + std::to_string(cut));
        expectSame(large.substr(0, cut));
    }
}

// Bytes changed anywhere, headers and trailers included: every byte zlib decodes before the break, and
// the same text at every read and output size. igzip does not refuse what zlib refuses in a block's code
// lengths or a header's reserved flags, so it may decode further, to a break of its own.
TEST(Inflate, CorruptAnywhere) {
    std::mt19937 random(13);
    std::string file = gzipped(logText(14, 30000), 6) + gzipped(logText(15, 2000), 1);
    std::string stored = gzipped(logText(16, 3000), 0);
    std::string fixed = gzipped(logText(17, 3000), 6, Z_FIXED);
    for (const std::string* base : {&file, &stored, &fixed}) {
        for (int trial = 0; trial < 120; ++trial) {
            std::string bad = *base;
            int changes = 1 + static_cast<int>(random() % 3);
            for (int i = 0; i < changes; ++i) {
                size_t at = random() % bad.size();
                bad[at] = static_cast<char>(random() % 2 ? bad[at] ^ (1 << (random() % 8)) : random() % 256);
            }
            SCOPED_TRACE("trial " + std::to_string(trial));
            std::string expected = zlibStream(bad, 1 << 17, 1 << 20);
            std::string got = isalStream(bad, 1 << 17, 1 << 20);
            ASSERT_GE(got.size(), expected.size());
            ASSERT_TRUE(got.compare(0, expected.size(), expected) == 0);
            for (const Sizes& s : {Sizes{1, 7}, Sizes{4096, 333}}) {
                std::string again = isalStream(bad, s.read, s.output);
                ASSERT_EQ(got.size(), again.size()) << expected.size() << " read " << s.read;
                ASSERT_TRUE(got == again);
            }
        }
    }
}

std::string fileBytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_TRUE(f != nullptr) << path;
    std::string bytes;
    char buffer[4096];
    for (size_t n; f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    if (f) std::fclose(f);
    return bytes;
}

// Every gzip input of the fuzz corpus: zlib's text up to its first error starts the file's text,
// and that text is one whatever igzip's room, the reads and the output asked for. Where igzip
// takes what zlib refuses (a code set not whole), the text goes on to the symbol igzip refuses.
TEST(Inflate, FuzzCorpusOneTextAtEveryRoom) {
    const long fill = readLimits.inflateFillLimit;
    int gzipFiles = 0;
    for (const auto& folder : std::filesystem::directory_iterator(std::string(ZARVEX_SOURCE_DIR) + "/fuzz/corpus")) {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string file = fileBytes(entry.path().string());
            if (file.size() < 2 || file[0] != '\x1f' || file[1] != '\x8b') continue;
            ++gzipFiles;
            SCOPED_TRACE(entry.path().string());
            readLimits.inflateFillLimit = fill;
            const std::string text = isalStream(file, 1 << 17, 1 << 20);
            const std::string zlibText = zlibStream(file, 1 << 17, 1 << 20);
            ASSERT_GE(text.size(), zlibText.size());
            ASSERT_TRUE(text.compare(0, zlibText.size(), zlibText) == 0);
            for (long room : {1L, 7L, 300L, 4096L}) {
                readLimits.inflateFillLimit = room;
                for (const Sizes& s : {Sizes{3, 7}, Sizes{4096, 333}, Sizes{1 << 20, 1 << 16}}) {
                    if (text.size() > 200000 && (room < 300 || s.read < 4096)) continue;
                    SCOPED_TRACE("room " + std::to_string(room) + ", read " + std::to_string(s.read) + ", output " +
                                 std::to_string(s.output));
                    const std::string again = isalStream(file, s.read, s.output);
                    ASSERT_EQ(text.size(), again.size());
                    ASSERT_TRUE(text == again);
                }
            }
        }
    }
    readLimits.inflateFillLimit = fill;
    EXPECT_GE(gzipFiles, 20);
}

// A pipe, which cannot be read again, gives what the file gives: joined members, a cut end.
TEST(Inflate, PipeReadsAsTheFile) {
    std::string joined = gzipped(logText(18, 40000), 6) + gzipped(logText(19, 9000), 1);
    for (const std::string& file : {joined, joined.substr(0, joined.size() - 3000), joined + "tail"}) {
        int ends[2];
        ASSERT_EQ(0, pipe(ends));
        std::thread writer([&] {
            // in small writes, as a process writes its output
            for (size_t at = 0; at < file.size(); at += 777) {
                size_t n = std::min<size_t>(777, file.size() - at);
                if (write(ends[1], file.data() + at, n) != static_cast<ssize_t>(n)) break;
            }
            close(ends[1]);
        });
        char first[2];
        long count = read(ends[0], first, sizeof first);
        GzipInflater* inflater = openInflate(ends[0], first, count);
        ASSERT_NE(nullptr, inflater);
        std::string text;
        std::vector<char> out(4096);
        for (bool finished = false; !finished;) {
            long made = inflateInto(inflater, out.data(), static_cast<long>(out.size()), 1000, &finished);
            text.append(out.data(), static_cast<size_t>(made));
        }
        closeInflate(inflater);
        writer.join();
        close(ends[0]);
        EXPECT_TRUE(zlibStream(file, 1 << 17, 1 << 20) == text);
    }
}

// The file's text read with access points kept every few kilobytes, and the
// text that resuming from each of them gives to the end.
struct PointsKept {
    std::vector<InflatePoint*> points;
};

void keepPoint(void* context, InflatePoint* point) { static_cast<PointsKept*>(context)->points.push_back(point); }

// Every point goes on exactly as the first reading did, to its last byte,
// and so does the state at the end once the file has grown.
void expectPointsGoOnAsTheFirstReading(const std::string& file, const std::string& more) {
    static const std::string path = freshDirectory() + "/points.gz";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    const long fill = readLimits.inflateFillLimit;
    readLimits.inflateFillLimit = 4096;
    int descriptor = open(path.c_str(), O_RDONLY);
    char first[16];
    long count = read(descriptor, first, sizeof first);
    GzipInflater* inflater = openInflate(descriptor, first, count);
    PointsKept kept;
    keepInflatePoints(inflater, 5000, &kept, keepPoint);
    std::string text;
    std::vector<char> out(3000);
    for (bool finished = false; !finished;) text.append(out.data(), static_cast<size_t>(inflateInto(inflater, out.data(), 3000, 1 << 16, &finished)));
    InflatePoint* end = inflatePointHere(inflater);
    closeInflate(inflater);
    close(descriptor);
    EXPECT_GT(kept.points.size(), text.size() / 5000 / 2);
    auto rest = [&](const InflatePoint* point) {
        int again = open(path.c_str(), O_RDONLY);
        GzipInflater* resumed = resumeInflate(again, point);
        std::string after;
        for (bool finished = !resumed; !finished;) after.append(out.data(), static_cast<size_t>(inflateInto(resumed, out.data(), 3000, 777, &finished)));
        closeInflate(resumed);
        close(again);
        return after;
    };
    for (InflatePoint* point : kept.points) {
        SCOPED_TRACE(inflatePointText(point));
        ASSERT_LE(inflatePointText(point), static_cast<long long>(text.size()));
        EXPECT_TRUE(rest(point) == text.substr(static_cast<size_t>(inflatePointText(point))));
        freeInflatePoint(point);
    }
    // zlib stopped while passing over igzip's bytes: no state there to read on from.
    if (end || !more.empty()) {
        ASSERT_NE(nullptr, end);
        EXPECT_EQ(static_cast<long long>(text.size()), inflatePointText(end));
        f = std::fopen(path.c_str(), "ab");
        std::fwrite(more.data(), 1, more.size(), f);
        std::fclose(f);
        const std::string grown = zlibStream(file + more, 1 << 17, 1 << 20);
        ASSERT_TRUE(grown.compare(0, text.size(), text) == 0);
        EXPECT_TRUE(rest(end) == grown.substr(text.size()));
        freeInflatePoint(end);
    }
    readLimits.inflateFillLimit = fill;
}

TEST(Inflate, EveryAccessPointGoesOnAsTheFirstReading) {
    const std::string a = gzipped(logText(20, 60000), 6), b = gzipped(logText(21, 20000), 1);
    std::string bad = a;
    bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x10);
    struct Case {
        const char* name;
        std::string file;  // as first read
        std::string more;  // appended then
    };
    const Case cases[] = {
        {"joined members, one more appended", a + b, b},
        {"cut in its second member, the rest appended", a + b.substr(0, b.size() / 2), b.substr(b.size() / 2)},
        {"a corrupt byte", bad, ""},
        {"a code set not whole",
         fileBytes(std::string(ZARVEX_SOURCE_DIR) +
                   "/fuzz/corpus/startup/gzip-incomplete-distance-code-read-to-the-refused-symbol"),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPointsGoOnAsTheFirstReading(c.file, c.more);
    }
}

// Fills made on the inflater's own thread from the first on, in a ring of
// small ones that wraps many times: the same text as made in turn, for whole,
// joined, cut and corrupt files and the fuzz corpus.
TEST(InflateAhead, TheSameTextAsFillsMadeInTurn) {
    std::mt19937 random(30);
    const std::string joined = gzipped(logText(31, 300000), 6) + gzipped(logText(32, 40000), 1) + gzipped("", 6);
    std::vector<std::string> files = {joined, joined.substr(0, joined.size() / 2), gzipped(logText(33, 200000), 0)};
    for (int trial = 0; trial < 20; ++trial) {
        std::string bad = joined;
        bad[random() % bad.size()] ^= static_cast<char>(1 << (random() % 8));
        files.push_back(bad);
    }
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ZARVEX_SOURCE_DIR) + "/fuzz/corpus/startup")) {
        const std::string file = fileBytes(entry.path().string());
        if (file.size() >= 2 && file[0] == '\x1f' && file[1] == '\x8b') files.push_back(file);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE("file " + std::to_string(i));
        const std::string inTurn = isalStream(files[i], 1 << 17, 1 << 20);
        ScopedReadLimits limits;
        readLimits.inflateAheadAfter = 0;
        for (long fill : {4096L, 65536L, igzipOutputSize}) {
            readLimits.inflateFillLimit = fill;
            for (const Sizes& s : {Sizes{1 << 17, 1 << 20}, Sizes{4096, 333}}) {
                const std::string ahead = isalStream(files[i], s.read, s.output);
                ASSERT_EQ(inTurn.size(), ahead.size()) << "fill " << fill << ", read " << s.read;
                ASSERT_TRUE(inTurn == ahead);
            }
        }
    }
}

// Points kept by the thread, and points asked for once the thread runs:
// each goes on as the first reading did.
TEST(InflateAhead, EveryAccessPointGoesOnAsTheFirstReading) {
    const std::string a = gzipped(logText(34, 120000), 6), b = gzipped(logText(35, 20000), 1);
    std::string bad = a;
    bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x10);
    ScopedReadLimits limits;
    readLimits.inflateAheadAfter = 0;
    expectPointsGoOnAsTheFirstReading(a + b, b);
    expectPointsGoOnAsTheFirstReading(bad, "");
    readLimits.inflateAheadAfter = 50000;
    expectPointsGoOnAsTheFirstReading(a + b, b);
}

// Asked for once the thread has made fills ahead, the points start after
// them and still go on as the first reading; the reading stops before its end.
TEST(InflateAhead, PointsAskedForWhileFillsAreMadeAhead) {
    static const std::string path = freshDirectory() + "/ahead.gz";
    const std::string text = logText(36, 400000);
    const std::string file = gzipped(text, 6);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    ScopedReadLimits limits;
    readLimits.inflateAheadAfter = 0;
    readLimits.inflateFillLimit = 4096;
    int descriptor = open(path.c_str(), O_RDONLY);
    const char none = 0;
    GzipInflater* inflater = openInflate(descriptor, &none, 0);
    std::vector<char> out(10000);
    bool finished = false;
    std::string read(out.data(), static_cast<size_t>(inflateInto(inflater, out.data(), 10000, 1 << 16, &finished)));
    PointsKept kept;
    keepInflatePoints(inflater, 20000, &kept, keepPoint);
    while (!finished && read.size() < 300000)
        read.append(out.data(), static_cast<size_t>(inflateInto(inflater, out.data(), 10000, 1 << 16, &finished)));
    closeInflate(inflater);
    close(descriptor);
    ASSERT_TRUE(read == text.substr(0, read.size()));
    EXPECT_GT(kept.points.size(), 5u);
    for (InflatePoint* point : kept.points) {
        SCOPED_TRACE(inflatePointText(point));
        int again = open(path.c_str(), O_RDONLY);
        GzipInflater* resumed = resumeInflate(again, point);
        std::string after;
        for (bool done = !resumed; !done;)
            after.append(out.data(), static_cast<size_t>(inflateInto(resumed, out.data(), 3000, 777, &done)));
        closeInflate(resumed);
        close(again);
        EXPECT_TRUE(after == text.substr(static_cast<size_t>(inflatePointText(point))));
        freeInflatePoint(point);
    }
}

}  // namespace
