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
#include "input/indexscan.h"
#include "input/readers.h"

long pipeOpenDelay = 400;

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
    // Up to start-up's take: the record of any one reading, every block in it.
    bool listing = true;
    IndexScan scan;
    bool haveComplete = false;  // a complete block with rows came
    Clock::time_point firstComplete;  // when the first one came
    bool ended = false;         // the writer ended the pipe, or a read failed
    bool abandoned = false;     // a new input came first: the thread lets the pipe go at its end
    // After it: what tells a new geometry of the list, and its last one.
    std::string listTitle;      // the list's title (titled kinds)
    int listHeader = -1;        // the list's header text, its unit (kinds grouped by it)
    int listGroup = 0;
    long long listCount = 0;    // geometries of the list, taken or not, kept or not
    bool otherSeen = false;     // a complete block with rows of other geometries came
    int lastHeader = -1;
    std::string lastRows;
    long long lastRowCount = 0;
    PipeNews news;              // not yet taken
    long long newsBytes = 0;    // rows kept in news.added
    bool newsWaiting = false;
    // The energy lines since the list's last geometry, and where that one is:
    // the last of news.added, or taken (listLast holds its energy).
    EnergyTrail trail;
    bool lastInNews = false;
    GeometryEntry listLast;
};

// The one pipe read on, or none. Never freed while its thread may run: an
// Esc ends the process with the thread still waiting for the writer.
PipeFeed* feed = nullptr;
bool readToItsEnd = false;  // the input's pipe ended by its writer, all of it taken

bool inList(const PipeFeed& f, const Block& block) {
    if (f.rules.headerGroups) return block.header == f.listHeader;
    if (f.rules.titled) return f.listTitle == block.title;
    return true;
}

// The list's last geometry, for its energy: the newest not yet taken, or the one taken last.
GeometryEntry* lastOfList(PipeFeed* f) { return f->lastInNews ? &f->news.added.back() : &f->listLast; }

// After the last geometry's energy may have changed: news for the window when it did.
void noteLastEnergy(PipeFeed* f, const EntryEnergy& before) {
    const GeometryEntry& now = *lastOfList(f);
    if (now.hasEnergy == before.hasEnergy && now.energy == before.energy) return;
    if (!f->lastInNews) {
        f->news.lastSettled = true;
        f->news.lastEnergy.hasEnergy = now.hasEnergy;
        f->news.lastEnergy.energy = now.energy;
    }
    f->newsWaiting = true;
}

EntryEnergy energyOf(const GeometryEntry& entry) {
    EntryEnergy energy;
    energy.hasEnergy = entry.hasEnergy;
    energy.energy = entry.energy;
    return energy;
}

// After start-up: a complete block with rows of the list's geometries that
// does not repeat the last one is a new geometry, as following a file finds.
void readOnBlock(PipeFeed* f, const Block& block) {
    trailBlock(&f->trail);
    if (!block.complete || !blockHasRows(block)) return;
    bool regrouped = false;
    if (!inList(*f, block)) {
        // A list of one geometry with none of others before it is a job's
        // first block (a bohr input, an input orientation): the steps'
        // geometries become the list, as reading the whole pipe lists them.
        const bool regroup = f->listCount == 1 && !f->otherSeen;
        f->otherSeen = true;
        if (!regroup) return;
        f->news = PipeNews();
        f->news.regrouped = true;
        f->news.title = block.title;
        f->newsBytes = 0;
        f->listTitle = block.title;
        f->listHeader = block.header;
        ++f->listGroup;
        f->listCount = 0;
        f->lastInNews = false;
        regrouped = true;
    }
    const long long rows = block.rowCount >= 0 ? block.rowCount : countRows(f->fileType, block.rows, block.rowBytes);
    if (f->listCount > 0 && sameBlockAtoms(f->fileType, f->lastHeader, f->lastRows.data(),
                                           static_cast<long>(f->lastRows.size()), f->lastRowCount, block.header,
                                           block.rows, block.rowBytes, rows))
        return;  // a reprint of the last geometry is that geometry again
    GeometryEntry entry;
    entry.header = block.header;
    entry.group = f->listGroup;
    entry.rowsOffset = block.rowsOffset;
    entry.rowBytes = block.rowBytes;
    entry.rowCount = rows;
    entry.complete = true;
    entry.rows.assign(block.rows, static_cast<size_t>(block.rowBytes));
    const EntryEnergy before = energyOf(*lastOfList(f));
    trailGeometry(&f->trail, &entry, lastOfList(f), regrouped);
    if (!regrouped) noteLastEnergy(f, before);
    f->lastHeader = block.header;
    f->lastRows = entry.rows;
    f->lastRowCount = rows;
    ++f->listCount;
    f->newsBytes += block.rowBytes;
    std::vector<GeometryEntry>& added = f->news.added;
    added.push_back(std::move(entry));
    f->lastInNews = true;
    // Beyond the budget the oldest not yet taken go, as in any list of a pipe.
    size_t first = 0;
    while (f->newsBytes > keptRowsBudget && first + 1 < added.size()) {
        f->newsBytes -= static_cast<long long>(added[first].rows.size());
        ++first;
    }
    if (first > 0) {
        added.erase(added.begin(), added.begin() + static_cast<long>(first));
        f->news.skipped += static_cast<long long>(first);
    }
    f->newsWaiting = true;
}

