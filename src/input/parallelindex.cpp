// The index of a large plain file on several threads: each scans a share, one pass joins them in file order.
#include "input/parallelindex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <iterator>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "input/blocks.h"
#include "input/energies.h"
#include "input/fileread.h"
#include "input/list.h"
#include "input/pieces.h"
#include "input/source.h"
#include "input/readers.h"


constexpr int mostIndexThreads = 4;
constexpr long long shareBytes = 32LL << 20;  // a share's length where the file gives more shares than asked for
constexpr int sharesAhead = 2;                // per thread: shares scanned at most before the join reaches them
constexpr long long fileEnded = LLONG_MAX;   // the end of a block that the end of the file closed

int parallelIndexThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores == 0) return 1;
    return cores < static_cast<unsigned>(mostIndexThreads) ? static_cast<int>(cores) : mostIndexThreads;
}

namespace {

// What a scan met in file order: a block, or a stretch of the bytes looked
// through for a header between blocks.
constexpr size_t noRows = static_cast<size_t>(-1);

struct ScanItem {
    long long start;      // file offset of the stretch, or of the block's header piece
    long long end;        // after the stretch, or after the piece that ended the block (fileEnded: the file's end)
    long long rowsOffset; // a block's, and what follows, as the scan's Block gave them; rowCount counted
    long long rowCount;
    long rowBytes;
    size_t rowsAt;        // a block's rows among the share's, a stretch's energies among its; noRows: none kept
    int titleAt;          // a block's title among the share's; -1 ""
    signed char header;
    bool isBlock;
    bool complete;
    signed char told;     // a complete block with rows: 1 a reprint of its group's block before it in the scan, 0 not; -1 the first of its group
};

// Of one group of blocks (as the list groups them) in a scan: its first block,
// and the last one met with that one's rows.
struct ScanGroup {
    size_t firstItem;
    size_t lastItem;
    int header;
    long long rowCount;
    std::string rows;
    KeptAtoms atoms;  // of those rows, the ones converted
};

// One scan of a stretch of the file, as the block scan would read it if it
// looked for a header at `from`: the blocks whose headers stand before `to`.
// Its blocks' reprints are told as it goes, so that it keeps the rows of
// only the first and the last block of each group.
struct ShareScan {
    long long from;
    long long to;                // fileEnded for the last share
    std::vector<ScanItem> items;
    std::vector<char> rows;      // the kept rows of its blocks, one after another
    std::vector<std::string> titles;      // its blocks' titles, each once in a row
    std::vector<EnergyRange> energies;    // of its stretches, those that hold energy lines
    long long stoppedAt = -1;    // where it stopped looking for a header; -1 when the file ended first
    std::unordered_map<std::string, ScanGroup> groups;  // while it runs, by the list's group key
    KeptAtoms blockAtoms;        // of the block being told, the rows converted
};

// The place from `c` to `e` (inclusive) where the scan of `share` first looks
// for a header, before the share's end; -1 when nowhere. Looking for a header
// at one place, two scans go on alike from there.
long long firstLookingPlace(const ShareScan& share, long long c, long long e) {
    // The items end in file order: the first that ends after c, then the first block from there.
    auto from = std::partition_point(share.items.begin(), share.items.end(),
                                     [c](const ScanItem& item) { return item.end <= c; });
    for (auto i = from; i != share.items.end(); ++i) {
        const ScanItem& item = *i;
        if (!item.isBlock) continue;
        if (item.start >= c) return c;  // c lies before this block's header piece, or at it
        if (item.end != fileEnded && item.end <= e && item.end < share.to) return item.end;
        return -1;
    }
    return c;  // after its last block
}

// One scan's record while scanBlocks runs.
struct ShareReading {
    PieceSource* source;
    int fileType;
    const BlockRules* rules;
    bool energies;
    ShareScan* share;
    const ShareScan* joined;  // the share scan that this one stops at when both look for a header at one place
    long pendingEnd;          // the block item whose end the next stretch starts at, -1 none
};

// Bytes looked through for a header: the last block's end, the stretch, and whether the scan may stop.
void lookedThrough(void* context, const char* bytes, long count) {
    ShareReading* reading = static_cast<ShareReading*>(context);
    ShareScan* share = reading->share;
    const long long c = reading->source->offset + (bytes - reading->source->bytes);
    const long long e = c + count;
    if (reading->pendingEnd >= 0) {
        share->items[static_cast<size_t>(reading->pendingEnd)].end = c;
        reading->pendingEnd = -1;
    }
    if (share->stoppedAt >= 0) return;
    long long stop = -1;
    if (c >= share->to) {
        stop = c;
    } else {
        if (e >= share->to) stop = share->to;
        if (reading->joined) {
            const long long place = firstLookingPlace(*reading->joined, c, e);
            if (place >= 0 && (stop < 0 || place < stop)) stop = place;
        }
    }
    const long long upTo = stop >= 0 ? stop : e;
    if (upTo > c) {
        ScanItem item = {};
        item.isBlock = false;
        item.start = c;
        item.end = upTo;
        item.rowsAt = noRows;
        if (reading->energies) {
            EnergyRange energies;
            searchEnergies(reading->fileType, bytes, static_cast<long>(upTo - c), &energies);
            if (std::find(std::begin(energies.found), std::end(energies.found), true) != std::end(energies.found)) {
                item.rowsAt = share->energies.size();
                share->energies.push_back(energies);
            }
        }
        share->items.push_back(item);
    }
    if (stop >= 0) {
        share->stoppedAt = stop;
        // Nothing after this is taken: the source ends with the bytes it holds.
        reading->source->limit = reading->source->offset + reading->source->count;
    }
}

bool blockMet(void* context, const Block& block) {
    ShareReading* reading = static_cast<ShareReading*>(context);
    ShareScan* share = reading->share;
    if (share->stoppedAt >= 0 || block.headerOffset >= share->to) return false;
    ScanItem item = {};
    item.isBlock = true;
    item.header = static_cast<signed char>(block.header);
    item.rowsOffset = block.rowsOffset;
    item.rowCount = block.rowCount < 0 ? countRows(reading->fileType, block.rows, block.rowBytes) : block.rowCount;
    item.rowBytes = block.rowBytes;
    item.complete = block.complete;
    item.rowsAt = noRows;
    item.told = -1;
    item.titleAt = -1;
    if (block.title[0] != '\0') {
        if (share->titles.empty() || share->titles.back() != block.title) share->titles.push_back(block.title);
        item.titleAt = static_cast<int>(share->titles.size()) - 1;
    }
    // The blocks that the list checks for a reprint, as it checks them.
    const size_t at = share->items.size();
    if (block.complete && (item.rowCount > 0 || (item.rowCount < 0 && block.rowBytes > 0)) &&
        block.rowBytes <= mostEntryRows && item.rowCount <= mostEntryRows) {
        const std::string key = reading->rules->headerGroups ? std::string(1, static_cast<char>(block.header))
                                : reading->rules->titled     ? std::string(block.title)
                                                             : std::string();
        const long long count = item.rowCount;
        auto known = share->groups.find(key);
        if (known == share->groups.end()) {
            ScanGroup& g = share->groups[key];
            g.firstItem = g.lastItem = at;
            g.header = block.header;
            g.rowCount = count;
            g.rows.assign(block.rows, static_cast<size_t>(block.rowBytes));
            item.rowsAt = share->rows.size();
            share->rows.insert(share->rows.end(), block.rows, block.rows + block.rowBytes);
        } else {
            ScanGroup& g = known->second;
            share->blockAtoms.known.clear();
            item.told = sameBlockAtoms(reading->fileType, g.header, g.rows.data(), static_cast<long>(g.rows.size()),
                                       g.rowCount, block.header, block.rows, block.rowBytes, count, &g.atoms,
                                       &share->blockAtoms);
            // A reprint has its group's last atoms: either stands for them.
            g.lastItem = at;
            g.header = block.header;
            g.rowCount = count;
            g.rows.assign(block.rows, static_cast<size_t>(block.rowBytes));
            std::swap(g.atoms, share->blockAtoms);
        }
    }
    item.start = block.headerOffset;
    item.end = fileEnded;
    share->items.push_back(item);
    if (block.complete) reading->pendingEnd = static_cast<long>(share->items.size()) - 1;
    return true;
}

// A source whose cursor is at `from`, a piece start of the forward reading.
// A titled kind's source starts a line start earlier by the bytes its titles
// are looked for in, so that a header just after `from` gets its title.
bool openAt(PieceSource* source, const BlockRules& rules, int descriptor, long long from) {
    long long start = from;
    if (rules.titled && from > 0) start = from <= pieceHistory ? 0 : lineStartBefore(descriptor, from - pieceHistory);
    if (start < 0 || !openPiecesOn(source, descriptor, rules.bufferSize, start)) return false;
    const char* piece;
    int length;
    while (source->offset + source->cursor < from && nextPiece(source, &piece, &length)) {
    }
    if (source->offset + source->cursor != from) {
        closePieces(source);
        return false;
    }
    return true;
}

// Scans the share from its start as the block scan would if it looked for a
// header there, up to where it looks for one at or after the share's end
// (or at a place where `joined` does too); false when the file cannot be read
// so, or memory ran out.
bool scanShare(int fileType, const BlockRules& rules, int descriptor, ShareScan* share,
               const ShareScan* joined) {
    PieceSource source;
    if (!openAt(&source, rules, descriptor, share->from)) return false;
    ShareReading reading = {&source, fileType, &rules, kindHasEnergies(fileType), share, joined, -1};
    bool scanned = true;
    try {
        scanBlocks(&source, rules, &reading, blockMet, true, lookedThrough);
        // The last block of each group brings the group's last rows to the list.
        for (auto& known : share->groups) {
            const ScanGroup& g = known.second;
            if (g.lastItem == g.firstItem) continue;
            share->items[g.lastItem].rowsAt = share->rows.size();
            share->rows.insert(share->rows.end(), g.rows.begin(), g.rows.end());
        }
        share->groups.clear();
        share->blockAtoms = KeptAtoms();
    } catch (const std::bad_alloc&) {
        // Its memory goes back at once; the file is then read forwards on one thread.
        *share = ShareScan();
        scanned = false;
    }
    // A read that failed ends the share as if the file ended there.
    if (source.readError != 0) scanned = false;
    closePieces(&source);
    return scanned;
}

// The one pass in file order: the shares' stretches and blocks into the index's record.
struct Joining {
    GeometryList scan;
    int fileType;
    int descriptor;
    bool energies;
};

// What the share's scan met from `place` on, where the forward reading looks for a header as the scan does.
bool feedFrom(Joining* joining, const ShareScan& share, long long place) {
    for (const ScanItem& item : share.items) {
        if (item.isBlock) {
            if (item.start >= place) {
                Block block;
                block.header = item.header;
                block.headerOffset = item.start;
                block.rowsOffset = item.rowsOffset;
                block.rowCount = item.rowCount;
                block.rows = item.rowsAt == noRows ? nullptr : share.rows.data() + item.rowsAt;
                block.rowBytes = item.rowBytes;
                block.complete = item.complete;
                block.title[0] = '\0';
                if (item.titleAt >= 0) {
                    const std::string& title = share.titles[static_cast<size_t>(item.titleAt)];
                    std::memcpy(block.title, title.c_str(), title.size() + 1);
                }
                if (!addToldBlock(&joining->scan, block, item.told)) return false;  // memory ran out
            }
            continue;
        }
        if (item.end <= place) continue;
        if (item.start >= place) {
            addGapEnergies(&joining->scan, item.rowsAt == noRows ? EnergyRange() : share.energies[item.rowsAt]);
        } else if (joining->energies) {
            // The forward reading's stretch starts inside this one: its lines from there.
            std::string bytes;
            try {
                bytes.assign(static_cast<size_t>(item.end - place), '\0');
            } catch (const std::bad_alloc&) {
                return false;
            }
            if (readFileAt(joining->descriptor, place, &bytes[0], static_cast<long>(bytes.size())) != static_cast<long>(bytes.size()))
                return false;
            EnergyRange energies;
            searchEnergies(joining->fileType, bytes.data(), static_cast<long>(bytes.size()), &energies);
            addGapEnergies(&joining->scan, energies);
        }
    }
    return true;
}

// Whether a block that the scan told reprints against stands before `place`.
bool toldBefore(const ShareScan& share, long long place) {
    for (const ScanItem& item : share.items) {
        if (item.start >= place) return false;
        if (item.isBlock && (item.told >= 0 || item.rowsAt != noRows)) return true;
    }
    return false;
}

// The share starts, each a line start: one per share, fewer where a line is
// too long to find one near.
std::vector<long long> shareStarts(int descriptor, long long size, int shares, const BlockRules& rules) {
    std::vector<long long> starts = {0};
    for (int k = 1; k < shares; ++k) {
        const long long start = lineStartFrom(descriptor, size / shares * k);
        if (start <= starts.back() || start >= size) continue;
        if (rules.titled && start > pieceHistory && lineStartBefore(descriptor, start - pieceHistory) < 0) continue;
        starts.push_back(start);
    }
    return starts;
}

// The shares and who scans which: the helpers and the joining thread take
// the next share not yet taken, in file order.
constexpr char shareWaiting = 0, shareTaken = 1, shareScanned = 2, shareFailed = 3;
struct SharePool {
    int fileType;
    const BlockRules* rules;
    int descriptor;
    std::vector<ShareScan>* scans;
    std::mutex lock;                  // guards what follows
    std::condition_variable changed;  // a share was scanned
    std::vector<char> state;          // per share
    size_t nextShare = 0;
    size_t joining = 0;               // the share being joined
    size_t ahead;                     // shares after it that may be scanned
    bool stopping = false;            // the join needs no more shares
};

// Scans the next share not yet taken; false when there is none. A helper
// waits while the join is far behind; the joining thread never waits here.
bool scanNextShare(SharePool* pool, bool joiner) {
    size_t k;
    {
        // The rows of shares scanned far ahead of the join would only pile up.
        std::unique_lock<std::mutex> hold(pool->lock);
        auto mayTake = [&] { return pool->stopping || pool->nextShare <= pool->joining + pool->ahead; };
        if (!joiner) pool->changed.wait(hold, mayTake);
        if (!mayTake() || pool->stopping || pool->nextShare >= pool->state.size()) return false;
        k = pool->nextShare++;
        pool->state[k] = shareTaken;
    }
    const bool scanned = scanShare(pool->fileType, *pool->rules, pool->descriptor, &(*pool->scans)[k], nullptr);
    {
        std::lock_guard<std::mutex> hold(pool->lock);
        pool->state[k] = scanned ? shareScanned : shareFailed;
    }
    pool->changed.notify_all();
    return true;
}

// Until share k is scanned, scanning later ones meanwhile; false when its scan failed.
bool waitForShare(SharePool* pool, size_t k) {
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(pool->lock);
            if (pool->joining != k) {
                pool->joining = k;
                pool->changed.notify_all();
            }
            if (pool->state[k] == shareScanned || pool->state[k] == shareFailed) return pool->state[k] == shareScanned;
            if (pool->stopping || pool->nextShare >= pool->state.size() || pool->nextShare > pool->joining + pool->ahead) {
                pool->changed.wait(hold, [&] { return pool->state[k] == shareScanned || pool->state[k] == shareFailed; });
                return pool->state[k] == shareScanned;
            }
        }
        scanNextShare(pool, true);
    }
}

