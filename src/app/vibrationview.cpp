// The window's normal modes: which section the shown geometry has, the
// chosen mode, its animation on a one-shot timer, and the mode's caption.
#include "app/vibrationview.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>

#include "app/geometries.h"
#include "app/startup.h"
#include "input/detect.h"
#include "model/animation.h"
#include "model/molecule.h"
#include "render/arrows.h"
#include "render/bigframe.h"
#include "render/measureplot.h"
#include "render/modepanel.h"
#include "render/plot.h"
#include "render/spectrum.h"

// The file's sections, read at the first `v` or `i`, and what the window does with them.
static std::vector<VibrationSection> sections;
static bool sectionsRead = false;
static bool panelShown = false;
static int currentSection = -1;       // the shown geometry's section in `sections`, -1 none
static long settledGeometry = -2;     // the listed geometry shown when the section was settled; -2 before listing
static std::vector<int> lineOrder;    // the current section's mode indices, imaginary ones first
static int chosen = -1;               // the chosen line, -1 none
static double amplitudeScale = 1.0;   // times startAmplitude; the + and - keys scale it
static bool arrowsShown = false;
static bool paused = false;
static double animationStart = 0.0;   // s on animationClock: phase 0
static double pausedPhase = 0.0;      // s: where a pause holds the motion
static bool timerArmed = false;
static std::vector<Atom> restingAtoms;  // x0 as the atom table holds it (centred); the bonds are its
static double lastOffset = 0.0;         // Å per unit of d: where the last frame put the atoms
static char caption[modeCaptionSize] = "";

static const std::vector<int> noLines;

bool (*vibrationFinder)(const char*, int, bool, std::vector<VibrationSection>*) = findVibrations;

// A section whose rows do not fit its geometry is none.
static bool fits(const VibrationSection& section) {
    for (const Vibration& mode : section.modes)
        if (mode.displacement.size() != 3 * section.geometry.size()) return false;
    return !section.geometry.empty();
}

static void readSections() {
    if (sectionsRead) return;
    sectionsRead = true;
    vibrationFinder(inputPath, currentFileType, steppingGeometries(), &sections);
}

static const VibrationSection* section() {
    if (currentSection < 0 || currentSection >= static_cast<int>(sections.size())) return nullptr;
    return &sections[static_cast<size_t>(currentSection)];
}

static const Vibration* chosenVibration() {
    const VibrationSection* s = section();
    if (!s || chosen < 0 || chosen >= static_cast<int>(lineOrder.size())) return nullptr;
    return &s->modes[static_cast<size_t>(lineOrder[static_cast<size_t>(chosen)])];
}

static double amplitude() {
    const Vibration* mode = chosenVibration();
    return mode ? modeAmplitude(mode->displacement, amplitudeScale) : 0.0;
}

static void writeCaption() {
    const Vibration* mode = chosenVibration();
    if (!mode) {
        caption[0] = '\0';
        return;
    }
    char frequency[40];
    if (mode->frequency < 0.0)
        std::snprintf(frequency, sizeof frequency, "%.2fi", -mode->frequency);
    else
        std::snprintf(frequency, sizeof frequency, "%.2f", mode->frequency);
    const int used = std::snprintf(caption, sizeof caption, "Mode %d of %d: %s cm-1", chosen + 1,
                                   static_cast<int>(lineOrder.size()), frequency);
    if (mode->hasIntensity && used > 0 && used < modeCaptionSize)
        std::snprintf(caption + used, sizeof caption - static_cast<size_t>(used), ", IR %.2f km/mol", mode->intensity);
}

// Imaginary modes first, each group in the file's order; a frequency that is not finite is no line.
static void orderLines() {
    lineOrder.clear();
    const VibrationSection* s = section();
    if (!s) return;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < s->modes.size(); ++k) {
            const double f = s->modes[k].frequency;
            if (std::isfinite(f) && (f < 0.0) == (pass == 0)) lineOrder.push_back(static_cast<int>(k));
        }
}

// The first imaginary mode, else the lowest.
static int firstLine() {
    const VibrationSection* s = section();
    if (!s || lineOrder.empty()) return -1;
    int best = 0;
    for (int line = 0; line < static_cast<int>(lineOrder.size()); ++line) {
        const double f = s->modes[static_cast<size_t>(lineOrder[static_cast<size_t>(line)])].frequency;
        if (f < 0.0) return line;
        if (f < s->modes[static_cast<size_t>(lineOrder[static_cast<size_t>(best)])].frequency) best = line;
    }
    return best;
}

