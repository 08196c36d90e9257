// The readers of ORCA, NWChem, Q-Chem, Psi4, Molpro and XYZ on large generated outputs, beside a memmem scan of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/coordinates.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/readers.h"
#include "input/rows.h"
#include "model/molecule.h"

// Each reader reads its whole file forwards (as a pipe, a gzip file and the
// index are read), timed in the same run as one memmem pass over the same
// file for the kind's header. The outputs are written once per run to a
// fresh temporary folder and removed at exit; they are never committed.
namespace {

constexpr long outputBytes = 300L << 20;  // bytes of every generated output
constexpr int moleculeAtoms = 30;

// State of a 64-bit xorshift generator. The fixed start gives the same sequence of states in every
// run, and it must not be 0, since shifts and xors of 0 stay 0.
unsigned long long seed = 88172645463325252ULL;
// Gives a value from -range to range. The remainder is 0 to 2000000, which the division and
// subtraction map to -1 to 1: a remainder of 500000 with range 6 gives (0.5 - 1) * 6 = -3.
double randomValue(double range) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return (static_cast<double>(seed % 2000001ULL) / 1000000.0 - 1.0) * range;
}

// An open output and the count of characters put in it so far, by which generated() knows when to
// stop without asking the file.
struct Writer {
    std::FILE* file;
    long written;
};
// Declared apart from its body because GCC does not take the attribute in this place on a
// definition. It has the compiler check the arguments from the third on against the format, which
// is the second.
void put(Writer& w, const char* format, ...) __attribute__((format(printf, 2, 3)));
void put(Writer& w, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = std::vfprintf(w.file, format, args);
    va_end(args);
    w.written += n;
}

// The atoms of every generated geometry, in order. An element added here needs its own case in
// symbolOf, whose last branch calls every number it does not list Br; 35 gets its symbol that way.
const int elements[moleculeAtoms] = {6, 6, 6, 6, 6, 6, 6, 6, 7, 8, 1, 1, 6, 35, 1, 1, 6, 1, 1, 16, 1, 1, 8, 8, 8, 1, 6, 1, 1, 1};
const char* symbolOf(int z) {
    return z == 1 ? "H" : z == 6 ? "C" : z == 7 ? "N" : z == 8 ? "O" : z == 16 ? "S" : "Br";
}

// What a run prints between two geometries: SCF cycles, orbital energies, charges.
void scfText(Writer& w, const char* energyLabel) {
    // Everything in this text but the energy label has the same form for every kind, so what a
    // reader passes over between two geometries is much alike from one benchmark to the next.
    for (int cycle = 1; cycle <= 14; ++cycle)
        put(w, "  %3d   -3290.%09d   %.9f   %.9f   %.6f   %.4f\n", cycle, 123456789 + cycle, randomValue(1), randomValue(1),
            randomValue(1), randomValue(1));
    put(w, "\n %s   -3290.123456789012 Eh\n\n", energyLabel);
    for (int line = 0; line < 60; ++line)
        put(w, "  %4d   2.0000    %12.6f    %12.4f\n", line, randomValue(10), randomValue(100));
    put(w, "\nMULLIKEN ATOMIC CHARGES\n-----------------------\n");
    for (int i = 0; i < moleculeAtoms; ++i) put(w, "  %3d %-2s:   %9.6f\n", i, symbolOf(elements[i]), randomValue(1));
    put(w, "Sum of atomic charges:   -0.0000000\n\n");
    for (int row = 0; row < moleculeAtoms * 2; ++row)
        put(w, "   %3d   %-2s   %10.6f   %10.6f   %10.6f   %10.6f\n", row % moleculeAtoms + 1, symbolOf(elements[row % moleculeAtoms]),
            randomValue(0.01), randomValue(0.01), randomValue(0.01), randomValue(5) + 5);
}

void orcaStep(Writer& w, int step) {
    put(w, "\n                *************************************************************\n");
    put(w, "                *                GEOMETRY OPTIMIZATION CYCLE %3d            *\n", step);
    put(w, "                *************************************************************\n");
    put(w, "---------------------------------\nCARTESIAN COORDINATES (ANGSTROEM)\n---------------------------------\n");
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, "  %-3s %12.6f %11.6f %11.6f\n", symbolOf(elements[i]), randomValue(6), randomValue(4), randomValue(2));
    put(w, "\n----------------------------\nCARTESIAN COORDINATES (A.U.)\n----------------------------\n");
    put(w, "  NO LB      ZA    FRAG     MASS         X           Y           Z\n");
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, "  %2d %-2s %8.4f %5d %10.3f %11.6f %11.6f %11.6f\n", i, symbolOf(elements[i]), static_cast<double>(elements[i]), 0,
            12.011, randomValue(10), randomValue(8), randomValue(4));
    put(w, "\n");
    scfText(w, "Total Energy       :");
}

