// A pipe read on while its writer writes: the one reading of it runs on a
// thread of its own with the index's record; once start-up has taken the
// geometries so far, each new one is kept until the window takes it.
#include "input/pipefeed.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "input/blocks.h"
#include "input/energies.h"
#include "input/list.h"
#include "input/readers.h"
#include "input/source.h"


namespace {

using Clock = std::chrono::steady_clock;

// One pipe's reading. The thread alone reads the source; everything else
// is shared with the window's thread under `lock`.
struct PipeFeed {
    std::thread worker;
    std::mutex lock;
    std::condition_variable changed;  // a block came, a wait began or the pipe ended
    PieceSource source;
    int fileType = 0;
    BlockRules rules;
    // The record of the one reading, every block in it: the list is always
    // the one it gives for the text so far, as reading the whole pipe lists it.
    bool listing = true;  // up to start-up's take
    GeometryList scan;
    bool haveComplete = false;  // a complete block with rows came
    Clock::time_point firstComplete;  // when the first one came
    bool ended = false;         // the writer ended the pipe, or a read failed
    bool abandoned = false;     // a new input came first: the thread lets the pipe go at its end
    std::string path;           // Reload's: the pipe the thread opens itself
    // What the window took of the list: its group, its newest geometry's
    // serial and energy, and how many of the group's geometries.
    bool newsWaiting = false;  // the record changed since the last take
    int takenGroup = -1;
    long long takenSerial = -1;
    long long takenCount = 0;
    EntryEnergy takenEnergy;
};

// The one pipe read on, or none. Never freed while its thread may run: an
// Esc ends the process with the thread still waiting for the writer.
PipeFeed* feed = nullptr;
bool readToItsEnd = false;  // the input's pipe ended by its writer, all of it taken

EntryEnergy energyOf(const GeometryEntry& entry) {
    EntryEnergy energy;
    energy.hasEnergy = entry.hasEnergy;
    energy.energy = entry.energy;
    return energy;
}

bool sameEnergy(const EntryEnergy& a, const EntryEnergy& b) {
    return a.hasEnergy == b.hasEnergy && (!a.hasEnergy || a.energy == b.energy);
}

// What the record lists now that the window has not taken: the list's new
// geometries, or the whole list of another group; false when nothing changed.
bool newsOf(PipeFeed* f, PipeNews* news) {
    const GeometryList& scan = f->scan;
    const int group = scan.shownGroup;
    if (group < 0) return false;
    const GeometryList::Group& g = scan.groups[static_cast<size_t>(group)];
    if (group != f->takenGroup) {
        // The text's last complete block is of other geometries now: they replace the list.
        news->regrouped = true;
        if (scan.titled) news->title = scan.titles[static_cast<size_t>(group)];
        listedSince(scan, group, -1, &news->added);
        news->skipped = g.dropped;
    } else {
        GeometryEntry last;
        if (listedEntry(scan, f->takenSerial, &last) && !sameEnergy(energyOf(last), f->takenEnergy)) {
            news->lastSettled = true;
            news->lastEnergy = energyOf(last);
        }
        listedSince(scan, group, f->takenSerial, &news->added);
        news->skipped = g.total - f->takenCount - static_cast<long long>(news->added.size());
    }
    if (!news->regrouped && !news->lastSettled && news->added.empty() && news->skipped == 0) return false;
    // None of them kept (beyond the budget, other geometries kept instead): the window keeps what it has.
    if (news->added.empty() && (news->regrouped || news->skipped > 0)) {
        *news = PipeNews();
        return false;
    }
    f->takenGroup = group;
    f->takenCount = g.total;
    if (g.lastCounted > f->takenSerial || news->regrouped) {
        f->takenSerial = g.lastCounted;
        GeometryEntry last;
        f->takenEnergy = listedEntry(scan, g.lastCounted, &last) ? energyOf(last) : EntryEnergy();
    } else if (news->lastSettled) {
        f->takenEnergy = news->lastEnergy;
    }
    return true;
}

// A reading that listed nothing while it read (a pipe holding only a cut
// block): the list the whole reading gives, as news replacing the list.
bool wholeListNews(PipeFeed* f, PipeNews* news) {
    GeometryIndex whole;
    if (!finishList(&f->scan, &whole) || whole.geometries.empty()) return false;
    news->regrouped = true;
    news->title = whole.title;
    news->skipped = whole.droppedGeometries;
    news->added = std::move(whole.geometries);
    f->takenGroup = f->scan.shownGroup;
    return true;
}

bool feedBlock(void* context, const Block& block) {
    PipeFeed* f = static_cast<PipeFeed*>(context);
    std::lock_guard<std::mutex> guard(f->lock);
    addBlock(&f->scan, block);
    if (block.complete && blockHasRows(block) && !f->haveComplete) {
        f->haveComplete = true;
        f->firstComplete = Clock::now();
    }
    if (!f->listing) f->newsWaiting = true;
    f->changed.notify_all();
    return true;
}

// The energy lines between blocks, which may settle the list's last geometry's energy.
void feedGap(void* context, const char* bytes, long count) {
    PipeFeed* f = static_cast<PipeFeed*>(context);
    std::lock_guard<std::mutex> guard(f->lock);
    addGap(&f->scan, bytes, count);
    if (!f->listing) f->newsWaiting = true;
}

// The pipe read through `source` to its end, every block into the record.
void scanPipe(PipeFeed* f) {
    scanBlocks(&f->source, f->rules, f, feedBlock, true, kindHasEnergies(f->fileType) ? feedGap : nullptr);
}

void readOn(PipeFeed* f) {
    if (f->path.empty()) {
        scanPipe(f);
    } else {
        // Opened here: a pipe with no writer yet holds this thread, not the window.
        Source input;
        if (openSource(&input, f->path.c_str()) && openPieces(&f->source, &input, f->rules.bufferSize)) {
            takeDescriptor(&f->source, &input);
            scanPipe(f);
        }
        closeSource(&input);
    }
    bool abandoned;
    {
        std::lock_guard<std::mutex> guard(f->lock);
        f->ended = true;
        abandoned = f->abandoned;
        f->changed.notify_all();
    }
    if (abandoned) {
        closePieces(&f->source);
        delete f;
    }
}

// A reading whose thread has ended: joined, its pipe closed.
void endFeed(PipeFeed* f) {
    f->worker.join();
    closePieces(&f->source);
    delete f;
}

}  // namespace

