// Reader and detection throughput on large generated logs, beside a memmem scan of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/coordinates.h"
#include "input/backwards.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/parallelindex.h"
#include "input/readers.h"
#include "model/molecule.h"

// Each reader is timed in the same run as a plain memmem scan of the same
// file for its kind's header; gzip input beside zlib's own decompression of
// the same file. The logs are written once per run to a fresh temporary
// folder and removed at exit.
namespace {

// Measures how fast the readers, the detection and the geometry index get through synthetic logs.
// Each benchmark asks generated() for a path, which has a step function write the log through a
// Writer the first time, and then hands an operation and a reference scan to compare(). The
// operations leave their results in globals such as molecule and currentFileType, or in an index,
// and most benchmarks look there after the loop to see that the work was really done. Some
// benchmarks change global switches of the program for their run and must put them back for those
// that follow.
constexpr long gaussianBytes = 300L << 20;  // bytes of the Gaussian optimisation log
constexpr long otherBytes = 100L << 20;     // bytes of every other log
constexpr long gzipBytes = 64L << 20;       // bytes of the log that is compressed
// This is also the atom count that the checks after a run expect in molecule. The elements table
// needs as many entries: any it lacked would be zero, and symbolOf would print them as Br.
constexpr int moleculeAtoms = 30;

// State of a xorshift generator. It must never be zero, since zero would stay zero. The fixed
// start repeats the same sequence in each run, but all writers draw from it, so a log's numbers
// depend on which logs were written before it.
unsigned long long seed = 88172645463325252ULL;
// The remainder lies in 0 to 2000000, so the result runs from -range to +range in steps of
// range/1000000. A remainder of 500000 with range 6 gives (0.5 - 1) * 6 = -3. Where several calls
// are arguments of one put, the compiler chooses their order, so a column is not tied to a place
// in the sequence.
double randomValue(double range) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return (static_cast<double>(seed % 2000001ULL) / 1000000.0 - 1.0) * range;
}

// Carries the byte count along with the file, so that generated() knows when to stop without
// asking for the file position.
struct Writer {
    std::FILE* file;
    long written;
};
// The attribute numbers the format string and the first variable argument, counted from 1, so the
// compiler checks the arguments against the format as it does for printf.
void put(Writer& w, const char* format, ...) __attribute__((format(printf, 2, 3)));
void put(Writer& w, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // vfprintf returns the length after formatting, which is what written has to count.
    int n = std::vfprintf(w.file, format, args);
    va_end(args);
    w.written += n;
}

const int elements[moleculeAtoms] = {6, 6, 6, 6, 6, 6, 6, 6, 7, 8, 1, 1, 6, 35, 1, 1, 6, 1, 1, 16, 1, 1, 8, 8, 8, 1, 6, 1, 1, 1};
const char* const symbols[] = {"H", "C", "N", "O", "S", "Br"};
// A number not listed here falls through to Br; in the elements table only 35 does.
const char* symbolOf(int z) { return z == 1 ? symbols[0] : z == 6 ? symbols[1] : z == 7 ? symbols[2] : z == 8 ? symbols[3] : z == 16 ? symbols[4] : symbols[5]; }

// The colon after the title is added here, so callers pass it without one. The table is a header,
// a units row, a rule, one row per atom and a closing rule.
void gaussianOrientation(Writer& w, const char* title) {
    const char* rule = " ---------------------------------------------------------------------\n";
    put(w, "                          %s:\n%s", title, rule);
    // Apart from the leading space and the newline this must stay equal to gaussianHeader, or the
    // reference scan would look for text the log does not hold.
    put(w, " Center     Atomic     Atomic              Coordinates (Angstroms)\n");
    put(w, " Number     Number      Type              X           Y           Z\n%s", rule);
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, " %6d %10d %11d %14.6f %11.6f %11.6f\n", i + 1, elements[i], 0, randomValue(6), randomValue(4), randomValue(2));
    put(w, "%s", rule);
}

