// A run without a window: the actions and their options, the geometries
// written through one buffered standard output, the picture handed to zarvex-png.
#include "app/commandline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "app/printable.h"
#include "app/refusals.h"
#include "app/xyzout.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/input.h"
#include "input/readers.h"
#include "input/reading.h"
#include "input/scan.h"
#include "input/vibrations.h"

constexpr size_t outputBufferSize = size_t(1) << 20;  // bytes of standard output's buffer
constexpr long rowWindowSize = 8L << 20;              // bytes of a plain file read at once for --all
constexpr long framesPerBatch = 1024;               // geometries one thread formats at a time
constexpr unsigned maxFormatThreads = 8;
static char outputBuffer[outputBufferSize];

std::string usageLine(const char* invocation) {
    const std::string name = printableName(invocation ? invocation : "zarvex");
    return "Usage: " + name + " <inputfile> | " + name +
           " --xyz [--geometry K] | --all | --energies | --points | --measure A,B[,C[,D]] | --modes | --displace MODE[:A]"
           " | --png OUT.png [--size WxH] [--geometry K] [--labels] <inputfile>\n";
}

__attribute__((format(printf, 2, 3))) static int refuseArguments(char** argv, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::fputs("zarvex: ", stderr);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputs(usageLine(argv[0]).c_str(), stderr);
    return 2;
}

// A geometry number: a nonzero integer, negative counting from the last.
static bool readGeometryNumber(const char* text, long long* number) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value == 0 || text[0] == ' ' || text[0] == '+') return false;
    *number = value;
    return true;
}

// WxH: two whole numbers of pixels from 1 to maxPictureSide.
static bool validPictureSize(const char* text) {
    int width = 0, height = 0;
    const char* place = text;
    for (int* side : {&width, &height}) {
        if (*place < '0' || *place > '9') return false;
        long value = 0;
        while (*place >= '0' && *place <= '9') {
            value = value * 10 + (*place++ - '0');
            if (value > maxPictureSide) return false;
        }
        *side = static_cast<int>(value);
        if (side == &width && *place++ != 'x') return false;
    }
    return *place == '\0' && width >= 1 && height >= 1;
}

// A,B[,C[,D]]: two to four atom numbers from 1, comma-separated.
static bool readMeasuredAtoms(const char* text, CommandLine* line) {
    line->measuredCount = 0;
    const char* place = text;
    for (;;) {
        if (*place < '0' || *place > '9' || line->measuredCount == 4) return false;
        long value = 0;
        while (*place >= '0' && *place <= '9') {
            value = value * 10 + (*place++ - '0');
            if (value > INT_MAX) return false;
        }
        if (value < 1) return false;
        line->measured[line->measuredCount++] = static_cast<int>(value);
        if (*place == '\0') break;
        if (*place++ != ',') return false;
    }
    return line->measuredCount >= 2;
}

// MODE[:A]: a mode number from 1, and the move of the atom moving most, Å, above 0.
static bool readDisplacement(const char* text, CommandLine* line) {
    char* end = nullptr;
    errno = 0;
    const long mode = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || mode < 1 || text[0] < '0' || text[0] > '9') return false;
    line->displacedMode = mode;
    line->displacement = defaultDisplacement;
    if (*end == '\0') return true;
    if (*end != ':' || end[1] < '0' || end[1] > '9') return false;
    const char* amount = end + 1;
    const double value = std::strtod(amount, &end);
    if (*end != '\0' || !(value > 0.0) || !std::isfinite(value)) return false;
    line->displacement = value;
    return true;
}

static int setAction(char** argv, CommandLine* line, int action, const char* option) {
    if (line->action != actionNone && line->action != action)
        return refuseArguments(argv, "%s and %s: one action at a time\n", line->actionOption, option);
    if (line->action == action) return refuseArguments(argv, "%s given twice\n", option);
    line->action = action;
    line->actionOption = option;
    return 0;
}

