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

// Whether pixel (x, y) of a recorded glyph is set: its bytes follow the six scalars.
bool glyphPixel(const RecordedCall& glyph, int x, int y) {
    const int rowBytes = (int(glyph.args[0]) + 7) / 8;
    const unsigned byte = unsigned(glyph.args[6 + size_t(y * rowBytes + x / 8)]);
    return byte & (0x80u >> (x % 8));
}

// glBitmap draws one for one whatever the pixel zoom: each pixel of a glyph
// becomes a square of four in a bitmap twice as wide and high, its origin and
// advance twice the glyph's.
TEST(DrawDoubledBitmapText, EachPixelASquareOfFourAtTwiceTheOriginAndAdvance) {
    const char* text = "C17 Hg@W~";
    clearRecordedCalls();
    drawBitmapText(text);
    const std::vector<RecordedCall> plain = callsNamed("glBitmap");
    clearRecordedCalls();
    drawDoubledBitmapText(text);
    const std::vector<RecordedCall> doubled = callsNamed("glBitmap");
    ASSERT_EQ(plain.size(), doubled.size());
    EXPECT_EQ(2 * bitmapTextWidth(text), doubledBitmapTextWidth(text));
    int lit = 0;
    for (size_t g = 0; g < plain.size(); ++g) {
        SCOPED_TRACE(text[g]);
        const RecordedCall& one = plain[g];
        const RecordedCall& two = doubled[g];
        ASSERT_EQ(2 * one.args[0], two.args[0]);
        ASSERT_EQ(2.0 * fontRows, two.args[1]);
        EXPECT_EQ(0.0, two.args[2]);
        EXPECT_EQ(2.0 * fontBaseline, two.args[3]);
        EXPECT_EQ(2 * one.args[4], two.args[4]);
        ASSERT_EQ(6 + size_t(2 * fontRows) * size_t((int(two.args[0]) + 7) / 8), two.args.size());
        for (int y = 0; y < 2 * fontRows; ++y)
            for (int x = 0; x < int(two.args[0]); ++x) {
                ASSERT_EQ(glyphPixel(one, x / 2, y / 2), glyphPixel(two, x, y)) << x << "," << y;
                lit += glyphPixel(two, x, y);
            }
    }
    EXPECT_GT(lit, 400) << "the glyphs are there";
    EXPECT_EQ(1, countCalls("glPopClientAttrib"));
}

}  // namespace