// One optimisation step of a Gaussian log: two orientations and what a run prints between them.
void gaussianStep(Writer& w, int step, bool withBlocks) {
    put(w, " GradGradGradGradGradGradGradGradGradGradGradGradGradGradGradGradGradGrad\n");
    put(w, " Berny optimization.\n Using GEDIIS/GDIIS optimizer.\n");
    // Leaving out both orientations takes away the only lines with gaussianHeader, while all the
    // other text of the step stays.
    if (withBlocks) gaussianOrientation(w, "Input orientation");
    put(w, "                    Distance matrix (angstroms):\n");
    // Three rows per atom: the number and symbol wrap round, so row 31 is again atom 2. Adding 5
    // to a value in -5 to 5 keeps the distances from being negative.
    for (int row = 0; row < moleculeAtoms * 3; ++row)
        put(w, " %4d  %-2s  %10.6f %10.6f %10.6f %10.6f %10.6f\n", row % moleculeAtoms + 1, symbolOf(elements[row % moleculeAtoms]),
            randomValue(5) + 5, randomValue(5) + 5, randomValue(5) + 5, randomValue(5) + 5, randomValue(5) + 5);
    if (withBlocks) gaussianOrientation(w, "Standard orientation");
    put(w, " Rotational constants (GHZ):      %10.7f      %10.7f      %10.7f\n", randomValue(1) + 1, randomValue(1) + 1, randomValue(1) + 1);
    put(w, " Standard basis: 6-31G(d) (6D, 7F)\n There are   290 symmetry adapted basis functions of A   symmetry.\n");
    for (int cycle = 1; cycle <= 14; ++cycle)
        put(w, " Cycle %3d  Pass 1  IDiag  1:\n E= -3290.%09d Delta-E=       -0.%09d Rises=F Damp=F\n DIIS: error= %.2fD-04 at cycle %3d NSaved=%3d.\n",
            cycle, 123456789 + cycle, 1000 + cycle, randomValue(9) + 10, cycle, cycle);
    put(w, " SCF Done:  E(RB3LYP) =  -3290.12345678     A.U. after   14 cycles\n");
    // The first 25 of the 60 lines are labelled occupied and the other 35 virtual.
    for (int line = 0; line < 60; ++line)
        put(w, " Alpha %s eigenvalues -- %9.5f %9.5f %9.5f %9.5f %9.5f\n", line < 25 ? " occ." : "virt.", randomValue(10),
            randomValue(10), randomValue(10), randomValue(10), randomValue(10));
    put(w, " Mulliken charges:\n               1\n");
    for (int i = 0; i < moleculeAtoms; ++i) put(w, " %6d  %-2s  %11.6f\n", i + 1, symbolOf(elements[i]), randomValue(1));
    put(w, " -------------------------------------------------------------------\n");
    // This line starts with the same words and spacing as gaussianHeader and then differs, so even
    // a log without orientations holds near misses.
    put(w, " Center     Atomic                   Forces (Hartrees/Bohr)\n");
    put(w, " Number     Number              X              Y              Z\n");
    put(w, " -------------------------------------------------------------------\n");
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, " %6d %8d     %14.9f %14.9f %14.9f\n", i + 1, elements[i], randomValue(0.01), randomValue(0.01), randomValue(0.01));
    put(w, " -------------------------------------------------------------------\n");
    put(w, "         Item               Value     Threshold  Converged?\n");
    // The remainders keep the numbers within six digits and the padding fills them up, so the
    // lines keep one width: step 12 prints 0.000012.
    put(w, " Maximum Force            0.%06d     0.000450     NO \n RMS     Force            0.%06d     0.000300     NO \n", step % 999999, step % 99999);
    put(w, " Maximum Displacement     0.%06d     0.001800     NO \n RMS     Displacement     0.%06d     0.001200     NO \n", step % 999999, step % 9999);
}