int parseCommandLine(int argc, char** argv, CommandLine* line) {
    *line = CommandLine{};
    int i = 1;
    for (; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--") == 0) {
            ++i;
            break;
        }
        if (std::strncmp(argument, "--", 2) != 0) break;
        const bool takesValue = std::strcmp(argument, "--geometry") == 0 || std::strcmp(argument, "--png") == 0 ||
                                std::strcmp(argument, "--size") == 0 || std::strcmp(argument, "--measure") == 0 ||
                                std::strcmp(argument, "--displace") == 0;
        if (takesValue && i + 1 >= argc) return refuseArguments(argv, "%s wants a value\n", argument);
        int status = 0;
        if (std::strcmp(argument, "--xyz") == 0) {
            status = setAction(argv, line, actionXyz, argument);
        } else if (std::strcmp(argument, "--all") == 0) {
            status = setAction(argv, line, actionAll, argument);
        } else if (std::strcmp(argument, "--energies") == 0) {
            status = setAction(argv, line, actionEnergies, argument);
        } else if (std::strcmp(argument, "--points") == 0) {
            status = setAction(argv, line, actionPoints, argument);
        } else if (std::strcmp(argument, "--measure") == 0) {
            status = setAction(argv, line, actionMeasure, argument);
            if (status == 0 && !readMeasuredAtoms(argv[++i], line))
                return refuseArguments(argv, "--measure %s: not two to four atom numbers from 1, as 1,2 or 1,2,3,4\n",
                                       printableName(argv[i]).c_str());
        } else if (std::strcmp(argument, "--modes") == 0) {
            status = setAction(argv, line, actionModes, argument);
        } else if (std::strcmp(argument, "--displace") == 0) {
            status = setAction(argv, line, actionDisplace, argument);
            if (status == 0 && !readDisplacement(argv[++i], line))
                return refuseArguments(argv, "--displace %s: not MODE or MODE:A, a mode number from 1 and A in Angstrom\n",
                                       printableName(argv[i]).c_str());
        } else if (std::strcmp(argument, "--png") == 0) {
            status = setAction(argv, line, actionPng, argument);
            line->picture = argv[++i];
        } else if (std::strcmp(argument, "--geometry") == 0) {
            if (line->geometryGiven) return refuseArguments(argv, "--geometry given twice\n");
            line->geometryText = argv[++i];
            if (!readGeometryNumber(line->geometryText, &line->geometry))
                return refuseArguments(argv, "--geometry %s: not a geometry number (1 the first, -1 the last)\n",
                                       printableName(line->geometryText).c_str());
            line->geometryGiven = true;
        } else if (std::strcmp(argument, "--size") == 0) {
            if (line->size) return refuseArguments(argv, "--size given twice\n");
            line->size = argv[++i];
            if (!validPictureSize(line->size))
                return refuseArguments(argv, "--size %s: not WIDTHxHEIGHT in pixels from 1 to %d\n",
                                       printableName(line->size).c_str(), maxPictureSide);
        } else if (std::strcmp(argument, "--labels") == 0) {
            line->labels = true;
        } else {
            return refuseArguments(argv, "%s: unknown option\n", printableName(argument).c_str());
        }
        if (status != 0) return status;
    }
    // --geometry alone asks for that one geometry as --xyz writes it
    if (line->action == actionNone && line->geometryGiven) line->action = actionXyz;
    if (line->action == actionNone)
        return refuseArguments(argv, "no action: --xyz, --all, --energies, --points, --measure, --modes, --displace or --png\n");
    if (line->geometryGiven && line->action != actionXyz && line->action != actionPng)
        return refuseArguments(argv, "--geometry goes with --xyz or --png\n");
    if ((line->size || line->labels) && line->action != actionPng)
        return refuseArguments(argv, "%s goes with --png\n", line->size ? "--size" : "--labels");
    if (i >= argc) return refuseArguments(argv, "no input file\n");
    if (i + 1 < argc) return refuseArguments(argv, "%s: one input file only\n", printableName(argv[i + 1]).c_str());
    line->path = argv[i];
    return 0;
}

