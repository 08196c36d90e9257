// Test helpers: a molecule placed straight into the tables, seen in a known view.
#include "support/scene.h"

#include <gtest/gtest.h>

#include "render/frame.h"
#include "render/labels.h"
#include "support/recorder.h"
#include "view/orientation.h"
#include "view/selection.h"

namespace {
// After every test, whatever it left: no labels, no picked atoms, no notice,
// so that a test of the frame or the overlay sees them as at start.
class ResetOverlayState : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        labelMode = labelsNone;
        selectedAtomCount = 0;
        endMeasurementNotice();
    }
};
const bool resetRegistered = (testing::UnitTest::GetInstance()->listeners().Append(new ResetOverlayState), true);
}  // namespace

void placeScene(std::initializer_list<Atom> atoms, double extent, int width, int height) {
    setAtomCount(int(atoms.size()));
    int i = 0;
    for (const Atom& a : atoms) molecule.atoms[i++] = a;
    molecule.bondCount = 0;
    viewExtent = extent;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int k = 0; k < 16; ++k) orientationMatrix[k] = identity[k];
    windowWidth = width;
    windowHeight = height;
    labelMode = labelsNone;
    selectedAtomCount = 0;
    endMeasurementNotice();
}

void drawMoleculeFrame() {
    clearRecordedCalls();
    displayFrame();
    size_t from = 0;
    while (from < recordedCalls.size() && recordedCalls[from].name != "glPushAttrib") ++from;
    size_t to = from;
    while (to < recordedCalls.size() && recordedCalls[to].name != "glFlush") ++to;
    recordedCalls.erase(recordedCalls.begin() + long(from), recordedCalls.begin() + long(to));
}