void nwchemStep(Writer& w, int step) {
    put(w, "\n                         Geometry \"geometry\" -> \"geometry\"\n"
           "                         ---------------------------------\n\n"
           " Output coordinates in angstroms (scale by  1.889725989 to convert to a.u.)\n\n"
           "  No.       Tag          Charge          X              Y              Z\n"
           " ---- ---------------- ---------- -------------- -------------- --------------\n");
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, " %4d %-16s %10.4f %14.8f %14.8f %14.8f\n", i + 1, symbolOf(elements[i]), static_cast<double>(elements[i]),
            randomValue(6), randomValue(4), randomValue(2));
    put(w, "\n      Atomic Mass \n      ----------- \n\n  step %d\n", step);
    scfText(w, "Total DFT energy =");
    // These rows hold a number, a symbol and coordinates too, much like those of the geometry
    // above. The heading, not the shape of a row, tells the two tables apart.
    put(w, "\n                         DFT ENERGY GRADIENTS\n\n"
           "    atom               coordinates                        gradient\n"
           "                 x          y          z           x          y          z\n");
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, " %3d %-2s    %10.6f %10.6f %10.6f  %10.6f %10.6f %10.6f\n", i + 1, symbolOf(elements[i]), randomValue(10),
            randomValue(8), randomValue(4), randomValue(0.01), randomValue(0.01), randomValue(0.01));
    put(w, "\n");
}

void qchemStep(Writer& w, int step) {
    const char* rule = " ----------------------------------------------------------------\n";
    put(w, "%s             Standard Nuclear Orientation (Angstroms)\n    I     Atom           X                Y                Z\n%s",
        rule, rule);
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, "    %d      %-2s %17.10f %16.10f %16.10f\n", i + 1, symbolOf(elements[i]), randomValue(6), randomValue(4),
            randomValue(2));
    put(w, "%s Nuclear Repulsion Energy =         445.%08d hartrees\n", rule, step);
    scfText(w, "Total energy in the final basis set =");
}

// The step number has no name because nothing printed here uses it. The parameter stays so that
// the function fits the pointer generated() takes.
void psi4Step(Writer& w, int) {
    put(w, "  ==> Geometry <==\n\n    Molecular point group: c1\n    Full point group: C1\n\n"
           "    Geometry (in Angstrom), charge = 0, multiplicity = 1:\n\n"
           "       Center              X                  Y                   Z               Mass       \n"
           "    ------------   -----------------  -----------------  -----------------  -----------------\n");
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, "      %4s  %19.12f %18.12f %18.12f %18.12f\n", symbolOf(elements[i]), randomValue(6), randomValue(4),
            randomValue(2), 12.0);
    put(w, "\n  Running in c1 symmetry.\n\n");
    scfText(w, "@DF-RKS Final Energy:");
}

void molproStep(Writer& w, int step) {
    put(w, "1PROGRAM * SEWARD (Integral evaluation for generally contracted gaussian basis sets)     Author: Roland Lindh, 1990\n\n"
           " Geometry written to block  1 of record 700\n\n\n Point group  C1 \n\n\n\n ATOMIC COORDINATES\n\n"
           " NR  ATOM    CHARGE       X              Y              Z\n\n");
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, "   %d  %-2s%d    %6.2f %15.9f %14.9f %14.9f\n", i + 1, symbolOf(elements[i]), i + 1,
            static_cast<double>(elements[i]), randomValue(10), randomValue(8), randomValue(4));
    put(w, "\n Bond lengths in Bohr (Angstrom)\n\n");
    for (int row = 0; row < moleculeAtoms; ++row)
        put(w, " %d-%d  %.9f(%.9f)  %d-%d  %.9f(%.9f)\n", row + 1, row + 2, randomValue(1) + 2, randomValue(1) + 1, row + 2,
            row + 3, randomValue(1) + 2, randomValue(1) + 1);
    put(w, "\n ITERATION   %d\n", step);
    scfText(w, "!RKS STATE 1.1 Energy");
}

void xyzFrame(Writer& w, int step) {
    // A frame is the atom count, one comment line and a row for each atom, and the next frame
    // follows without a gap. The comment holds "energy:" once, which is what the reference scan
    // counts. The remainder keeps the gnorm decimals to six digits.
    put(w, "%d\n energy: -382.%09d gnorm: 0.%06d xtb: 6.6.1 (8d0f1dd)\n", moleculeAtoms, step, step % 999999);
    for (int i = 0; i < moleculeAtoms; ++i)
        put(w, "%-2s %20.14f %20.14f %20.14f\n", symbolOf(elements[i]), randomValue(6), randomValue(4), randomValue(2));
}