std::vector<std::string> pictureRendererArguments(const CommandLine& line) {
    std::vector<std::string> arguments;
    if (line.size) arguments.insert(arguments.end(), {"--size", line.size});
    if (line.geometryGiven) arguments.insert(arguments.end(), {"--geometry", line.geometryText});
    if (line.labels) arguments.push_back("--labels");
    arguments.push_back(line.picture);
    arguments.push_back(line.path);
    return arguments;
}

// The refusals of the window's start-up, in its words.
static int refuseUnknownKind() {
    std::fputs(incorrectFileTypeText, stderr);
    std::fputs(supportedTypesText(), stderr);
    return 1;
}
int refuseNoCoordinates(const char* path) {
    std::fputs(noCoordinatesText, stderr);
    std::fputs(unopenedFileReason(path).c_str(), stderr);
    return 1;
}

// Standard output as one buffered stream; the first failure is kept to be reported once.
struct Output {
    int error = 0;
};
static void writeOut(Output* output, const std::string& text) {
    if (output->error != 0 || text.empty()) return;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) output->error = errno != 0 ? errno : EIO;
}
static int finishOutput(Output* output) {
    if (output->error == 0 && std::fflush(stdout) != 0) output->error = errno != 0 ? errno : EIO;
    if (output->error == 0) return 0;
    std::fprintf(stderr, "zarvex: standard output: %s\n", std::strerror(output->error));
    return 1;
}
int finishStandardOutput() {
    Output output;
    if (std::ferror(stdout)) output.error = EIO;
    return finishOutput(&output);
}

static int writeLastGeometry(const char* path, Input* input) {
    // A regular file is searched from its end as the window's start-up searches
    // it; anything else is read to its end, a pipe whose writer pauses included.
    const bool regular = input->source.regular;
    Reading reading;
    const bool read = regular ? readInput(&input->source, input->fileType, &reading)
                              : readLastBlock(&input->source, input->fileType, &reading);
    if (!read || !reading.found || reading.atoms.empty())
        return refuseNoCoordinates(path);
    if (reading.droppedRows > 0) std::fprintf(stderr, "Only the first %zu atoms are written.\n", reading.atoms.size());
    std::string text;
    appendXyzFrame(&text, reading.atoms, readingComment(path, reading));
    Output output;
    writeOut(&output, text);
    return finishOutput(&output);
}

// The stretch of a plain file that the geometries' rows are taken from, in
// file order: one read brings the rows of many geometries.
struct RowWindow {
    int fd = -1;
    long long start = 0;  // file offset of bytes[0]
    std::string bytes;
};

// Listed geometry `number` into the reading: from the window where the file
// is plain and can be read again, else as the step keys load it.
static bool loadListed(const GeometryIndex& index, const char* path, long number, RowWindow* window,
                       Reading* reading) {
    const GeometryEntry& entry = index.geometries[static_cast<size_t>(number)];
    if (window->fd < 0) return loadGeometry(index, path, number, reading);
    const long long end = entry.rowsOffset + entry.rowBytes;
    if (entry.rowsOffset < window->start || end > window->start + static_cast<long long>(window->bytes.size())) {
        window->start = entry.rowsOffset;
        window->bytes.resize(static_cast<size_t>(std::max<long>(rowWindowSize, entry.rowBytes)));
        size_t got = 0;
        while (got < window->bytes.size()) {
            const ssize_t part = pread(window->fd, &window->bytes[got], window->bytes.size() - got,
                                       static_cast<off_t>(window->start + static_cast<long long>(got)));
            if (part < 0 && errno == EINTR) continue;
            if (part <= 0) break;
            got += static_cast<size_t>(part);
        }
        window->bytes.resize(got);
        if (end > window->start + static_cast<long long>(got)) return false;  // the file became shorter
    }
    std::vector<Atom> atoms = std::move(reading->atoms);  // its memory, for the next geometry
    *reading = Reading();
    reading->atoms = std::move(atoms);
    reading->fileType = index.fileType;
    setReadingRows(reading, index.fileType, entry.header, window->bytes.data() + (entry.rowsOffset - window->start),
                   entry.rowBytes, entry.rowCount, entry.complete);
    return reading->found;
}

