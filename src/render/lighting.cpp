// The fixed lights, material and depth state, set once for the whole run.
#include "render/lighting.h"

#include <GL/gl.h>

#include "model/molecule.h"

// Shared by every atom and bond; only the diffuse colour changes per frame.
static const float materialAmbient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
static const float materialSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float materialShininess = 30.0f;

// Light 0 gives white diffuse light (its default) and a warm highlight;
// light 1 keeps its black diffuse default and adds only a cool highlight.
static const float light0Specular[4] = {1.0f, 0.8f, 0.7f, 1.0f};
static const float light1Specular[4] = {0.7f, 0.9f, 1.0f, 1.0f};
static const float ambientLight[4] = {0.2f, 0.2f, 0.2f, 0.5f};  // an even grey on every surface
static const float clearColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};   // opaque black

void initScene() {
    computeViewExtent();

    // Both lights are directional (w = 0): light 0 from the lower left and
    // the viewer's side, light 1 from the upper right. The view extent is
    // twice a float, so the products are exact when rounded to float.
    const float light0Position[4] = {static_cast<float>(-0.5f * viewExtent),
                                     static_cast<float>(-0.5f * viewExtent),
                                     static_cast<float>(viewExtent), 0.0f};
    const float light1Position[4] = {static_cast<float>(0.5f * viewExtent),
                                     static_cast<float>(0.5f * viewExtent),
                                     static_cast<float>(0.5f * viewExtent), 0.0f};

    glMaterialfv(GL_FRONT, GL_AMBIENT, materialAmbient);
    glMaterialfv(GL_FRONT, GL_SPECULAR, materialSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, materialShininess);
    glLightfv(GL_LIGHT0, GL_POSITION, light0Position);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light0Specular);
    glLightfv(GL_LIGHT1, GL_POSITION, light1Position);
    glLightfv(GL_LIGHT1, GL_SPECULAR, light1Specular);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambientLight);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    // No evaluators are used, so automatic normals never apply; the alpha
    // function stays GL_ALWAYS, so the alpha test passes every fragment.
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_ALPHA_TEST);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
}