// The coordinates come first in the step, and the distances, iterations, eigenvectors and gradient
// after them are text that a forward reader has to pass before the next block.
void gamessStep(Writer& w, int step) {
    put(w, "\n BEGINNING GEOMETRY SEARCH POINT NSERCH= %4d ...\n\n COORDINATES OF ALL ATOMS ARE (ANGS)\n", step);
    put(w, "   ATOM   CHARGE       X              Y              Z\n ------------------------------------------------------------\n");
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, " %-8s %6.1f %14.10f %14.10f %14.10f\n", symbolOf(elements[i]), static_cast<double>(elements[i]), randomValue(6),
            randomValue(4), randomValue(2));
    put(w, "\n          INTERNUCLEAR DISTANCES (ANGS.)\n          ------------------------------\n\n");
    for (int row = 0; row < moleculeAtoms * 3; ++row)
        put(w, "  %2d %-8s  %10.7f  %10.7f  %10.7f  %10.7f  %10.7f\n", row % moleculeAtoms + 1, symbolOf(elements[row % moleculeAtoms]),
            randomValue(5) + 5, randomValue(5) + 5, randomValue(5) + 5, randomValue(5) + 5, randomValue(5) + 5);
    for (int iteration = 1; iteration <= 14; ++iteration)
        put(w, "  %2d  0  0    -3290.%09d   -0.%09d   0.%09d   0.%09d\n", iteration, 123456789 + iteration, iteration, iteration, iteration);
    put(w, "\n          ----------------\n          EIGENVECTORS\n          ----------------\n\n");
    for (int line = 0; line < 80; ++line)
        put(w, "   %3d  C  1  X   %10.6f  %10.6f  %10.6f  %10.6f  %10.6f\n", line + 1, randomValue(1), randomValue(1), randomValue(1),
            randomValue(1), randomValue(1));
    put(w, "\n          GRADIENT OF THE ENERGY\n          ----------------------\n");
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, " %4d %-8s %14.9f %14.9f %14.9f\n", i + 1, symbolOf(elements[i]), randomValue(0.01), randomValue(0.01), randomValue(0.01));
}

// One table of 30 atoms is followed by 300 energy lines, so most of this log is text outside the
// coordinate blocks.
void yrmaStep(Writer& w, int step) {
    put(w, " YRMA step %d\n > Cartesian coordinates of all atoms (Angstroms) in z-matrix orientation:\n", step);
    put(w, " ------------------------------------------------------------------\n   No  Atom  Z   Mass       X          Y          Z\n");
    put(w, " ------------------------------------------------------------------\n");
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, " %4d  %-2s  %3d  %9.4f  %10.6f  %10.6f  %10.6f\n", i + 1, symbolOf(elements[i]), elements[i], 12.0, randomValue(6),
            randomValue(4), randomValue(2));
    put(w, " -----------------------------------\n");
    for (int line = 0; line < 300; ++line)
        put(w, "  energy term %4d   %14.8f   %14.8f   %14.8f\n", line, randomValue(100), randomValue(10), randomValue(1));
}

// The coordinate rows here begin with the atomic number and carry no running number or symbol, and
// a line with # follows the last one.
void prirodaStep(Writer& w, int step) {
    put(w, " step %d\n %d atoms, 118 electrons\n\n Atomic Coordinates:\n", step, moleculeAtoms);
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, "  %2d    %11.8f  %11.8f  %11.8f\n", elements[i], randomValue(6), randomValue(4), randomValue(2));
    put(w, " #\n  formula: C12H16BrNO5S\n  internuclear distances:\n");
    // Eight rows per atom make 240 lines of distances, each value between 0.5 and 2.5.
    for (int row = 0; row < moleculeAtoms * 8; ++row)
        put(w, "  %-2s%-3d |  C1   : %7.5f  H1   : %7.5f  H2   : %7.5f  H3   : %7.5f\n", symbolOf(elements[row % moleculeAtoms]),
            row % moleculeAtoms + 1, randomValue(1) + 1.5, randomValue(1) + 1.5, randomValue(1) + 1.5, randomValue(1) + 1.5);
    put(w, "     largest =    %7.5f\n\n", randomValue(1) + 8);
}

std::string benchDirectory() {
    // Kept for the whole process: the first call makes the folder and later calls return the same
    // one, which lets benchmarks share logs.
    static std::string directory;
    if (directory.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zarvex-bench-XXXXXX";
        char buf[512];
        std::snprintf(buf, sizeof buf, "%s", pattern.c_str());
        // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer
        // and not the string's own text.
        if (!mkdtemp(buf)) std::abort();
        directory = buf;
        // The handler is registered after the static string was constructed, so it runs before
        // that string is destroyed and can still read the path. The quotes keep a path with spaces
        // in one piece.
        std::atexit([] { std::system(("rm -rf '" + directory + "'").c_str()); });
    }
    return directory;
}