// A run of consecutive geometries as XYZ text, formatted by one worker up to
// the first whose rows can't be read again.
struct Batch {
    long first = 0, last = -1;  // listed geometries, 0 the first
    std::string text;
    long failed = -1;           // the geometry that could not be read, else -1
    bool done = false;
};

// The batches between the workers and the one writer: workers take the next
// batch in file order while it has a free slot (at most `slots` ahead of the
// writer, so the text waiting stays bounded); the writer writes them in order.
struct FormatQueue {
    const GeometryIndex* index = nullptr;
    const char* path = nullptr;
    bool windowed = false;
    long first = 0, last = -1, batchCount = 0;
    std::vector<Batch> slots;   // batch b in slot b % slots.size()
    std::mutex lock;
    std::condition_variable changed;
    long taken = 0;             // batches handed to workers
    long written = 0;           // batches the writer is done with
    bool stopping = false;      // the writer gave up: no more batches
};

static void formatBatches(FormatQueue* queue) {
    // One window and one reading a worker, kept from batch to batch: their
    // memory is touched once, not for every batch.
    RowWindow window;
    if (queue->windowed) window.fd = open(queue->path, O_RDONLY | O_CLOEXEC);
    Reading reading;
    for (;;) {
        long b = 0;
        Batch* batch = nullptr;
        {
            std::unique_lock<std::mutex> hold(queue->lock);
            queue->changed.wait(hold, [&] {
                return queue->stopping || queue->taken >= queue->batchCount ||
                       queue->taken - queue->written < static_cast<long>(queue->slots.size());
            });
            if (queue->stopping || queue->taken >= queue->batchCount) break;
            b = queue->taken++;
            batch = &queue->slots[static_cast<size_t>(b) % queue->slots.size()];
        }
        batch->first = queue->first + b * framesPerBatch;
        batch->last = std::min(queue->last, batch->first + framesPerBatch - 1);
        batch->text.clear();
        batch->failed = -1;
        for (long number = batch->first; number <= batch->last; ++number) {
            if (!loadListed(*queue->index, queue->path, number, &window, &reading)) {
                batch->failed = number;
                break;
            }
            appendXyzFrame(&batch->text, reading.atoms, listedComment(*queue->index, queue->path, number));
        }
        {
            std::lock_guard<std::mutex> hold(queue->lock);
            batch->done = true;
        }
        queue->changed.notify_all();
    }
    if (window.fd >= 0) close(window.fd);
}