// Text of no kind: lines like a run's, without any kind's banner, header or frame.
void noKindText(Writer& w, int step) {
    put(w, " ITERATION %d of a run of no known program\n", step);
    scfText(w, "Energy of the step");
}

std::string benchDirectory() {
    static std::string directory;
    if (directory.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zarvex-bench-XXXXXX";
        // mkdtemp writes the name it chose over the X's, so it needs a writable array. A path too
        // long for the array loses the end of the pattern; mkdtemp then refuses it and the run
        // aborts.
        char buf[512];
        std::snprintf(buf, sizeof buf, "%s", pattern.c_str());
        if (!mkdtemp(buf)) std::abort();
        directory = buf;
        // Registered once, together with the folder. The string was constructed before this call,
        // so at exit the handler runs before the string is destroyed and can still read it.
        std::atexit([] { std::system(("rm -rf '" + directory + "'").c_str()); });
    }
    return directory;
}

// Writes an output of at least `bytes` bytes once per run, after its banner, and returns its path.
std::string generated(const char* name, const char* banner, void (*step)(Writer&, int)) {
    // The file is known by its name alone: a later call with the same name gets the first one's
    // file, whatever banner or step it passes. Each kind of text therefore needs a name of its
    // own.
    std::string path = benchDirectory() + "/" + name;
    // The library may call a benchmark several times while it looks for an iteration count, and
    // the two detection benchmarks share one file; later calls find it ready here.
    if (access(path.c_str(), R_OK) == 0) return path;
    Writer w = {std::fopen(path.c_str(), "w"), 0};
    put(w, "%s", banner);
    // The size is tested between steps, so the last block is complete and the file runs past
    // outputBytes by less than one step.
    for (int s = 1; w.written < outputBytes; ++s) step(w, s);
    std::fclose(w.file);
    return path;
}

// Throughput is worked out from this size rather than from outputBytes, so the part of the last
// step beyond that limit is counted as well.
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
    while ((n = read(fd, buf, sizeof buf)) > 0) {
        const char* at = buf;
        const char* end = buf + n;
        while (const char* hit = static_cast<const char*>(memmem(at, static_cast<size_t>(end - at), header, length))) {
            ++hits;
            // Going on one byte after the start of the hit, not past its end, counts overlapping
            // matches too: "aa" in "aaa" gives 2.
            at = hit + 1;
        }
    }
    close(fd);
    return hits;
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the operation and the reference alternately in every iteration;
// reports both throughputs and their ratio.
template <typename Operation, typename Reference>
void compare(benchmark::State& state, long bytes, Operation operation, Reference reference) {
    double operationTime = 0, referenceTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // The count is handed to the library so that the compiler cannot drop a scan whose result
        // is not used.
        benchmark::DoNotOptimize(reference());
        referenceTime += seconds(start);
        start = std::chrono::steady_clock::now();
        operation();
        double t = seconds(start);
        operationTime += t;
        // Only the operation's time goes to the library as the iteration's; the reference shows in
        // the counters alone.
        state.SetIterationTime(t);
    }
    double megabytes = static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["MB/s"] = megabytes / operationTime;
    state.counters["reference_MB/s"] = megabytes / referenceTime;
    // Above 1 when the operation outruns the plain scan: 0.1 s for the scan beside 0.2 s for the
    // operation gives 0.5, half its speed.
    state.counters["ratio"] = referenceTime / operationTime;
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void readerBench(benchmark::State& state, int kind, const std::string& path, const char* header) {
    // Showing the reading is part of the timed work, not just finding and reading the block. Both
    // lambdas run only inside compare, so what they capture by reference is still alive.
    compare(state, fileSize(path), [&] {
        Reading reading;
        if (readLastBlock(path.c_str(), kind, &reading)) showReading(reading);
    }, [&] { return memmemScan(path, header); });
    // Looked at once after the loop, so the check adds nothing to the times. It can use one number
    // because every generated geometry has moleculeAtoms atoms.
    if (molecule.atomCount != moleculeAtoms) state.SkipWithError("the last block was not read");
}