// Writes a log of at least `bytes` bytes once per run and returns its path.
std::string generated(const char* name, long bytes, void (*step)(Writer&, int)) {
    std::string path = benchDirectory() + "/" + name;
    // The benchmark library may call a benchmark function several times while it looks for an
    // iteration count, and several benchmarks use gaussian.log, so a file already there is reused.
    // Only the name is compared: one name must always go with the same size and step function.
    if (access(path.c_str(), R_OK) == 0) return path;
    Writer w = {std::fopen(path.c_str(), "w"), 0};
    // Logs of every kind start with these lines. They must hold no marker, since the detection
    // benchmark expects to find none in its log.
    put(w, " Entering Gaussian System, Link 0=g16\n Preamble of the run\n\n");
    // The size is tested only between steps, so the last step is always complete and the log may
    // exceed the requested size by up to one step.
    for (int s = 1; w.written < bytes; ++s) step(w, s);
    std::fclose(w.file);
    return path;
}

// These two fix the flag, so that gaussianStep fits the function pointer that generated() takes.
void gaussianWithBlocks(Writer& w, int s) { gaussianStep(w, s, true); }
void gaussianWithoutBlocks(Writer& w, int s) { gaussianStep(w, s, false); }

std::string gzipped(const std::string& plain) {
    // BM_GaussianGzipReader gets the plain file's path back by cutting off these three characters.
    std::string path = plain + ".gz";
    if (access(path.c_str(), R_OK) == 0) return path;
    std::FILE* in = std::fopen(plain.c_str(), "rb");
    // The 6 in the mode is zlib's compression level.
    gzFile out = gzopen(path.c_str(), "wb6");
    static char buf[1 << 20];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) gzwrite(out, buf, static_cast<unsigned>(n));
    gzclose(out);
    std::fclose(in);
    return path;
}

long fileSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fclose(f);
    return size;
}

// The reference: 1 MiB reads and one memmem pass for the header over each.
long memmemScan(const std::string& path, const char* header) {
    static char buf[1 << 20];
    int fd = open(path.c_str(), O_RDONLY);
    size_t length = std::strlen(header);
    long hits = 0;
    ssize_t n;
    // Each read is searched alone, so a header split between two reads is not counted. The count
    // serves only to keep the scan from being optimised away.
    while ((n = read(fd, buf, sizeof buf)) > 0) {
        const char* at = buf;
        const char* end = buf + n;
        while (const char* hit = static_cast<const char*>(memmem(at, static_cast<size_t>(end - at), header, length))) {
            ++hits;
            // Going on one byte after the start of the hit, not after its end, makes sure that the
            // search advances and would find overlapping hits too.
            at = hit + 1;
        }
    }
    close(fd);
    return hits;
}

// The reference for compressed input: zlib's own decompression of the whole file.
long gzipScan(const std::string& path) {
    static char buf[1 << 20];
    gzFile in = gzopen(path.c_str(), "rb");
    // zlib accepts a new buffer size only before the first read from the file.
    gzbuffer(in, 1U << 17);
    long total = 0;
    int n;
    while ((n = gzread(in, buf, sizeof buf)) > 0) total += n;
    gzclose(in);
    return total;
}

// The steady clock is not moved by changes of the system time, so a difference cannot come out
// negative.
double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the program's operation and the reference alternately in every
// iteration; reports both throughputs and their ratio.
template <typename Operation, typename Reference>
void compare(benchmark::State& state, long bytes, Operation operation, Reference reference) {
    double operationTime = 0, referenceTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // The reference must return a value: handing it to DoNotOptimize keeps the compiler from
        // dropping the scan.
        benchmark::DoNotOptimize(reference());
        referenceTime += seconds(start);
        start = std::chrono::steady_clock::now();
        operation();
        double t = seconds(start);
        operationTime += t;
        // Only the operation's time is reported to the library, so the reference does not count
        // towards the iteration time or the minimum time of a benchmark.
        state.SetIterationTime(t);
    }
    // A megabyte is 1e6 bytes here, while the logs are sized in units of 2^20. A 100 MiB log is
    // about 104.9 MB, so ten iterations in 0.5 s give some 2097 MB/s.
    double megabytes = static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["MB/s"] = megabytes / operationTime;
    state.counters["reference_MB/s"] = megabytes / referenceTime;
    // Above 1 the operation is the faster one: 0.4 s of reference against 0.2 s of operation gives
    // 2.
    state.counters["ratio"] = referenceTime / operationTime;
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

// The forward reading of the whole file, as a pipe, a gzip file, a small
// file and the index are read; a large plain file is searched from its end.
template <int kind>
void readForwards(const char* path) {
    // The kind is a template argument, so each instance is a plain function of a path, as
    // readerBench expects.
    Reading reading;
    if (readLastBlock(path, kind, &reading)) showReading(reading);
}