static void onAnimationTimer(int);

// One frame at a time: re-armed only while a mode moves.
static void armAnimationTimer() {
    if (timerArmed || !animatingMode()) return;
    timerArmed = true;
    glutTimerFunc(animationInterval, onAnimationTimer, 0);
}

static void onAnimationTimer(int) {
    timerArmed = false;
    if (!animatingMode()) return;
    glutPostRedisplay();
    armAnimationTimer();
}

// Whether the table still holds the atoms as the last frame moved them; a
// step that read a geometry into it has replaced them. The first and the
// last atom tell, computed as that frame computed them.
static bool tableHoldsMotion() {
    const Vibration* mode = chosenVibration();
    const int n = molecule.atomCount;
    if (!mode || n == 0 || static_cast<int>(restingAtoms.size()) != n) return false;
    Atom expected[1];
    for (int i : {0, n - 1}) {
        displaceAtoms(&restingAtoms[static_cast<size_t>(i)], 1,
                      std::vector<double>(mode->displacement.begin() + 3 * i, mode->displacement.begin() + 3 * i + 3),
                      lastOffset, expected);
        const Atom& a = molecule.atoms[i];
        if (a.atomicNumber != expected[0].atomicNumber || a.x != expected[0].x || a.y != expected[0].y ||
            a.z != expected[0].z)
            return false;
    }
    return true;
}

// Back to x0, unless something else has put atoms in the table since.
static void restAtoms() {
    if (!tableHoldsMotion()) return;
    for (int i = 0; i < molecule.atomCount; ++i) molecule.atoms[i] = restingAtoms[static_cast<size_t>(i)];
}

// The section's own geometry into the table, prepared as a step shows one:
// its modes are in its orientation and atom order.
static void showSectionGeometry(const VibrationSection& s) {
    const int count = static_cast<int>(s.geometry.size());
    setAtomCount(count);
    for (int i = 0; i < molecule.atomCount; ++i) molecule.atoms[i] = s.geometry[static_cast<size_t>(i)];
    prepareMolecule();
    restingAtoms.assign(molecule.atoms.entries.begin(), molecule.atoms.entries.begin() + molecule.atomCount);
    lastOffset = 0.0;
}

// The listed geometry whose rows the section's modes belong to, -1 where the list has none.
static long listedGeometryOf(const VibrationSection& s) {
    if (!steppingGeometries()) return -1;
    const std::vector<GeometryEntry>& list = listedGeometries().geometries;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].rowsOffset == s.geometryOffset) return static_cast<long>(i);
    return -1;
}

// The section of listed geometry `number`, -1 none.
static int sectionOfListed(long number) {
    const std::vector<GeometryEntry>& list = listedGeometries().geometries;
    if (number < 0 || number >= static_cast<long>(list.size())) return -1;
    for (size_t k = 0; k < sections.size(); ++k)
        if (fits(sections[k]) && sections[k].geometryOffset == list[static_cast<size_t>(number)].rowsOffset)
            return static_cast<int>(k);
    return -1;
}

static void chooseFirstLine() {
    orderLines();
    chosen = firstLine();
    paused = false;
    animationStart = animationClock();
    if (chosen >= 0) keepModeLineInView(chosen);
    writeCaption();
}

// Where the list is known, the caption's numbering goes to the matching
// entry; the atoms are the section's own either way.
static void goToSection(int k) {
    currentSection = k;
    const VibrationSection& s = sections[static_cast<size_t>(k)];
    const long listed = listedGeometryOf(s);
    if (listed >= 0) showListedGeometry(listed);
    showSectionGeometry(s);
    settledGeometry = steppingGeometries() ? shownGeometryIndex() : -2;
    chooseFirstLine();
}

// The section to go to: the shown listed geometry's, else the file's last that fits.
static int sectionToShow() {
    if (steppingGeometries()) {
        const int k = sectionOfListed(shownGeometryIndex());
        if (k >= 0) return k;
    }
    for (int k = static_cast<int>(sections.size()) - 1; k >= 0; --k)
        if (fits(sections[static_cast<size_t>(k)])) return k;
    return -1;
}

