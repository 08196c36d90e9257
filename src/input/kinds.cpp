// The table of kinds, one row per FileType code, filled from the kinds' own files,
// and a block's rows converted and counted as its kind cuts them.
#include "input/kinds.h"

#include <cstring>
#include <string>

#include "input/pieces.h"
#include "input/symbols.h"

using KindRow = Kind (*)();
constexpr KindRow kindRows[] = {
    yrmaKind, gaussianKind, gamessKind, prirodaKind, orcaKind, nwchemKind, qchemKind, psi4Kind, molproKind, xyzKind,
};
static_assert(sizeof kindRows / sizeof kindRows[0] == kindCount, "one row per kind");

namespace {

struct KindTable {
    Kind kinds[kindCount];
    bool inOrder;  // row i holds FileType code i + 1
};

const KindTable& kindTable() {
    static const KindTable table = [] {
        KindTable t;
        t.inOrder = true;
        for (int i = 0; i < kindCount; ++i) {
            t.kinds[i] = kindRows[i]();
            t.inOrder = t.inOrder && t.kinds[i].fileType == i + 1;
        }
        return t;
    }();
    return table;
}

}  // namespace

const Kind* kindOf(int fileType) {
    const KindTable& table = kindTable();
    if (fileType < 1 || fileType > kindCount || !table.inOrder) return nullptr;
    return &table.kinds[fileType - 1];
}

const char* supportedTypesText() {
    static const std::string text = [] {
        std::string s = "Supported types are: ";
        for (int i = 0; i < kindCount; ++i) {
            if (i > 0) s += ", ";
            s += kindTable().kinds[i].name;
        }
        return s + "\n";
    }();
    return text.c_str();
}

// The next row from *at, cut as the block's pieces were cut, into `row`
// (longestPieceBuffer bytes) as a C string of its characters: up to its first
// NUL byte, and a carriage return before the newline dropped.
static void cutRow(const char* rows, long rowBytes, long* at, int pieceLength, bool wholeLines, char* row) {
    const char* start = rows + *at;
    const long line = cutBytes(start, rowBytes - *at, pieceLength, wholeLines, true);
    *at += line;
    // The text of a whole line: what the bounded read takes of it.
    const long taken = pieceHead(start, static_cast<int>(line), pieceLength, wholeLines);
    const char* nul = static_cast<const char*>(std::memchr(start, '\0', static_cast<size_t>(taken)));
    long kept = nul ? nul - start : taken;
    bool crlf = !nul && kept >= 2 && start[kept - 2] == '\r' && start[kept - 1] == '\n';
    if (crlf) --kept;
    if (kept > longestPieceBuffer - 1) kept = longestPieceBuffer - 1;  // a piece's characters always fit
    std::memcpy(row, start, static_cast<size_t>(kept));
    if (crlf) row[kept - 1] = '\n';
    row[kept] = '\0';
}

// The element the first ghost word of a row stands for, 0 where it names none.
static int ghostElementOfRow(const char* row) {
    for (const char* p = row; *p;) {
        while (*p == ' ' || *p == '\t') ++p;
        const char* word = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
        if (p == word) break;
        const int z = ghostElementOfWord(word, static_cast<int>(p - word));
        if (z > 0) return z;
    }
    return 0;
}

int convertRows(int fileType, int header, const char* rows, long rowBytes, long long rowCount, Atom* atoms, int most,
                std::vector<int>* ghostOf) {
    const Kind* kind = kindOf(fileType);
    if (ghostOf) ghostOf->clear();
    if (!kind || header < 0 || header >= kind->headerCount) return 0;
    const int pieceLength = kind->bufferSize - 1;
    long at = 0;
    int n = 0;
    bool named = false;
    for (; n < most && n < rowCount && at < rowBytes; ++n) {
        char row[longestPieceBuffer];
        cutRow(rows, rowBytes, &at, pieceLength, kind->wholeLines, row);
        const auto& text = kind->headers[header];
        (text.convert ? text.convert : kind->convert)(row, text.scale, &atoms[n]);
        // Only a ghost's row is looked at again, so a file without ghosts costs nothing more.
        if (ghostOf && atoms[n].atomicNumber == 0) {
            const int z = ghostElementOfRow(row);
            if (z > 0) {
                ghostOf->resize(static_cast<size_t>(n) + 1, 0);
                (*ghostOf)[static_cast<size_t>(n)] = z;
                named = true;
            }
        }
    }
    if (ghostOf && named) ghostOf->resize(static_cast<size_t>(n), 0);
    return n;
}

long long countRows(int fileType, const char* rows, long rowBytes) {
    const Kind* kind = kindOf(fileType);
    long used;
    return kind ? countPieces(rows, rowBytes, kind->bufferSize - 1, true, &used, kind->wholeLines) : 0;
}