// The header must be the text that the log's writer prints, since it is what the reference
// searches for; the reader itself is given only the path.
void readerBench(benchmark::State& state, const std::string& path, const char* header, void (*reader)(const char*)) {
    long bytes = fileSize(path);
    compare(state, bytes, [&] { reader(path.c_str()); }, [&] { return memmemScan(path, header); });
    // Tested once, after the loop, so the check costs no measured time. It suits only logs whose
    // last block has moleculeAtoms atoms.
    if (molecule.atomCount != moleculeAtoms) state.SkipWithError("the last block was not read");
}

const char* const gaussianHeader = "Center     Atomic     Atomic              Coordinates (Angstroms)";

void BM_GaussianReader(benchmark::State& state) {
    readerBench(state, generated("gaussian.log", gaussianBytes, gaussianWithBlocks), gaussianHeader, readForwards<fileTypeGaussian>);
}
void BM_GamessReader(benchmark::State& state) {
    readerBench(state, generated("gamess.log", otherBytes, gamessStep), "COORDINATES OF ALL ATOMS ARE (ANGS)", readForwards<fileTypeGamess>);
}
void BM_YrmaReader(benchmark::State& state) {
    readerBench(state, generated("yrma.out", otherBytes, yrmaStep),
                "Cartesian coordinates of all atoms (Angstroms) in z-matrix orientation:", readForwards<fileTypeYrma>);
}
void BM_PrirodaReader(benchmark::State& state) {
    readerBench(state, generated("priroda.out", otherBytes, prirodaStep), "Atomic Coordinates:", readForwards<fileTypePriroda>);
}

// A log that holds no marker of any kind: detection reads all of it.
void BM_DetectionWithoutMarkers(benchmark::State& state) {
    std::string path = generated("nomarkers.log", otherBytes, gaussianWithoutBlocks);
    // The header is absent, so the reference too goes through the whole file without a hit.
    compare(state, fileSize(path), [&] { benchmark::DoNotOptimize(detectFileType(path.c_str())); },
            [&] { return memmemScan(path, gaussianHeader); });
    if (currentFileType != 0) state.SkipWithError("a marker was found");
}

// The same without the AVX2 scan, as on a processor that lacks it.
void BM_DetectionWithoutMarkersSse2(benchmark::State& state) {
    readLimits.wideMarkerScan = false;
    BM_DetectionWithoutMarkers(state);
    readLimits.wideMarkerScan = true;
}

void BM_GaussianGzipReader(benchmark::State& state) {
    std::string path = gzipped(generated("gaussian-small.log", gzipBytes, gaussianWithBlocks));
    // The size is that of the uncompressed log, so both throughputs count bytes of text and not
    // bytes of the .gz file.
    long bytes = fileSize(path.substr(0, path.size() - 3));
    compare(state, bytes, [&] { readGaussianCoordinates(path.c_str()); }, [&] { return gzipScan(path); });
    if (molecule.atomCount != moleculeAtoms) state.SkipWithError("the last block was not read");
}

// The index of every geometry, built at the first step key, beside the same memmem scan.
void BM_GaussianIndex(benchmark::State& state) {
    const std::string path = generated("gaussian.log", gaussianBytes, gaussianWithBlocks);
    // Declared outside the timed operation, so the result of the last build is still there for the
    // check after the loop.
    GeometryIndex index;
    compare(state, fileSize(path), [&] { buildGeometryIndex(path.c_str(), fileTypeGaussian, &index); },
            [&] { return memmemScan(path, gaussianHeader); });
    if (index.geometries.empty()) state.SkipWithError("no geometry listed");
}

// The same index read on one thread, beside the forward reader of the same
// log (ratio: the reader's time over the index's), then beside memmem.
void gaussianIndexOneThread(benchmark::State& state, bool besideReader) {
    const std::string path = generated("gaussian.log", gaussianBytes, gaussianWithBlocks);
    const long long least = readLimits.parallelIndexLeastFile;
    readLimits.parallelIndexLeastFile = 1LL << 62;
    GeometryIndex index;
    const auto build = [&] { buildGeometryIndex(path.c_str(), fileTypeGaussian, &index); };
    if (besideReader)
        compare(state, fileSize(path), build, [&] { readForwards<fileTypeGaussian>(path.c_str()); return molecule.atomCount; });
    else
        compare(state, fileSize(path), build, [&] { return memmemScan(path, gaussianHeader); });
    readLimits.parallelIndexLeastFile = least;
    if (index.geometries.empty()) state.SkipWithError("no geometry listed");
}
void BM_GaussianIndexOneThreadBesideReader(benchmark::State& state) { gaussianIndexOneThread(state, true); }
void BM_GaussianIndexOneThread(benchmark::State& state) { gaussianIndexOneThread(state, false); }

