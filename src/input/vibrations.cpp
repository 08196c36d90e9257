// Finding the frequency sections of a file and the geometry each belongs to,
// and handing each to its program's section reader.
#include "input/vibrations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "input/fileread.h"
#include "input/filetype.h"
#include "input/inflate.h"
#include "input/markers.h"
#include "input/modetext.h"
#include "input/symbols.h"

namespace {

// How a geometry block's rows read: the word naming the element (its atomic
// number, its nuclear charge or its symbol), the word of x, and the count.
enum ElementWord { byNumber, byCharge, bySymbol };
struct GeometryHeading {
    const char* text;
    double unit;  // Å per unit of the rows
};
struct ModesKind {
    int fileType;
    const char* sectionHeading;        // searched backwards from the end
    GeometryHeading geometries[2];     // the nearest before the section is the modes' geometry
    const char* sectionEnds[2];        // what follows the section
    bool firstGeometry;                // the job's first block, not the nearest (finite differences)
    const char* jobStart;              // where such a job starts; its first block follows
    const char* inputOnly[2];          // near the file's start: its job prints its input block and no other
    int rowWords, elementColumn, xColumn;
    ElementWord element;
    SectionReader read;
};

// One row a program: the heading searched for, the geometry headings with
// the unit of their rows, what follows the section, whether the modes belong
// to the first block of their job (and what starts that job), what says that
// the file's first block is its only one, the words of a geometry row, and
// the section reader, which the kind's file under kinds/ holds.
const ModesKind modesKinds[] = {
//   kind              section heading
//                     geometry headings, unit
//                     what follows the section                                       first  job start  input only                              words elem x  element   reader
    {fileTypeGaussian, "Harmonic frequencies (cm**-1)",
                       {{"Standard orientation:", 1.0}, {"Input orientation:", 1.0}},
                       {"- Thermochemistry -", nullptr},                               false, nullptr,    {nullptr, nullptr},                     6, 1, 3, byNumber, readGaussianModes},
    {fileTypeGamess,   "NORMAL COORDINATE ANALYSIS IN THE HARMONIC APPROXIMATION",
                       {{"COORDINATES (BOHR)", bohrInAngstrom}, {"COORDINATES OF ALL ATOMS ARE (ANGS)", 1.0}},
                       {"END OF NORMAL COORDINATE ANALYSIS", "THERMOCHEMISTRY AT T="}, false, nullptr,    {"RUNTYP=HESSIAN", "RUNTYP=RAMAN"},     5, 1, 2, byCharge, readGamessModes},
    {fileTypeOrca,     "VIBRATIONAL FREQUENCIES",
                       {{"CARTESIAN COORDINATES (ANGSTROEM)", 1.0}, {nullptr, 0.0}},
                       {"THERMOCHEMISTRY AT", nullptr},                                false, nullptr,    {nullptr, nullptr},                     4, 0, 1, bySymbol, readOrcaModes},
    {fileTypeNwchem,   "(Projected Frequencies expressed in cm-1)",
                       {{"Output coordinates in angstroms", 1.0}, {nullptr, 0.0}},
                       {"Task  times", nullptr},                                       false, nullptr,    {nullptr, nullptr},                     6, 2, 3, byCharge, readNwchemModes},
    {fileTypeQchem,    "VIBRATIONAL ANALYSIS",
                       {{"Standard Nuclear Orientation (Angstroms)", 1.0}, {nullptr, 0.0}},
                       {"STANDARD THERMODYNAMIC QUANTITIES", nullptr},                 false, nullptr,    {nullptr, nullptr},                     5, 1, 2, bySymbol, readQchemModes},
    {fileTypePsi4,     "==> Harmonic Vibrational Analysis <==",
                       {{"Geometry (in Bohr)", bohrInAngstrom}, {"Geometry (in Angstrom)", 1.0}},
                       {"==> Thermochemistry Components", nullptr},                    true,  "FINDIF",   {nullptr, nullptr},                     5, 0, 1, bySymbol, readPsi4Modes},
    {fileTypeMolpro,   " FREQUENCIES * CALCULATION OF NORMAL MODES",
                       {{" ATOMIC COORDINATES", bohrInAngstrom}, {nullptr, 0.0}},
                       {"Frequencies dumped", nullptr},                                false, nullptr,    {nullptr, nullptr},                     6, 2, 3, byCharge, readMolproModes},
};

constexpr long scanSpan = 1L << 20;          // bytes searched at a time, at most
constexpr long firstScanSpan = 1L << 16;     // the first search's stretch, doubled at each step
constexpr long geometryFirstSpan = 1L << 14;  // bytes of a geometry block read first; grown fourfold while its rows go on
constexpr int mostNeedles = 5;
constexpr long long windowMost = 16LL << 20;  // bytes of the last stretches kept for the next reading near them
// Bytes searched back from a section for its geometry before the file's
// start is looked at, and for its job's start: a finite-difference job's
// start lies a whole job's output back, so most of the 2 MiB a section may
// read beyond itself and its geometry, the rest left for the file's start
// (of which startReach bytes are looked at) and the geometry's first stretch.
constexpr long long geometryReach = 1LL << 20;
constexpr long long jobReach = 7LL << 18;
constexpr long long startReach = 1LL << 18;

const ModesKind* modesKindOf(int fileType) {
    for (const ModesKind& kind : modesKinds) {
        if (kind.fileType == fileType) return &kind;
    }
    return nullptr;
}

// The file's bytes: read at offsets from a plain file, or held whole (a gzip file inflated, a test's text).
struct Bytes {
    int descriptor = -1;
    const char* memory = nullptr;
    long long size = 0;
    // The stretch a search read last: the next search or reading near it
    // takes what it can from here, so no byte of the file is read twice.
    std::string window;
    long long windowStart = 0;
    std::string spare;  // the window before last, its buffer kept for the next
};

long bytesAt(const Bytes& bytes, long long offset, char* into, long count) {
    if (offset < 0 || offset >= bytes.size) return 0;
    if (count > bytes.size - offset) count = static_cast<long>(bytes.size - offset);
    if (bytes.memory) {
        std::memcpy(into, bytes.memory + offset, count);
        return count;
    }
    return readFileAt(bytes.descriptor, offset, into, count);
}

// The bytes of [from, to) into `text` (its buffer reused), fewer at the file's end.
void bytesInto(Bytes& bytes, long long from, long long to, std::string* text) {
    text->clear();
    to = std::min(to, bytes.size);
    if (to <= from) return;
    text->resize(static_cast<size_t>(to - from));
    char* into = &(*text)[0];
    const long long windowEnd = bytes.windowStart + static_cast<long long>(bytes.window.size());
    const long long shareFrom = std::max(from, bytes.windowStart), shareTo = std::min(to, windowEnd);
    if (bytes.memory || shareFrom >= shareTo) {
        text->resize(bytesAt(bytes, from, into, static_cast<long>(to - from)));
        return;
    }
    long got = shareFrom > from ? bytesAt(bytes, from, into, static_cast<long>(shareFrom - from)) : 0;
    if (got != shareFrom - from) {
        text->resize(got);
        return;
    }
    std::memcpy(into + (shareFrom - from), bytes.window.data() + (shareFrom - bytes.windowStart), shareTo - shareFrom);
    got = shareTo < to ? bytesAt(bytes, shareTo, into + (shareTo - from), static_cast<long>(to - shareTo)) : 0;
    text->resize(static_cast<size_t>(shareTo - from + got));
}

std::string bytesBetween(Bytes& bytes, long long from, long long to) {
    std::string text;
    bytesInto(bytes, from, to, &text);
    return text;
}

// A stretch of the file's bytes, where they are held.
struct Stretch {
    const char* data;
    long size;
};

// The bytes of [from, to) (fewer at the file's end), kept as the window for
// the next reading near them; valid until the next keeping. Text held in
// memory is not copied. A forward search goes on from its last stretch: the
// window grows with it (to a bound), so that the section it crossed is read once.
Stretch keepBytes(Bytes& bytes, long long from, long long to) {
    to = std::min(to, bytes.size);
    if (to <= from) return {nullptr, 0};
    if (bytes.memory) return {bytes.memory + from, static_cast<long>(to - from)};
    const long long windowEnd = bytes.windowStart + static_cast<long long>(bytes.window.size());
    const bool inWindow = !bytes.window.empty() && from >= bytes.windowStart && from <= windowEnd;
    if (inWindow && to > windowEnd) {
        // Past the bound the window starts again where the stretch does,
        // in the same buffer: a scan of a whole file allocates it once.
        if (bytes.window.size() + static_cast<size_t>(to - windowEnd) > static_cast<size_t>(windowMost)) {
            bytes.window.erase(0, static_cast<size_t>(from - bytes.windowStart));
            bytes.windowStart = from;
        }
        const size_t had = bytes.window.size();
        const size_t want = had + static_cast<size_t>(to - windowEnd);
        if (want > bytes.window.capacity()) bytes.window.reserve(std::max<size_t>(want, std::min<size_t>(2 * want, windowMost)));
        bytes.window.resize(want);
        const long got = bytesAt(bytes, windowEnd, &bytes.window[had], static_cast<long>(to - windowEnd));
        bytes.window.resize(had + static_cast<size_t>(std::max(0L, got)));
    } else if (!inWindow) {
        bytesInto(bytes, from, to, &bytes.spare);
        bytes.window.swap(bytes.spare);
        bytes.windowStart = from;
    }
    const long long kept = std::min(to, bytes.windowStart + static_cast<long long>(bytes.window.size()));
    return {bytes.window.data() + (from - bytes.windowStart), static_cast<long>(std::max(0LL, kept - from))};
}

// The start of the line holding `offset`.
long long lineStartOf(Bytes& bytes, long long offset) {
    char buffer[4096];
    while (offset > 0) {
        const long long from = offset > static_cast<long long>(sizeof buffer) ? offset - sizeof buffer : 0;
        const std::string piece = bytesBetween(bytes, from, offset);
        const long got = static_cast<long>(piece.size());
        if (got <= 0) return offset;
        for (long i = got - 1; i >= 0; --i) {
            if (piece[i] == '\n') return from + i + 1;
        }
        offset = from;
    }
    return 0;
}

long long lineEndOf(Bytes& bytes, long long offset) {
    char buffer[4096];
    while (offset < bytes.size) {
        const std::string piece = bytesBetween(bytes, offset, offset + static_cast<long long>(sizeof buffer));
        const long got = static_cast<long>(piece.size());
        if (got <= 0) break;
        const char* newline = static_cast<const char*>(std::memchr(piece.data(), '\n', got));
        if (newline) return offset + (newline - piece.data()) + 1;
        offset += got;
    }
    return bytes.size;
}

struct Needles {
    const char* texts[mostNeedles];
    int count = 0;
    int longest = 0;
    void add(const char* text) {
        if (!text || count == mostNeedles) return;
        texts[count++] = text;
        longest = std::max(longest, static_cast<int>(std::strlen(text)));
    }
};

// The first place in [from, to) where one of the needles starts; -1 when none. `which` names it.
long long findForwards(Bytes& bytes, long long from, long long to, const Needles& needles, int* which) {
    Stretch chunk;
    long long span = firstScanSpan;
    while (from < to) {
        const long long stop = std::min(to, from + span + needles.longest);
        span = std::min<long long>(span * 2, scanSpan);
        chunk = keepBytes(bytes, from, stop);
        if (chunk.size == 0) return -1;
        long best = -1;
        for (int n = 0; n < needles.count; ++n) {
            const void* hit = memmem(chunk.data, chunk.size, needles.texts[n], std::strlen(needles.texts[n]));
            if (!hit) continue;
            const long at = static_cast<const char*>(hit) - chunk.data;
            if (best < 0 || at < best) {
                best = at;
                *which = n;
            }
        }
        if (best >= 0) return from + best;
        if (stop >= to) return -1;
        from = stop - needles.longest;
    }
    return -1;
}

// The last place in [from, to) where one of the needles starts; -1 when none.
long long findBackwards(Bytes& bytes, long long from, long long to, const Needles& needles, int* which) {
    Stretch chunk;
    long long span = firstScanSpan;
    while (to > from) {
        const long long start = std::max(from, to - span);
        span = std::min<long long>(span * 2, scanSpan);
        chunk = keepBytes(bytes, start, to);
        long best = -1;
        for (int n = 0; n < needles.count; ++n) {
            const size_t length = std::strlen(needles.texts[n]);
            const char* at = chunk.data;
            const char* end = chunk.data + chunk.size;
            while (const void* hit = memmem(at, end - at, needles.texts[n], length)) {
                const long place = static_cast<const char*>(hit) - chunk.data;
                if (place > best) {
                    best = place;
                    *which = n;
                }
                at = static_cast<const char*>(hit) + 1;
            }
        }
        if (best >= 0) return start + best;
        if (start <= from) return -1;
        to = start + needles.longest - 1;
        if (to >= start + chunk.size) to = start;  // a span shorter than a needle
    }
    return -1;
}

// The geometry block's rows, converted to Å; the offset of its first row in
// the text, or -1 where no row follows its heading.
long readGeometryRows(const ModesKind& kind, double unit, const char* text, long size, std::vector<Atom>* atoms,
                      bool* reachedEnd) {
    TextLines lines = {text, text + size};
    Line line;
    nextLine(&lines, &line);  // the heading
    long first = -1;
    atoms->clear();
    *reachedEnd = false;
    for (int skipped = 0;;) {
        const char* lineStart = lines.at;
        if (!nextLine(&lines, &line)) {
            *reachedEnd = true;
            break;
        }
        Word words[maxWords];
        const int count = splitWords(line, words, maxWords);
        double x, y, z, charge;
        int element = -1;
        bool fits = count == kind.rowWords && wordNumber(words[kind.xColumn], &x) &&
                    wordNumber(words[kind.xColumn + 1], &y) && wordNumber(words[kind.xColumn + 2], &z);
        if (fits) {
            const Word name = words[kind.elementColumn];
            if (kind.element == bySymbol) {
                element = elementOfWord(name.begin, name.length);
                if (element < 0) element = elementOfLabel(name.begin, name.length);
            } else if (wordNumber(name, &charge) && charge >= 0.0 && charge < 200.0) {
                element = static_cast<int>(std::lround(charge));
            }
            fits = element >= 0 && std::fabs(x) < 1.0e6 && std::fabs(y) < 1.0e6 && std::fabs(z) < 1.0e6;
        }
        if (!fits) {
            if (first >= 0 || ++skipped > 8) break;
            continue;
        }
        if (first < 0) first = lineStart - text;
        atoms->push_back({element, x * unit, y * unit, z * unit});
    }
    return first;
}

// Reads one section: its geometry from the heading at `geometryAt`, its
// modes from the heading line at `sectionStart` to `sectionEnd`. False with
// `misfit` set where the rows do not fit; false alone where nothing is there.
bool readSection(Bytes& bytes, const ModesKind& kind, long long geometryAt, int geometryHeading,
                 long long sectionStart, long long sectionEnd, VibrationSection* section, bool* misfit) {
    *misfit = false;
    section->modes.clear();
    section->geometry.clear();
    const long long geometryStart = lineStartOf(bytes, geometryAt);
    const long long geometryMost = (kind.firstGeometry || geometryStart > sectionStart ? bytes.size : sectionStart) - geometryStart;
    long long span = std::min<long long>(geometryFirstSpan, geometryMost);
    long first;
    std::string rows;
    for (;;) {
        // Each stretch goes on from the last, so no byte of the block is read twice.
        rows += bytesBetween(bytes, geometryStart + static_cast<long long>(rows.size()), geometryStart + span);
        bool reachedEnd;
        first = readGeometryRows(kind, kind.geometries[geometryHeading].unit, rows.data(), static_cast<long>(rows.size()),
                                 &section->geometry, &reachedEnd);
        if (!reachedEnd || span >= geometryMost) break;
        span = std::min(span * 4, geometryMost);
    }
    if (first < 0 || section->geometry.empty()) return false;
    section->geometryOffset = geometryStart + first;
    section->sectionOffset = sectionStart;
    // Text held in memory is read where it is, a file's through one copy.
    std::string copy;
    const char* text = nullptr;
    long size = 0;
    if (bytes.memory) {
        text = bytes.memory + sectionStart;
        size = static_cast<long>(std::min(sectionEnd, bytes.size) - sectionStart);
    } else {
        copy = bytesBetween(bytes, sectionStart, sectionEnd);
        text = copy.data();
        size = static_cast<long>(copy.size());
    }
    if (!kind.read(text, std::max(0L, size), section)) {
        section->modes.clear();
        *misfit = true;
        return false;
    }
    return !section->modes.empty();
}

// Where the section whose heading is at `heading` ends: what follows it, a geometry, or the end.
long long sectionEndAfter(Bytes& bytes, const ModesKind& kind, long long heading) {
    Needles ends;
    for (const char* end : kind.sectionEnds) ends.add(end);
    for (const GeometryHeading& geometry : kind.geometries) ends.add(geometry.text);
    const long long from = lineEndOf(bytes, heading);
    int which;
    const long long found = findForwards(bytes, from, bytes.size, ends, &which);
    return found < 0 ? bytes.size : lineStartOf(bytes, found);
}

Needles geometryNeedles(const ModesKind& kind) {
    Needles needles;
    for (const GeometryHeading& geometry : kind.geometries) needles.add(geometry.text);
    return needles;
}

// Every section in file order: a section's heading printed again before the
// next geometry (Gaussian's second table) belongs to the section before it.
void readEverySection(Bytes& bytes, const ModesKind& kind, std::vector<VibrationSection>* sections, int* leftOut) {
    Needles needles = geometryNeedles(kind);
    const int sectionNeedle = needles.count;
    needles.add(kind.sectionHeading);
    const int jobNeedle = kind.jobStart ? needles.count : -1;
    needles.add(kind.jobStart);
    long long geometryAt = -1, firstGeometryAt = -1;
    int geometryHeading = 0, firstGeometryHeading = 0;
    bool sectionSinceGeometry = false;
    long long at = 0;
    int which;
    while (at < bytes.size) {
        const long long found = findForwards(bytes, at, bytes.size, needles, &which);
        if (found < 0) break;
        at = found + 1;
        if (which == jobNeedle) {
            firstGeometryAt = -1;
            continue;
        }
        if (which != sectionNeedle) {
            geometryAt = found;
            geometryHeading = which;
            if (firstGeometryAt < 0) {
                firstGeometryAt = found;
                firstGeometryHeading = which;
            }
            sectionSinceGeometry = false;
            continue;
        }
        if (sectionSinceGeometry) continue;
        sectionSinceGeometry = true;
        const long long useAt = kind.firstGeometry ? firstGeometryAt : geometryAt;
        const int useHeading = kind.firstGeometry ? firstGeometryHeading : geometryHeading;
        firstGeometryAt = -1;
        if (useAt < 0) continue;
        const long long end = sectionEndAfter(bytes, kind, found);
        VibrationSection section;
        bool misfit;
        if (readSection(bytes, kind, useAt, useHeading, lineStartOf(bytes, found), end, &section, &misfit)) {
            sections->push_back(std::move(section));
        } else if (misfit && leftOut) {
            ++*leftOut;
        }
        at = std::max(at, end);
    }
}

// The first geometry heading in [from, to); -1 where none.
long long firstGeometryIn(Bytes& bytes, const ModesKind& kind, long long from, long long to, int* geometryHeading) {
    return findForwards(bytes, from, to, geometryNeedles(kind), geometryHeading);
}

// Where one of the texts first starts in the file's start (its first
// startReach bytes, and before `to`); -1 where none does.
long long markInStart(Bytes& bytes, const char* const* texts, int count, long long to) {
    Needles marks;
    for (int i = 0; i < count; ++i) marks.add(texts[i]);
    if (marks.count == 0) return -1;
    int which;
    return findForwards(bytes, 0, std::min(to, startReach), marks, &which);
}

// The geometry of a finite-difference job's modes: the first block after the
// job's last start before the section, else the file's first. The start is
// looked for near the section, then in the file's start (a file of one job),
// and only then through everything before the section.
long long jobFirstGeometry(Bytes& bytes, const ModesKind& kind, long long heading, int* geometryHeading) {
    long long jobAt = -1;
    if (kind.jobStart) {
        Needles job;
        job.add(kind.jobStart);
        int which;
        const long long near = std::max(0LL, heading - jobReach);
        jobAt = findBackwards(bytes, near, heading, job, &which);
        if (jobAt < 0 && near > 0) jobAt = markInStart(bytes, &kind.jobStart, 1, near);
        if (jobAt < 0 && near > 0) jobAt = findBackwards(bytes, 0, near + job.longest - 1, job, &which);
    }
    return firstGeometryIn(bytes, kind, std::max(0LL, jobAt), heading, geometryHeading);
}

// The nearest geometry before the run of section headings that ends at
// `*heading` (a run with no geometry between is one section printed again:
// `*heading` is moved to the first of the run). Near the section first; a
// file whose start says it prints its input block and no other has the
// modes' geometry there; else everything before the section is searched.
long long nearestGeometry(Bytes& bytes, const ModesKind& kind, long long* heading, int* geometryHeading) {
    Needles around = geometryNeedles(kind);
    const int sectionNeedle = around.count;
    around.add(kind.sectionHeading);
    long long near = std::max(0LL, *heading - geometryReach), to = *heading;
    bool farther = false;
    for (;;) {
        int which;
        const long long found = findBackwards(bytes, near, to, around, &which);
        if (found >= 0 && which == sectionNeedle) {
            *heading = to = found;
            if (!farther) near = std::max(0LL, found - geometryReach);
            continue;
        }
        if (found >= 0) {
            *geometryHeading = which;
            return found;
        }
        if (near == 0) return -1;
        if (markInStart(bytes, kind.inputOnly, 2, near) >= 0) return firstGeometryIn(bytes, kind, 0, *heading, geometryHeading);
        // What lies before is searched from where the near search stopped.
        to = near + around.longest - 1;
        near = 0;
        farther = true;
    }
}

// The last section, from the end: its heading backwards, the geometry it
// belongs to, then forwards to its end.
bool readLastSection(Bytes& bytes, const ModesKind& kind, VibrationSection* section, int* leftOut) {
    Needles headings;
    headings.add(kind.sectionHeading);
    int which;
    long long before = bytes.size;
    for (;;) {
        long long heading = findBackwards(bytes, 0, before, headings, &which);
        if (heading < 0) return false;
        const long long lastHeading = heading;
        int geometryHeading = 0;
        const long long geometryAt = kind.firstGeometry ? jobFirstGeometry(bytes, kind, heading, &geometryHeading)
                                                        : nearestGeometry(bytes, kind, &heading, &geometryHeading);
        if (geometryAt < 0) return false;
        bool misfit;
        if (readSection(bytes, kind, geometryAt, geometryHeading, lineStartOf(bytes, heading),
                        sectionEndAfter(bytes, kind, lastHeading), section, &misfit))
            return true;
        if (misfit && leftOut) ++*leftOut;
        before = kind.firstGeometry ? heading : geometryAt;
    }
}

// The file's bytes: a plain file read where they are needed, a gzip file
// inflated whole, since it cannot be read from its end.
bool openBytes(const char* path, Bytes* bytes, std::string* inflated) {
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return false;
    }
    // Read, not pread: the inflater goes on from where the descriptor stands, after the bytes handed to it.
    char magic[2] = {0, 0};
    const long got = read(descriptor, magic, 2);
    if (got == 2 && static_cast<unsigned char>(magic[0]) == 0x1f && static_cast<unsigned char>(magic[1]) == 0x8b) {
        GzipInflater* inflater = openInflate(descriptor, magic, 2);
        if (!inflater) {
            close(descriptor);
            return false;
        }
        bool finished = false;
        while (!finished) {
            const size_t had = inflated->size();
            inflated->resize(had + scanSpan);
            const long made = inflateInto(inflater, &(*inflated)[had], scanSpan, scanSpan, &finished);
            inflated->resize(had + std::max(0L, made));
        }
        closeInflate(inflater);
        close(descriptor);
        bytes->memory = inflated->data();
        bytes->size = static_cast<long long>(inflated->size());
        return true;
    }
    bytes->descriptor = descriptor;
    bytes->size = status.st_size;
    return true;
}

