// Access points into a gzip file's text, and the end a growing one is read on from.
#include "input/access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "input/fileread.h"
#include "input/inflate.h"


constexpr long checkedInputBytes = 4096;   // compressed bytes before an end compared when reading on
constexpr long skipBufferSize = 1L << 18;  // bytes of text passed over at a time

namespace {

long long modifiedOf(const struct stat& status) {
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
}

std::shared_ptr<InflatePoint> shared(InflatePoint* point) {
    return std::shared_ptr<InflatePoint>(point, freeInflatePoint);
}

// A point of zlib over a member igzip broke off in takes the place of
// igzip's points in that member: from those the member would be inflated
// again from its start.
void addPoint(void* context, InflatePoint* point) {
    AccessPoints* access = static_cast<AccessPoints*>(context);
    std::vector<std::shared_ptr<InflatePoint>>& points = access->points;
    if (inflatePointTakesOver(point)) {
        while (!points.empty() && !inflatePointTakesOver(points.back().get()) &&
               inflatePointText(points.back().get()) >= inflatePointMemberText(point)) {
            access->pointBytes -= inflatePointBytes(points.back().get());
            points.pop_back();
        }
    }
    if (!points.empty() && inflatePointText(points.back().get()) >= inflatePointText(point)) {
        freeInflatePoint(point);
        return;
    }
    access->pointBytes += inflatePointBytes(point);
    points.push_back(shared(point));
}

unsigned rowsCrc(const char* rows, long bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (long at = 0; at < bytes;) {
        const long step = bytes - at < (1L << 30) ? bytes - at : (1L << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(rows + at), static_cast<uInt>(step));
        at += step;
    }
    return static_cast<unsigned>(crc);
}

// Whether the open file is still the one read: the same file, not shorter,
// and where its size is the same, not written since.
bool sameFile(const AccessPoints& access, int descriptor) {
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    if (status.st_dev != access.device || status.st_ino != access.inode) return false;
    const long long size = static_cast<long long>(status.st_size);
    return size > access.size || (size == access.size && modifiedOf(status) == access.modified);
}

}  // namespace