bool feedBlock(void* context, const Block& block) {
    PipeFeed* f = static_cast<PipeFeed*>(context);
    std::lock_guard<std::mutex> guard(f->lock);
    if (f->listing) {
        indexBlock(&f->scan, block);
        if (block.complete && blockHasRows(block) && !f->haveComplete) {
            f->haveComplete = true;
            f->firstComplete = Clock::now();
        }
    } else {
        readOnBlock(f, block);
    }
    f->changed.notify_all();
    return true;
}

// The energy lines between blocks: the record's while it lists, then the
// trail's, which settles the list's last geometry's energy as they come.
void feedGap(void* context, const char* bytes, long count) {
    PipeFeed* f = static_cast<PipeFeed*>(context);
    std::lock_guard<std::mutex> guard(f->lock);
    if (f->listing) {
        indexGapBytes(&f->scan, bytes, count);
        return;
    }
    trailGapBytes(&f->trail, bytes, count);
    const EntryEnergy before = energyOf(*lastOfList(f));
    trailLastEnergy(f->trail, lastOfList(f));
    noteLastEnergy(f, before);
    if (f->newsWaiting) f->changed.notify_all();
}

void readOn(PipeFeed* f) {
    scanBlocks(&f->source, f->rules, f, feedBlock, true, kindHasEnergies(f->fileType) ? feedGap : nullptr);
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
    startIndexScan(&f->scan, fileType, f->rules, true);
    // A gzip pipe is read to its end: a running job writes no gzip stream.
    const bool toItsEnd = f->source.compressed;
    f->worker = std::thread(readOn, f);
    // A writer that never pauses (a job printing its cycles) must not keep
    // the window closed: what has come by then is shown, whatever comes after.
    const auto delay = std::chrono::milliseconds(pipeOpenDelay);
    std::unique_lock<std::mutex> guard(f->lock);
    while (!f->ended && !(!toItsEnd && f->haveComplete && Clock::now() - f->firstComplete >= delay)) {
        if (f->haveComplete && !toItsEnd) {
            f->changed.wait_until(guard, f->firstComplete + delay);
        } else {
            f->changed.wait(guard);
        }
    }
    const bool found = finishIndexScan(&f->scan, index, &f->trail);
    if (f->ended) {
        // Ended by its writer: listed as any one reading lists it.
        guard.unlock();
        endFeed(f);
        readToItsEnd = true;
        return found;
    }
    // The writer lives: what came is the list, and the thread reads on after it.
    int groups = 0;
    for (const IndexScan::Group& g : f->scan.groups) groups += g.any ? 1 : 0;
    f->otherSeen = groups > 1;
    f->scan = IndexScan();
    f->listing = false;
    const GeometryEntry& last = index->geometries.back();
    f->listTitle = index->title;
    f->listHeader = last.header;
    f->listGroup = last.group;
    f->listCount = static_cast<long long>(index->geometries.size()) + index->droppedGeometries;
    f->lastHeader = last.header;
    f->lastRows = last.rows;
    f->lastRowCount = last.rowCount;
    f->listLast.hasEnergy = last.hasEnergy;
    f->listLast.energy = last.energy;
    feed = f;
    return true;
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
        came = f->newsWaiting;
        if (came) {
            *news = std::move(f->news);
            f->news = PipeNews();
            f->newsBytes = 0;
            f->newsWaiting = false;
            // The newest taken is the list's last from now on.
            if (f->lastInNews && !news->added.empty()) {
                f->listLast.hasEnergy = news->added.back().hasEnergy;
                f->listLast.energy = news->added.back().energy;
            }
            f->lastInNews = false;
        }
        ended = f->ended;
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
        while (bytes > keptRowsBudget && first + 1 < list.size()) {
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