bool readPipeAtStartUp(PieceSource* source, int fileType, GeometryIndex* index) {
    forgetPipeReading();
    PipeFeed* f = new PipeFeed;
    if (!readerRules(fileType, &f->rules)) {
        closePieces(source);
        delete f;
        return false;
    }
    f->fileType = fileType;
    f->source = *source;
    *source = {};
    source->descriptor = -1;
    startList(&f->scan, fileType, f->rules, true);
    // A gzip pipe is read to its end: a running job writes no gzip stream.
    const bool toItsEnd = f->source.compressed;
    f->worker = std::thread(readOn, f);
    // A writer that never pauses (a job printing its cycles) must not keep
    // the window closed: what has come by then is shown, whatever comes after.
    const auto delay = std::chrono::milliseconds(readLimits.pipeOpenDelay);
    std::unique_lock<std::mutex> guard(f->lock);
    while (!f->ended && !(!toItsEnd && f->haveComplete && Clock::now() - f->firstComplete >= delay)) {
        if (f->haveComplete && !toItsEnd) {
            f->changed.wait_until(guard, f->firstComplete + delay);
        } else {
            f->changed.wait(guard);
        }
    }
    if (f->ended) {
        // Ended by its writer: listed as any one reading lists it.
        const bool found = finishList(&f->scan, index);
        guard.unlock();
        endFeed(f);
        readToItsEnd = true;
        return found;
    }
    // The writer lives: what came is the list, and the thread reads on,
    // the record going on with it.
    if (!listSoFar(f->scan, index)) return false;
    f->listing = false;
    const GeometryList::Group* g =
        f->scan.shownGroup >= 0 ? &f->scan.groups[static_cast<size_t>(f->scan.shownGroup)] : nullptr;
    f->takenGroup = f->scan.shownGroup;
    f->takenSerial = g ? g->lastCounted : -1;
    f->takenCount = g ? g->total : 0;
    f->takenEnergy = energyOf(index->geometries.back());
    feed = f;
    return true;
}

