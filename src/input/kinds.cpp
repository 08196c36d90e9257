// The table of kinds, one row per FileType code, filled from the kinds' own files.
#include "input/kinds.h"

#include <string>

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
