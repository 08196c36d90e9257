// The window's view as a file: a header of one "key values" line each, in
// hexadecimal floating point where a number is not whole, then the atom rows.
#include "view/viewfile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/molecule.h"

static const char* const viewFileMagic = "zarvex-view 1\n";

// One atom row as it is written: the atomic number, then x, y, z.
struct AtomRow {
    int atomicNumber;
    double x, y, z;  // Å
};

bool writeViewFile(const char* path, const ViewState& state) {
    std::FILE* file = std::fopen(path, "wxe");
    if (!file) return false;
    std::fputs(viewFileMagic, file);
    std::fprintf(file, "size %d %d\n", state.width, state.height);
    std::fputs("orientation", file);
    for (float value : state.orientation) std::fprintf(file, " %a", double(value));
    std::fprintf(file, "\nextent %a\npan %a %a\ncentre %d\nlabels %d\nstyles %d\nselected %d", state.extent,
                 state.panX, state.panY, state.centreAtom, state.labelMode, state.wholeTable ? 1 : 0,
                 state.selectedCount);
    for (int i = 0; i < state.selectedCount && i < viewFileSelected; ++i) std::fprintf(file, " %d", state.selected[i]);
    std::fprintf(file, "\natoms %d\n", molecule.atomCount);
    for (int i = 0; i < molecule.atomCount; ++i) {
        const Atom& atom = molecule.atoms[i];
        AtomRow row;
        std::memset(&row, 0, sizeof row);  // the padding too: the file holds no stray bytes
        row.atomicNumber = atom.atomicNumber;
        row.x = atom.x;
        row.y = atom.y;
        row.z = atom.z;
        std::fwrite(&row, sizeof row, 1, file);
    }
    bool written = !std::ferror(file);
    int error = written ? 0 : errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(path);
        errno = error ? error : EIO;
    }
    return written;
}

static bool readHeader(std::FILE* file, ViewState* state, int* atomCount) {
    char magic[32];
    if (!std::fgets(magic, sizeof magic, file) || std::strcmp(magic, viewFileMagic) != 0) return false;
    if (std::fscanf(file, "size %d %d orientation", &state->width, &state->height) != 2) return false;
    for (float& value : state->orientation) {
        double read = 0.0;
        if (std::fscanf(file, " %la", &read) != 1) return false;
        value = float(read);
    }
    int styles = 0;
    if (std::fscanf(file, " extent %la pan %la %la centre %d labels %d styles %d selected %d", &state->extent,
                    &state->panX, &state->panY, &state->centreAtom, &state->labelMode, &styles,
                    &state->selectedCount) != 7)
        return false;
    if (state->selectedCount < 0 || state->selectedCount > viewFileSelected) return false;
    for (int i = 0; i < state->selectedCount; ++i)
        if (std::fscanf(file, " %d", &state->selected[i]) != 1) return false;
    state->wholeTable = styles != 0;
    if (std::fscanf(file, " atoms %d", atomCount) != 1 || *atomCount < 0 || *atomCount > maxAtoms) return false;
    return std::fgetc(file) == '\n';
}

bool readViewFile(const char* path, ViewState* state) {
    setAtomCount(0);
    std::FILE* file = std::fopen(path, "re");
    if (!file) return false;
    int count = 0;
    bool whole = readHeader(file, state, &count);
    if (whole) {
        setAtomCount(count);
        for (int i = 0; i < count && whole; ++i) {
            AtomRow row;
            whole = std::fread(&row, sizeof row, 1, file) == 1;
            if (whole) molecule.atoms[i] = {row.atomicNumber, row.x, row.y, row.z};
        }
        whole = whole && std::fgetc(file) == EOF;
    }
    std::fclose(file);
    if (!whole) setAtomCount(0);
    return whole;
}