void toggleModePanel() {
    panelShown = !panelShown;
    if (panelShown) {
        readSections();
        const int k = sectionToShow();
        if (k >= 0) {
            goToSection(k);
        } else {
            currentSection = -1;
            chosen = -1;
            lineOrder.clear();
            writeCaption();
        }
    } else {
        restAtoms();
        moleculeMoving = false;
    }
    glutPostRedisplay();
    armAnimationTimer();
}

void chooseLine(int line) {
    if (!section() || line < 0 || line >= static_cast<int>(lineOrder.size())) return;
    restAtoms();
    chosen = line;
    animationStart = animationClock();
    pausedPhase = 0.0;
    keepModeLineInView(line);
    writeCaption();
    glutPostRedisplay();
    armAnimationTimer();
}

void previousMode() {
    if (panelShown && chosen > 0) chooseLine(chosen - 1);
}

void nextMode() {
    if (panelShown && chosen >= 0) chooseLine(chosen + 1);
}

static void scaleAmplitude(double factor) {
    if (!panelShown || !chosenVibration()) return;
    const double scaled = amplitudeScale * factor;
    if (scaled < smallestAmplitudeScale || scaled > largestAmplitudeScale) return;
    amplitudeScale = scaled;
    glutPostRedisplay();
}

void growAmplitude() { scaleAmplitude(amplitudeStep); }
void shrinkAmplitude() { scaleAmplitude(1.0 / amplitudeStep); }

void toggleArrows() {
    arrowsShown = !arrowsShown;
    if (panelShown && chosenVibration()) glutPostRedisplay();
}

void togglePause() {
    if (!panelShown || !(amplitude() > 0.0)) return;
    if (paused) {
        paused = false;
        animationStart = animationClock() - pausedPhase;
        glutPostRedisplay();
        armAnimationTimer();
    } else {
        paused = true;
        pausedPhase = modePhase(animationClock(), animationStart);
    }
}

// The band holds one plot: the spectrum replaces the energies or the measurement.
void toggleIrSpectrum() {
    if (!spectrumShown()) {
        hidePlot();
        hideMeasurePlot();
        readSections();
        if (!section()) {
            currentSection = sectionToShow();
            orderLines();
            chosen = -1;
            writeCaption();
        }
    }
    toggleSpectrum();
}

bool modePanelVisible() { return panelShown; }
const VibrationSection* vibrationsShown() { return section(); }
const std::vector<int>& modeLineOrder() { return section() ? lineOrder : noLines; }
int chosenLine() { return chosen; }
const char* chosenModeCaption() { return caption; }

bool animatingMode() { return panelShown && !paused && amplitude() > 0.0; }

// A step key shows another listed geometry: its own section, if it has one,
// is animated from its first mode; else nothing moves.
static void followStep() {
    if (!steppingGeometries() || shownGeometryIndex() == settledGeometry) return;
    settledGeometry = shownGeometryIndex();
    restAtoms();  // where the step read nothing new into the table
    restingAtoms.clear();
    const int k = sectionOfListed(settledGeometry);
    if (k < 0) {
        currentSection = -1;
        chosen = -1;
        lineOrder.clear();
        writeCaption();
        return;
    }
    currentSection = k;
    showSectionGeometry(sections[static_cast<size_t>(k)]);
    chooseFirstLine();
    armAnimationTimer();
}

void prepareVibrationFrame() {
    if (sectionsRead) followStep();
    moleculeMoving = animatingMode();
    if (!panelShown || static_cast<int>(restingAtoms.size()) != molecule.atomCount) return;
    const Vibration* mode = chosenVibration();
    if (!mode) return;
    const double phase = paused ? pausedPhase : modePhase(animationClock(), animationStart);
    lastOffset = modeOffset(amplitude(), phase);
    displaceAtoms(restingAtoms.data(), molecule.atomCount, mode->displacement, lastOffset,
                  molecule.atoms.entries.data());
}

void drawVibrationExtras() {
    if (!panelShown || !arrowsShown) return;
    const Vibration* mode = chosenVibration();
    if (mode && static_cast<int>(restingAtoms.size()) == molecule.atomCount) drawDisplacementArrows(mode->displacement);
}

void forgetVibrations() {
    if (panelShown) restAtoms();
    sections.clear();
    sectionsRead = false;
    panelShown = false;
    currentSection = -1;
    settledGeometry = -2;
    lineOrder.clear();
    chosen = -1;
    amplitudeScale = 1.0;
    arrowsShown = false;
    paused = false;
    restingAtoms.clear();
    lastOffset = 0.0;
    moleculeMoving = false;
    writeCaption();
}