static int writeListed(const CommandLine& line, Input* input) {
    GeometryIndex index;
    if (!listWholeInput(input, &index) || index.geometries.empty())
        return refuseNoCoordinates(line.path);
    Output output;
    if (line.action == actionEnergies) {
        writeOut(&output, energiesTable(index));
        return finishOutput(&output);
    }
    const long long dropped = index.droppedGeometries;
    const long long count = static_cast<long long>(index.geometries.size()) + dropped;
    long first = 0, last = static_cast<long>(index.geometries.size()) - 1;
    if (line.action == actionXyz) {
        const long long wanted = line.geometry > 0 ? line.geometry - 1 : count + line.geometry;
        if (wanted < dropped || wanted >= count) {
            std::fprintf(stderr, "zarvex: %s: no geometry %lld of %lld\n", printableName(line.path).c_str(),
                         line.geometry, count);
            return 1;
        }
        first = last = static_cast<long>(wanted - dropped);
    } else if (dropped > 0) {
        std::fprintf(stderr, "zarvex: %s: the first %lld geometries were not kept\n", printableName(line.path).c_str(),
                     dropped);
    }
    // Rows of a plain file are formatted on several workers, a run of
    // geometries each, while this thread writes the runs in file order
    // through the one stream.
    FormatQueue queue;
    queue.index = &index;
    queue.path = line.path;
    queue.windowed = index.rereadable && !index.access;
    queue.first = first;
    queue.last = last;
    queue.batchCount = (last - first) / framesPerBatch + 1;
    const unsigned threads =
        queue.windowed ? std::max(1u, std::min(maxFormatThreads, std::thread::hardware_concurrency())) : 1;
    const long workerCount = std::min<long>(threads, queue.batchCount);
    queue.slots.resize(static_cast<size_t>(2 * workerCount));
    std::vector<std::thread> workers;
    for (long t = 0; t < workerCount; ++t) workers.emplace_back(formatBatches, &queue);
    long failed = -1;
    for (long b = 0; b < queue.batchCount && failed < 0; ++b) {
        Batch& batch = queue.slots[static_cast<size_t>(b) % queue.slots.size()];
        {
            std::unique_lock<std::mutex> hold(queue.lock);
            queue.changed.wait(hold, [&] { return batch.done; });
        }
        writeOut(&output, batch.text);
        failed = batch.failed;
        {
            std::lock_guard<std::mutex> hold(queue.lock);
            batch.done = false;
            queue.written = b + 1;
            if (failed >= 0) queue.stopping = true;
        }
        queue.changed.notify_all();
    }
    for (std::thread& worker : workers) worker.join();
    if (failed >= 0) {
        finishOutput(&output);
        std::fprintf(stderr, "zarvex: %s: geometry %lld can't be read again\n", printableName(line.path).c_str(),
                     dropped + failed + 1);
        return 1;
    }
    return finishOutput(&output);
}

// A scan's points, as the window's g key lists them.
static int writePoints(const char* path) {
    ScanPoints points;
    if (!listFileScanPoints(path, &points)) {
        std::fprintf(stderr, "zarvex: %s: no scan points\n", printableName(path).c_str());
        return 1;
    }
    writeScanPoints(stdout, points);
    Output output;
    if (std::ferror(stdout)) output.error = EIO;
    return finishOutput(&output);
}

// A number as the file printed it (the fewest decimals that give it back), or an empty field.
static std::string modeField(bool has, double value) {
    if (!has) return "";
    char text[fileEnergySize];
    formatFileEnergy(value, text);
    return text;
}

// The last frequency section's vibrations as a table, or the geometry they
// belong to moved both ways along one of them: the way out of a saddle point.
static int writeVibrations(const CommandLine& line, int fileType) {
    VibrationSection section;
    int leftOut = 0;
    if (!readLastVibrations(line.path, fileType, &section, &leftOut) || section.modes.empty()) {
        if (leftOut > 0) std::fputs(vibrationsMisfitMessage(printableName(line.path)).c_str(), stderr);
        std::fprintf(stderr, "zarvex: %s: no vibrations\n", printableName(line.path).c_str());
        return 1;
    }
    const long count = static_cast<long>(section.modes.size());
    Output output;
    if (line.action == actionModes) {
        std::string text = "mode\tcm-1\tIR/km mol-1\tRaman/A^4 amu-1\n";
        for (long k = 0; k < count; ++k) {
            const Vibration& mode = section.modes[static_cast<size_t>(k)];
            text += std::to_string(k + 1) + "\t" + modeField(true, mode.frequency) + "\t" +
                    modeField(mode.hasIntensity, mode.intensity) + "\t" + modeField(mode.hasActivity, mode.activity) + "\n";
        }
        writeOut(&output, text);
        return finishOutput(&output);
    }
    if (line.displacedMode > count) {
        std::fprintf(stderr, "zarvex: %s: no mode %ld of %ld\n", printableName(line.path).c_str(), line.displacedMode,
                     count);
        return 1;
    }
    const Vibration& mode = section.modes[static_cast<size_t>(line.displacedMode - 1)];
    double most = 0.0;  // the longest displacement of one atom
    for (size_t i = 0; i + 2 < mode.displacement.size(); i += 3) {
        const double* d = &mode.displacement[i];
        most = std::max(most, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    }
    if (!(most > 0.0) || mode.displacement.size() != 3 * section.geometry.size()) {
        std::fprintf(stderr, "zarvex: %s: mode %ld moves no atom\n", printableName(line.path).c_str(), line.displacedMode);
        return 1;
    }
    std::string text;
    for (const double sign : {1.0, -1.0}) {
        std::vector<Atom> atoms = section.geometry;
        const double scale = sign * line.displacement / most;
        for (size_t i = 0; i < atoms.size(); ++i) {
            atoms[i].x += scale * mode.displacement[3 * i];
            atoms[i].y += scale * mode.displacement[3 * i + 1];
            atoms[i].z += scale * mode.displacement[3 * i + 2];
        }
        char frequency[40];
        if (mode.frequency < 0)
            std::snprintf(frequency, sizeof frequency, "%.2fi", -mode.frequency);
        else
            std::snprintf(frequency, sizeof frequency, "%.2f", mode.frequency);
        char comment[160];
        std::snprintf(comment, sizeof comment, ", mode %ld of %ld (%s cm-1) displaced by %+.4f Angstrom",
                      line.displacedMode, count, frequency, sign * line.displacement);
        appendXyzFrame(&text, atoms, printableName(line.path) + comment);
    }
    writeOut(&output, text);
    return finishOutput(&output);
}

std::string companionPath(const char* name) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return name;
    self[length] = '\0';
    std::string folder(self);
    folder.erase(folder.rfind('/') + 1);
    const std::string beside = folder + name;
    if (access(beside.c_str(), X_OK) == 0) return beside;
    const std::string libexec = folder + "../libexec/zarvex/" + name;
    if (access(libexec.c_str(), X_OK) == 0) return libexec;
    return beside;
}

