// The label font without GLUT, through the recording double: one glBitmap a
// glyph on the one baseline, each advancing by its width, as GLUT draws them.
#include "render/bitmapfont.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "support/recorder.h"

namespace {

TEST(DrawBitmapText, OneGlyphEachOnTheBaselineAdvancingByItsWidth) {
    clearRecordedCalls();
    // a byte before the table, one after it and one beyond ASCII draw nothing
    drawBitmapText("C6\x1f~\x7f\xe9 H");
    const std::vector<RecordedCall> glyphs = callsNamed("glBitmap");
    ASSERT_EQ(5u, glyphs.size());  // C 6 ~ space H
    for (const RecordedCall& g : glyphs) {
        EXPECT_GT(g.args[0], 0.0);                 // width
        EXPECT_EQ(fontRows, g.args[1]);            // height
        EXPECT_EQ(0.0, g.args[2]);                 // x origin
        EXPECT_EQ(double(fontBaseline), g.args[3]);
        EXPECT_EQ(g.args[0], g.args[4]);           // advance
        EXPECT_EQ(0.0, g.args[5]);
    }
    // rows packed byte by byte while the glyphs are drawn, the store restored after
    ASSERT_EQ(1, countCalls("glPushClientAttrib"));
    EXPECT_EQ(double(GL_CLIENT_PIXEL_STORE_BIT), callsNamed("glPushClientAttrib")[0].args[0]);
    EXPECT_EQ(1, countCalls("glPopClientAttrib"));
    bool packed = false;
    for (const RecordedCall& c : callsNamed("glPixelStorei"))
        packed = packed || (c.args[0] == GL_UNPACK_ALIGNMENT && c.args[1] == 1);
    EXPECT_TRUE(packed);
    EXPECT_EQ("glPopClientAttrib", recordedCalls.back().name);
}

}  // namespace
