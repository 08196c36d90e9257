// A pipe read on while its writer writes: start-up shows what has come, and
// a thread of its own reads on, keeping each new complete geometry for the
// window to take.
#pragma once

#include <string>
#include <vector>

#include "input/list.h"
#include "input/limits.h"
#include "input/pieces.h"


// Start-up's reading of a pipe: the source (its cursor at the start) is
// handed over and closed by the reading. Reads until the writer ends the
// pipe, which lists its geometries as any one reading does; or until
// readLimits.pipeOpenDelay after the first complete block with rows: then the
// geometries so far are listed, the newest shown, and the pipe is read on, on
// a thread of its own, as long as its writer writes. A gzip pipe is read to
// its end. False when the reading found no geometry.
bool readPipeAtStartUp(PieceSource* source, int fileType, GeometryIndex* index);

// Reload's reading of the pipe at `path`: opened and read from its start on
// the pipe's thread, the window not waiting even for its writer to come.
// Every geometry it lists comes as news, the first replacing the list; a
// pipe that held only a cut block gives that block's rows when it ends, as
// any one reading does. A reading before it is let go. False when the kind
// has no reader.
bool readPipeOnReload(const char* path, int fileType);
// Whether news of the pipe wait to be taken, or its end.
bool pipeNewsWaiting();

// Whether the pipe is still being read on, or holds geometries not yet taken:
// no second reading may open it meanwhile.
bool pipeReadOn();
// Whether start-up's reading read the pipe to the end its writer gave it,
// and everything it brought is taken: what it held is listed, and opening
// it again would find nothing of it.
bool pipeReadToItsEnd();

// What the pipe brought since start-up or the last take.
struct PipeNews {
    std::vector<GeometryEntry> added;  // new geometries of the list, in file order, rows kept
    long long skipped = 0;             // geometries before `added` not kept (beyond readLimits.keptRowsBudget)
    // The text's last complete block is of another title or unit than the
    // list's (a job's steps after its first block in a bohr input, a step's
    // input orientation after the standard ones): `added` are all of those
    // geometries kept, and they and the skipped ones replace the list.
    bool regrouped = false;
    std::string title;                 // their title, when regrouped and the kind is titled
    // The energy of the list's last geometry before `added`, as the lines
    // after it settle it; not when regrouped.
    bool lastSettled = false;
    EntryEnergy lastEnergy;
};

// Takes what the pipe brought (new geometries, or only an energy settled); false when nothing came. Once the writer has
// ended the pipe and everything is taken, the reading's thread is joined and
// the pipe closed.
bool takePipeNews(PipeNews* news);

// The news into a list of the pipe's geometries: appended, or in its place
// when regrouped, the last one's energy settled first; beyond the kept-rows budget the oldest kept rows go. The rise in
// the list's count of geometries not kept, by which a shown place moves down.
long long joinPipeNews(GeometryIndex* index, PipeNews&& news);

// Ends the reading for a new input: a pipe whose writer still writes is left
// to the reading's thread, which lets it go when the writer ends it.
void forgetPipeReading();
