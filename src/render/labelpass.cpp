// The atoms' labels at their centres, whichever routine draws the text.
#include "render/labelpass.h"

#include <GL/gl.h>

#include "model/molecule.h"
#include "model/symbols.h"
#include "render/labels.h"

// The raster position goes to the atom's centre through the frame's own
// matrices, so a label follows its atom exactly and an atom out of view gets
// none; an empty bitmap then moves it beside the centre in whole pixels.
// A black copy one pixel down and right keeps the white text legible on the
// pale elements.
void drawLabelPass(int mode, void (*drawText)(const char* text)) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);  // the colours of the text must not become the material
    glDisable(GL_TEXTURE_2D);      // nor a texture colour the text
    char name[atomNameSize];
    // shadow, then text: colour, and pixels right and down of the text's place
    const float colours[2][3] = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    const int shifts[2] = {1, 0};
    for (int i = 0; i < molecule.atomCount; ++i) {
        const Atom& atom = molecule.atoms[i];
        if (!hasFinitePosition(atom)) continue;
        const char* text = elementSymbol(atom.atomicNumber);
        if (mode == labelsNumbered) {
            formatAtomName(atom.atomicNumber, i + 1, name);
            text = name;
        }
        for (int pass = 0; pass < 2; ++pass) {
            glColor3fv(colours[pass]);
            glRasterPos3d(atom.x, atom.y, atom.z);
            glBitmap(0, 0, 0.0f, 0.0f, float(labelOffsetX + shifts[pass]), float(labelOffsetY - shifts[pass]),
                     nullptr);
            drawText(text);
        }
    }
    glPopAttrib();
}