std::string rendererPath() { return companionPath(rendererName); }

int runWindowProgram(char** argv) {
    const std::string program = companionPath(windowProgramName);
    std::fflush(nullptr);
    execv(program.c_str(), argv);
    std::fprintf(stderr, "zarvex: can't run %s: %s\n", printableName(program.c_str()).c_str(), std::strerror(errno));
    return 1;
}

static int runPictureRenderer(const CommandLine& line) {
    const std::string program = rendererPath();
    const std::vector<std::string> arguments = pictureRendererArguments(line);
    std::vector<char*> vector;
    vector.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "zarvex: can't run %s: %s\n", printableName(program.c_str()).c_str(), std::strerror(errno));
        return 1;
    }
    if (child == 0) {
        execv(program.c_str(), vector.data());
        std::fprintf(stderr, "zarvex: can't run %s: %s\n", printableName(program.c_str()).c_str(), std::strerror(errno));
        _exit(1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return 1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    std::fprintf(stderr, "zarvex: %s ended by signal %d\n", rendererName, WTERMSIG(status));
    return 1;
}

int runCommandLine(int argc, char** argv, MeasureRunner measure) {
    if (argc < 2 || !argv[1] || std::strncmp(argv[1], "--", 2) != 0) return -1;
    if (std::strcmp(argv[1], "--from-desktop") == 0) return -1;
    CommandLine line;
    const int parsed = parseCommandLine(argc, argv, &line);
    if (parsed != 0) return parsed;
    if (line.action == actionMeasure && !measure) return -1;
    if (line.action == actionPng) return runPictureRenderer(line);
    std::setvbuf(stdout, outputBuffer, _IOFBF, outputBufferSize);
    // Opened once: detection and the reading go through that one open.
    Input input;
    const int fileType = openInput(line.path, &input);
    if (fileType == fileTypeNone) return refuseUnknownKind();
    int status;
    if (line.action == actionXyz && !line.geometryGiven) {
        status = writeLastGeometry(line.path, &input);
    } else if (line.action == actionPoints) {
        status = writePoints(line.path);
    } else if (line.action == actionMeasure) {
        status = measure(line, &input);
    } else if (line.action == actionModes || line.action == actionDisplace) {
        status = writeVibrations(line, fileType);
    } else {
        status = writeListed(line, &input);
    }
    closeInput(&input);
    return status;
}