std::shared_ptr<AccessPoints> startAccessPoints(PieceSource* source) {
    if (!source->compressed || !source->inflater || source->once || source->fileSize < 0) return nullptr;
    struct stat status;
    if (fstat(source->descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
    std::shared_ptr<AccessPoints> access = std::make_shared<AccessPoints>();
    access->device = status.st_dev;
    access->inode = status.st_ino;
    access->size = static_cast<long long>(status.st_size);
    access->modified = modifiedOf(status);
    keepAccessPoints(source, access.get());
    return access;
}

void keepAccessPoints(PieceSource* source, AccessPoints* access) {
    if (source->inflater) keepInflatePoints(source->inflater, readLimits.accessPointSpacing, access, addPoint);
}

// A block read again, grown since it was cut by the end, is noted anew.
void noteAccessRows(AccessPoints* access, const Block& block) {
    const long bytes = block.rows ? block.rowBytes : 0;
    const AccessPoints::RowsCheck check = {block.rowsOffset, bytes, rowsCrc(block.rows, bytes)};
    std::vector<AccessPoints::RowsCheck>& checks = access->checks;
    auto at = std::lower_bound(checks.begin(), checks.end(), block.rowsOffset,
                               [](const AccessPoints::RowsCheck& c, long long offset) { return c.rowsOffset < offset; });
    if (at != checks.end() && at->rowsOffset == block.rowsOffset) {
        *at = check;
    } else {
        checks.insert(at, check);
    }
}

void finishAccessPoints(PieceSource* source, AccessPoints* access) {
    // From the first line start held: a reading on may start anywhere after it.
    long long from = source->offset - source->history;
    if (from > 0) {
        const char* first = source->bytes - source->history;
        const void* newline = std::memchr(first, '\n', static_cast<size_t>(source->history + source->count));
        from = newline ? from + (static_cast<const char*>(newline) - first) + 1 : -1;
    }
    if (from < 0 || !keepAccessEnd(source, from, &access->end)) access->end = AccessEnd();
}

bool readAccessRows(const AccessPoints& access, int descriptor, long long rowsOffset, long rowBytes,
                    std::string* into) {
    const auto check = std::lower_bound(
        access.checks.begin(), access.checks.end(), rowsOffset,
        [](const AccessPoints::RowsCheck& c, long long offset) { return c.rowsOffset < offset; });
    if (check == access.checks.end() || check->rowsOffset != rowsOffset || check->rowBytes != rowBytes) return false;
    if (!sameFile(access, descriptor)) return false;
    // The nearest point at or before the rows, else the file's start.
    const auto after = std::upper_bound(
        access.points.begin(), access.points.end(), rowsOffset,
        [](long long offset, const std::shared_ptr<InflatePoint>& p) { return offset < inflatePointText(p.get()); });
    const char none = 0;
    // From the file's start, the descriptor's place moved there: other readings share it.
    const bool fromStart = after == access.points.begin();
    if (fromStart && lseek(descriptor, 0, SEEK_SET) != 0) return false;
    GzipInflater* inflater = fromStart ? openInflate(descriptor, &none, 0) : resumeInflate(descriptor, (after - 1)->get());
    if (!inflater) return false;
    std::string passed(static_cast<size_t>(skipBufferSize), '\0');
    bool finished = false;
    while (!finished && inflatedText(inflater) < rowsOffset) {
        const long long left = rowsOffset - inflatedText(inflater);
        inflateInto(inflater, &passed[0], left < skipBufferSize ? static_cast<long>(left) : skipBufferSize,
                    inflateInputSize, &finished);
    }
    into->resize(static_cast<size_t>(rowBytes));
    long got = 0;
    while (!finished && got < rowBytes) got += inflateInto(inflater, &(*into)[static_cast<size_t>(got)], rowBytes - got,
                                                           inflateInputSize, &finished);
    const bool whole = inflatedText(inflater) == rowsOffset + rowBytes && got == rowBytes;
    closeInflate(inflater);
    return whole && rowsCrc(into->data(), rowBytes) == check->crc;
}

bool keepAccessEnd(PieceSource* source, long long from, AccessEnd* end, const AccessEnd* before) {
    if (!source->compressed || !source->inflater || !source->ended) return false;
    long long base = source->offset - source->history;  // text offset of the first byte held
    const long long last = source->offset + source->count;
    if (inflatedText(source->inflater) != last) return false;
    if (from > last) from = last;
    // The first byte held starts a piece while the window has not moved
    // from where the source began (the text's start, or a piece start).
    bool baseStartsPiece = base == 0 || source->history == 0;
    std::string text(source->bytes - source->history, static_cast<size_t>(last - base));
    // The end this reading went on from holds the text before the bytes held, from a piece start.
    if (before && before->tailOffset >= 0 && before->tailOffset < base &&
        base <= before->tailOffset + static_cast<long long>(before->tail.size())) {
        text.insert(0, before->tail, 0, static_cast<size_t>(base - before->tailOffset));
        base = before->tailOffset;
        baseStartsPiece = true;
    }
    long long start;
    if (from < base || (from == base && !baseStartsPiece)) {
        if (base != 0) return false;
        start = 0;
    } else {
        // The last line start at or before `from`: a piece starts there.
        const void* newline = memrchr(text.data(), '\n', static_cast<size_t>(from - base));
        if (newline) {
            start = base + (static_cast<const char*>(newline) - text.data()) + 1;
        } else if (baseStartsPiece) {
            start = base;
        } else {
            return false;
        }
    }
    InflatePoint* point = inflatePointHere(source->inflater);
    if (!point) return false;
    AccessEnd kept;
    kept.point = shared(point);
    kept.tailOffset = start;
    kept.tail.assign(text, static_cast<size_t>(start - base), std::string::npos);
    const long long input = inflatePointInput(point);
    kept.checkOffset = input > checkedInputBytes ? input - checkedInputBytes : 0;
    kept.checkBytes.resize(static_cast<size_t>(input - kept.checkOffset));
    if (readFileAt(source->descriptor, kept.checkOffset, &kept.checkBytes[0], static_cast<long>(kept.checkBytes.size())) !=
        static_cast<long>(kept.checkBytes.size()))
        return false;
    *end = std::move(kept);
    return true;
}

bool openAccessEnd(PieceSource* source, int descriptor, int bufferSize, const AccessEnd& end) {
    if (!end.point || end.tailOffset < 0) return false;
    std::string now(end.checkBytes.size(), '\0');
    struct stat status;
    bool ok = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
              readFileAt(descriptor, end.checkOffset, &now[0], static_cast<long>(now.size())) ==
                  static_cast<long>(now.size()) &&
              now == end.checkBytes;
    GzipInflater* inflater = ok ? resumeInflate(descriptor, end.point.get()) : nullptr;
    if (!inflater) return false;
    return openPiecesInflating(source, descriptor, inflater, bufferSize, end.tailOffset, end.tail.data(),
                               static_cast<long>(end.tail.size()));
}