void BM_OrcaReader(benchmark::State& state) {
    readerBench(state, fileTypeOrca, generated("orca.out", "\n                                 * O   R   C   A *\n", orcaStep), orcaHeader);
}
void BM_NwchemReader(benchmark::State& state) {
    readerBench(state, fileTypeNwchem,
                generated("nwchem.out", "              Northwest Computational Chemistry Package (NWChem) 6.6\n", nwchemStep),
                nwchemHeader);
}
void BM_QchemReader(benchmark::State& state) {
    readerBench(state, fileTypeQchem, generated("qchem.out", "                  Welcome to Q-Chem\n", qchemStep), qchemHeader);
}
void BM_Psi4Reader(benchmark::State& state) {
    readerBench(state, fileTypePsi4,
                generated("psi4.out", "          Psi4: An Open-Source Ab Initio Electronic Structure Package\n", psi4Step),
                psi4Header);
}
void BM_MolproReader(benchmark::State& state) {
    readerBench(state, fileTypeMolpro,
                generated("molpro.out", "                                         ***  PROGRAM SYSTEM MOLPRO  ***\n", molproStep),
                molproHeader);
}
// XYZ has no header to search for: every line is read. The reference looks for the comment's text.
void BM_XyzReader(benchmark::State& state) {
    readerBench(state, fileTypeXyz, generated("trajectory.xyz", "", xyzFrame), "energy:");
}
// The index of every geometry, as the first step key builds it (on threads
// for these files), or on one thread, beside the same memmem scan.
void indexBench(benchmark::State& state, int kind, const std::string& path, const char* header, bool oneThread) {
    const long long least = readLimits.parallelIndexLeastFile;
    if (oneThread) readLimits.parallelIndexLeastFile = LLONG_MAX;
    GeometryIndex index;
    compare(state, fileSize(path), [&] { buildGeometryIndex(path.c_str(), kind, &index); },
            [&] { return memmemScan(path, header); });
    readLimits.parallelIndexLeastFile = least;
    if (index.geometries.empty()) state.SkipWithError("no geometry listed");
}

// Every kind's index, each on threads and on one.
struct KindFile {
    const char* name;
    int kind;
    const char* file;
    const char* banner;
    void (*step)(Writer&, int);
    const char* header;
};
const KindFile kindFiles[] = {
    {"Orca", fileTypeOrca, "orca.out", "\n                                 * O   R   C   A *\n", orcaStep, orcaHeader},
    {"Nwchem", fileTypeNwchem, "nwchem.out", "              Northwest Computational Chemistry Package (NWChem) 6.6\n",
     nwchemStep, nwchemHeader},
    {"Qchem", fileTypeQchem, "qchem.out", "                  Welcome to Q-Chem\n", qchemStep, qchemHeader},
    {"Psi4", fileTypePsi4, "psi4.out", "          Psi4: An Open-Source Ab Initio Electronic Structure Package\n", psi4Step,
     psi4Header},
    {"Molpro", fileTypeMolpro, "molpro.out", "                                         ***  PROGRAM SYSTEM MOLPRO  ***\n",
     molproStep, molproHeader},
    {"Xyz", fileTypeXyz, "trajectory.xyz", "", xyzFrame, "energy:"},
};
const bool indexBenchesRegistered = [] {
    for (const KindFile& k : kindFiles) {
        for (bool oneThread : {false, true}) {
            const std::string name = std::string("BM_") + k.name + (oneThread ? "IndexOneThread" : "Index");
            benchmark::RegisterBenchmark(name.c_str(), [k, oneThread](benchmark::State& state) {
                indexBench(state, k.kind, generated(k.file, k.banner, k.step), k.header, oneThread);
            })->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
        }
    }
    return true;
}();

// Detection of an output of no kind reads all of it, for the four kinds and the later ones.
void BM_DetectionOfNoKind(benchmark::State& state) {
    const std::string path = generated("nokind.out", " A run of no known program\n", noKindText);
    compare(state, fileSize(path), [&] { benchmark::DoNotOptimize(detectFileType(path.c_str())); },
            [&] { return memmemScan(path, orcaHeader); });
    if (currentFileType != 0) state.SkipWithError("a kind was found");
}

// The same without the AVX2 scan, as on a processor that lacks it.
void BM_DetectionOfNoKindSse2(benchmark::State& state) {
    readLimits.wideMarkerScan = false;
    BM_DetectionOfNoKind(state);
    readLimits.wideMarkerScan = true;
}

}  // namespace

// The 2 s are counted in the times given to SetIterationTime, so a benchmark lasts longer than
// that by the clock: the reference scans and the writing of the file come on top.
BENCHMARK(BM_OrcaReader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NwchemReader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QchemReader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Psi4Reader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MolproReader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_XyzReader)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DetectionOfNoKind)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DetectionOfNoKindSse2)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
