// The refusal dialog through the recording GLUT double: which lines it keeps, how large its window is.
#include "app/dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/recorder.h"

extern void (*displayCallback)();
extern std::string createdWindowTitle;

namespace {

// The characters drawn from each raster position on: the lines, then the button's label.
std::vector<int> drawnTexts() {
    std::vector<int> lengths;
    for (const RecordedCall& call : recordedCalls) {
        if (call.name == "glRasterPos2i") lengths.push_back(0);
        if (call.name == "glutBitmapCharacter" && !lengths.empty()) ++lengths.back();
    }
    return lengths;
}

// The double gives 7 pixels a character. One test: the kept lines are the module's for the whole run.
TEST(RefusalDialog, KeepsLinesUpToItsCapacityAndFitsTheWindowToThem) {
    const std::string longLine(300, 'x');
    keepDialogLine("Incorrect file type.\n");
    keepDialogLine(longLine.c_str());
    keepDialogLine("no line end");
    for (int i = 3; i < dialogLineCapacity + 2; ++i) keepDialogLine("more\n");

    setenv("DISPLAY", ":0", 1);  // the double opens nothing
    clearRecordedCalls();
    showRefusalDialog(0, nullptr);
    EXPECT_EQ("Zarvex", createdWindowTitle);
    std::vector<RecordedCall> size = callsNamed("glutInitWindowSize");
    ASSERT_EQ(1u, size.size());
    const int margin = 16, lineHeight = 18, gap = 14, button = 26;
    EXPECT_EQ(7 * (dialogLineSize - 1) + 2 * margin, size[0].args[0]);
    EXPECT_EQ(margin + dialogLineCapacity * lineHeight + gap + button + margin, size[0].args[1]);
    EXPECT_EQ(1, countCalls("glutMainLoop"));

    clearRecordedCalls();
    ASSERT_NE(nullptr, displayCallback);
    displayCallback();
    std::vector<int> texts = drawnTexts();
    ASSERT_EQ(size_t(dialogLineCapacity + 1), texts.size());
    EXPECT_EQ(20, texts[0]);  // its line end left out
    EXPECT_EQ(dialogLineSize - 1, texts[1]);
    EXPECT_EQ(11, texts[2]);
    EXPECT_EQ(4, texts[dialogLineCapacity - 1]);
    EXPECT_EQ(2, texts[dialogLineCapacity]);  // OK
    EXPECT_EQ(1, countCalls("glutSwapBuffers"));
}

// freeglut would end the process on a display it cannot open: without one there is no dialog.
TEST(RefusalDialog, NoDisplayNoWindow) {
    for (const char* display : {"", static_cast<const char*>(nullptr)}) {
        if (display) {
            setenv("DISPLAY", display, 1);
        } else {
            unsetenv("DISPLAY");
        }
        clearRecordedCalls();
        showRefusalDialog(0, nullptr);
        EXPECT_EQ(0, countCalls("glutInit"));
        EXPECT_EQ(0, countCalls("glutMainLoop"));
    }
}

}  // namespace