// Start-up's reading of a large plain file, from its end, beside memmem
// over the whole file (bytes per second here stand for the whole file).
void BM_GaussianFromTheEnd(benchmark::State& state) {
    const std::string path = generated("gaussian.log", gaussianBytes, gaussianWithBlocks);
    // The log is the one BM_GaussianReader reads forwards, so the two results can be set side by
    // side.
    compare(state, fileSize(path), [&] { readGaussianCoordinates(path.c_str()); },
            [&] { return memmemScan(path, gaussianHeader); });
    if (molecule.atomCount != moleculeAtoms) state.SkipWithError("the last block was not read");
}

// Shapes that once read far slower than memmem: rows holding runs of 100
// dashes across piece ends, lines holding the header's anchor that are no
// headers, and a GAMESS file that is nearly all rows.
void dashedRows(Writer& w, int s) {
    const std::string dashes(100, '-');
    gaussianOrientation(w, "Standard orientation");
    // The indent runs from 0 to 69 spaces, which changes the row lengths and so shifts where the
    // dashes fall within a read.
    for (int i = 0; i < 200; ++i) put(w, " %d %s%s\n", s, std::string(static_cast<size_t>(i % 70), ' ').c_str(), dashes.c_str());
}
void anchorLines(Writer& w, int s) {
    for (int i = 0; i < 300; ++i) put(w, " %6d  Coordinates (Angstroms)  of nothing in particular %d\n", i, s);
    // A step is about 19 kB, so 100 MiB takes some 5500 steps and holds only about fifty real
    // tables, enough for the atom count check to have a last block.
    if (s % 100 == 0) gaussianOrientation(w, "Standard orientation");
}
void gamessRows(Writer& w, int s) {
    put(w, "\n COORDINATES OF ALL ATOMS ARE (ANGS)\n   ATOM   CHARGE       X              Y              Z\n"
           " ------------------------------------------------------------\n");
    // The first block has 30 rows and each later one 20000. At 62 bytes a row such a block is 1.24
    // MB, so the log holds fewer than a hundred headers.
    for (int i = 0; i < (s == 1 ? moleculeAtoms : 20000); ++i)
        put(w, " %-8s %6.1f %14.10f %14.10f %14.10f\n", "C", 6.0, randomValue(6), randomValue(4), randomValue(2));
    put(w, "\n");
}
void BM_GaussianDashedRows(benchmark::State& state) {
    readerBench(state, generated("dashes.log", otherBytes, dashedRows), gaussianHeader, readForwards<fileTypeGaussian>);
}
void BM_GaussianAnchorLines(benchmark::State& state) {
    readerBench(state, generated("anchors.log", otherBytes, anchorLines), gaussianHeader, readForwards<fileTypeGaussian>);
}
void BM_GamessNearlyAllRows(benchmark::State& state) {
    const std::string path = generated("gamess-rows.log", otherBytes, gamessRows);
    // Calls compare directly because readerBench expects 30 atoms, and the last block of this log
    // has 20000 rows.
    compare(state, fileSize(path), [&] { readForwards<fileTypeGamess>(path.c_str()); },
            [&] { return memmemScan(path, "COORDINATES OF ALL ATOMS ARE (ANGS)"); });
}

}  // namespace

// UseManualTime is needed for the library to use the time set in compare; otherwise the reference
// would be counted as well. The benchmarks run in the order registered, so in a full run this one
// writes gaussian.log.
BENCHMARK(BM_GaussianIndex)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GaussianIndexOneThreadBesideReader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GaussianIndexOneThread)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GaussianFromTheEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GaussianDashedRows)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GaussianAnchorLines)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GamessNearlyAllRows)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GaussianReader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GamessReader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_YrmaReader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PrirodaReader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DetectionWithoutMarkers)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DetectionWithoutMarkersSse2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GaussianGzipReader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
