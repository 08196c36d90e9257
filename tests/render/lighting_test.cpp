// The fixed scene state: every call of initScene, in order, with its values.
#include "render/lighting.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/molecule.h"
#include "support/recorder.h"

namespace {

void placeAtoms(std::initializer_list<Atom> atoms) {
    molecule.atomCount = 0;
    molecule.bondCount = 0;
    for (const Atom& a : atoms) molecule.atoms[molecule.atomCount++] = a;
}

struct Expected {
    const char* name;
    std::vector<double> args;
};

// The whole call sequence for a molecule whose largest coordinate is m (a float).
std::vector<Expected> expectedCalls(float m) {
    const double e = 2.0 * m;  // the view extent
    return {
        {"glMaterialfv", {GL_FRONT, GL_AMBIENT, 1, 1, 1, 1}},
        {"glMaterialfv", {GL_FRONT, GL_SPECULAR, 1, 1, 1, 1}},
        {"glMaterialf", {GL_FRONT, GL_SHININESS, 30}},
        {"glLightfv", {GL_LIGHT0, GL_POSITION, -0.5 * e, -0.5 * e, e, 0}},
        {"glLightfv", {GL_LIGHT0, GL_SPECULAR, 1, 0.8f, 0.7f, 1}},
        {"glLightfv", {GL_LIGHT1, GL_POSITION, 0.5 * e, 0.5 * e, 0.5 * e, 0}},
        {"glLightfv", {GL_LIGHT1, GL_SPECULAR, 0.7f, 0.9f, 1, 1}},
        {"glLightModelfv", {GL_LIGHT_MODEL_AMBIENT, 0.2f, 0.2f, 0.2f, 0.5f}},
        {"glEnable", {GL_LIGHTING}},
        {"glEnable", {GL_LIGHT0}},
        {"glEnable", {GL_LIGHT1}},
        {"glDepthFunc", {GL_LESS}},
        {"glEnable", {GL_DEPTH_TEST}},
        {"glEnable", {GL_AUTO_NORMAL}},
        {"glEnable", {GL_ALPHA_TEST}},
        {"glClearColor", {0, 0, 0, 1}},
    };
}

TEST(InitScene, SetsTheFixedStateInOrderWithLightsFromTheViewExtent) {
    struct Case {
        const char* name;
        std::initializer_list<Atom> atoms;
        float largest;  // Å, the largest absolute coordinate as a float
    };
    const Case cases[] = {
        {"extent 6, first atom counts", {{8, 0, 0, 3}, {1, 0, 0, -3}}, 3.0f},
        {"largest coordinate not representable", {{6, 0.1, -0.05, 0}, {1, 0, 0, 0}}, 0.1f},
        {"negative largest coordinate", {{6, 1, -4.5, 2}, {6, 0, 0, 0}}, 4.5f},
        // one atom has no size of its own: the extent of 2 keeps it in sight
        {"a single atom", {{6, 0, 0, 0}}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeAtoms(c.atoms);
        viewExtent = 99.0;  // stale: initScene must compute it afresh first
        clearRecordedCalls();
        initScene();
        EXPECT_EQ(2.0 * c.largest, viewExtent);
        const std::vector<Expected> expected = expectedCalls(c.largest);
        ASSERT_EQ(expected.size(), recordedCalls.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i) + " " + expected[i].name);
            EXPECT_EQ(expected[i].name, recordedCalls[i].name);
            // Positions from a twice-float extent are exact in float, and the
            // other values are the floats nearest their decimals.
            EXPECT_EQ(expected[i].args, recordedCalls[i].args);
        }
    }
}

}  // namespace