void stopSharing(SharePool* pool) {
    {
        std::lock_guard<std::mutex> hold(pool->lock);
        pool->stopping = true;
    }
    pool->changed.notify_all();
}

}  // namespace

bool buildParallelIndex(const char* path, int fileType, int threads, int shares, GeometryIndex* index,
                        bool* listed) {
    Source input;
    if (!openSource(&input, path)) return false;
    const bool read = buildParallelIndex(input, fileType, threads, shares, index, listed);
    closeSource(&input);
    return read;
}

bool buildParallelIndex(const Source& input, int fileType, int threads, int shares, GeometryIndex* index,
                        bool* listed) {
    BlockRules rules;
    if (!readerRules(fileType, &rules) || rules.scan) return false;
    if (!input.regular || !sourceUnchanged(input)) return false;
    const int descriptor = input.descriptor;
    unsigned char magic[2] = {0, 0};
    if (readFileAt(descriptor, 0, reinterpret_cast<char*>(magic), 2) == 2 && magic[0] == 0x1f && magic[1] == 0x8b)
        return false;
    // The file as listed.
    const long long size = input.listedSize;
    if (size < readLimits.parallelIndexLeastFile) return false;
    if (shares < size / shareBytes) shares = static_cast<int>(size / shareBytes);
    if (shares < 1) shares = 1;
    if (size / shares < readLimits.parallelIndexLeastShare) shares = static_cast<int>(size / readLimits.parallelIndexLeastShare);
    const std::vector<long long> starts = shareStarts(descriptor, size, shares < 1 ? 1 : shares, rules);
    std::vector<ShareScan> scans(starts.size());
    for (size_t k = 0; k < starts.size(); ++k) {
        scans[k].from = starts[k];
        scans[k].to = k + 1 < starts.size() ? starts[k + 1] : fileEnded;
    }

    // The helpers scan shares in file order; the calling thread joins each
    // as soon as it is scanned, and scans the next one itself while it waits.
    SharePool pool;
    pool.fileType = fileType;
    pool.rules = &rules;
    pool.descriptor = descriptor;
    pool.scans = &scans;
    pool.state.assign(scans.size(), shareWaiting);
    pool.ahead = static_cast<size_t>(sharesAhead) * static_cast<size_t>(threads < 1 ? 1 : threads);
    if (threads > static_cast<int>(scans.size())) threads = static_cast<int>(scans.size());
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back([&pool] {
                while (scanNextShare(&pool, false)) {
                }
            });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones there are take every share
        } catch (const std::bad_alloc&) {
            break;
        }
    }

    // In file order: each share from where the forward reading looks for a
    // header in it. Where it is inside a block of the share's scan there, the
    // file is scanned again from that place until both look for a header at one.
    Joining joining;
    joining.fileType = fileType;
    joining.descriptor = descriptor;
    joining.energies = kindHasEnergies(fileType);
    startList(&joining.scan, fileType, rules, false);
    long long place = 0;  // where the forward reading looks for a header; -1 once the file ended
    bool read = true;
    for (size_t k = 0; read && place >= 0 && k < scans.size(); ++k) {
        read = waitForShare(&pool, k);
        const ShareScan& share = scans[k];
        while (read && place >= 0 && place < share.to) {
            if (firstLookingPlace(share, place, place) == place) {
                if (!toldBefore(share, place)) {
                    read = feedFrom(&joining, share, place);
                    place = share.stoppedAt;
                    continue;
                }
                // The scan told reprints against a block the forward reading
                // does not meet: the rest of the share is scanned again from here.
                ShareScan rest;
                rest.from = place;
                rest.to = share.to;
                read = scanShare(fileType, rules, descriptor, &rest, nullptr) && feedFrom(&joining, rest, place);
                place = rest.stoppedAt;
                continue;
            }
            ShareScan again;
            again.from = place;
            again.to = share.to;
            read = scanShare(fileType, rules, descriptor, &again, &share) && feedFrom(&joining, again, place);
            place = again.stoppedAt;
        }
        scans[k] = ShareScan();  // joined: its rows are no longer needed
    }
    stopSharing(&pool);
    for (std::thread& helper : helpers) helper.join();
    if (!read) return false;
    *listed = finishList(&joining.scan, index);
    return true;
}