bool readPipeOnReload(const char* path, int fileType) {
    forgetPipeReading();
    PipeFeed* f = new PipeFeed;
    if (!readerRules(fileType, &f->rules)) {
        delete f;
        return false;
    }
    f->fileType = fileType;
    f->path = path;
    f->source = {};
    f->source.descriptor = -1;
    startList(&f->scan, fileType, f->rules, true);
    // Nothing is taken yet: the first news replace the list.
    f->listing = false;
    feed = f;
    f->worker = std::thread(readOn, f);
    return true;
}

bool pipeNewsWaiting() {
    PipeFeed* f = feed;
    if (!f) return false;
    std::lock_guard<std::mutex> guard(f->lock);
    return f->newsWaiting || f->ended;
}

bool pipeReadOn() { return feed != nullptr; }

bool pipeReadToItsEnd() { return readToItsEnd; }

bool takePipeNews(PipeNews* news) {
    *news = PipeNews();
    PipeFeed* f = feed;
    if (!f) return false;
    bool came;
    bool ended;
    {
        std::lock_guard<std::mutex> guard(f->lock);
        came = f->newsWaiting && newsOf(f, news);
        f->newsWaiting = false;
        ended = f->ended;
        if (ended && !came && f->takenGroup < 0) came = wholeListNews(f, news);
    }
    if (ended) {
        feed = nullptr;
        endFeed(f);
        readToItsEnd = true;
    }
    return came;
}

long long joinPipeNews(GeometryIndex* index, PipeNews&& news) {
    const long long before = index->droppedGeometries;
    std::vector<GeometryEntry>& list = index->geometries;
    if (news.lastSettled && !news.regrouped && !list.empty()) {
        list.back().hasEnergy = news.lastEnergy.hasEnergy;
        list.back().energy = news.lastEnergy.energy;
    }
    if (news.regrouped) {
        list.clear();
        index->droppedGeometries = 0;
        index->title = news.title;
    }
    if (news.skipped > 0) {
        // Newer than everything listed: all of it goes before them.
        index->droppedGeometries += static_cast<long long>(list.size()) + news.skipped;
        list.clear();
    }
    for (GeometryEntry& entry : news.added) list.push_back(std::move(entry));
    if (!index->rereadable) {
        long long bytes = 0;
        for (const GeometryEntry& entry : list) bytes += static_cast<long long>(entry.rows.size());
        size_t first = 0;
        while (bytes > readLimits.keptRowsBudget && first + 1 < list.size()) {
            bytes -= static_cast<long long>(list[first].rows.size());
            ++first;
        }
        list.erase(list.begin(), list.begin() + static_cast<long>(first));
        index->droppedGeometries += static_cast<long long>(first);
    }
    return index->droppedGeometries - before;
}

void forgetPipeReading() {
    PipeFeed* f = feed;
    feed = nullptr;
    readToItsEnd = false;
    if (!f) return;
    bool ended;
    {
        std::lock_guard<std::mutex> guard(f->lock);
        ended = f->ended;
        f->abandoned = !ended;
        // The thread keeps its record and its pipe until the writer ends it.
        if (!ended) f->worker.detach();
    }
    if (ended) endFeed(f);
}