void closeBytes(Bytes* bytes) {
    if (bytes->descriptor >= 0) close(bytes->descriptor);
    bytes->descriptor = -1;
}

}  // namespace

bool readLastVibrations(const char* path, int fileType, VibrationSection* section, int* leftOut) {
    const ModesKind* kind = modesKindOf(fileType);
    if (!kind) return false;
    Bytes bytes;
    std::string inflated;
    if (!openBytes(path, &bytes, &inflated)) return false;
    bool found;
    if (bytes.memory) {
        std::vector<VibrationSection> sections;
        readEverySection(bytes, *kind, &sections, leftOut);
        found = !sections.empty();
        if (found) *section = std::move(sections.back());
    } else {
        found = readLastSection(bytes, *kind, section, leftOut);
    }
    closeBytes(&bytes);
    return found;
}

bool readAllVibrations(const char* path, int fileType, std::vector<VibrationSection>* sections, int* leftOut) {
    sections->clear();
    const ModesKind* kind = modesKindOf(fileType);
    if (!kind) return false;
    Bytes bytes;
    std::string inflated;
    if (!openBytes(path, &bytes, &inflated)) return false;
    readEverySection(bytes, *kind, sections, leftOut);
    closeBytes(&bytes);
    return !sections->empty();
}

bool readVibrationsInText(int fileType, const char* text, long size, std::vector<VibrationSection>* sections,
                          int* leftOut) {
    sections->clear();
    const ModesKind* kind = modesKindOf(fileType);
    if (!kind) return false;
    Bytes bytes;
    bytes.memory = text;
    bytes.size = size;
    readEverySection(bytes, *kind, sections, leftOut);
    return !sections->empty();
}

bool readLastVibrationsInText(int fileType, const char* text, long size, VibrationSection* section, int* leftOut) {
    const ModesKind* kind = modesKindOf(fileType);
    if (!kind) return false;
    Bytes bytes;
    bytes.memory = text;
    bytes.size = size;
    return readLastSection(bytes, *kind, section, leftOut);
}

bool readsVibrations(int fileType) { return modesKindOf(fileType) != nullptr; }

std::string vibrationsMisfitMessage(const std::string& name) {
    return "zarvex: " + name + ": the normal modes do not fit their geometry\n";
}
