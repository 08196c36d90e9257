// The refusal dialog: the kept lines of a message above an OK button, drawn with GLUT bitmap text.
#include "app/dialog.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <cstring>

constexpr int dialogMargin = 16;        // pixels around the text and below the button
constexpr int dialogLineHeight = 18;    // pixels from one baseline to the next
constexpr int dialogTextAscent = 12;    // pixels from a line's top to its baseline
constexpr int dialogButtonWidth = 80;   // pixels
constexpr int dialogButtonHeight = 26;  // pixels
constexpr int dialogButtonGap = 14;     // pixels between the last line and the button
constexpr int dialogMinimumWidth = 240; // pixels
constexpr int keyReturn = 13;
constexpr int keyEscape = 27;
constexpr int keySpace = 32;

// The message, as start-up reported it.
static char dialogLines[dialogLineCapacity][dialogLineSize] = {};
static int dialogLineCount = 0;
// The window's size as last reshaped; the button stays centred at its foot.
static int dialogWidth = 0;   // pixels
static int dialogHeight = 0;  // pixels
static bool buttonPressed = false;  // the left button went down on OK

static void* const dialogFont = GLUT_BITMAP_HELVETICA_12;

void keepDialogLine(const char* text) {
    if (dialogLineCount >= dialogLineCapacity) return;
    char* line = dialogLines[dialogLineCount++];
    std::strncpy(line, text, dialogLineSize - 1);
    line[dialogLineSize - 1] = '\0';
    size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
}

static int textWidth(const char* text) {
    int width = 0;
    for (const char* c = text; *c; ++c) width += glutBitmapWidth(dialogFont, static_cast<unsigned char>(*c));
    return width;
}

// The text with its first character's baseline at (x, y).
static void drawText(int x, int y, const char* text) {
    glRasterPos2i(x, y);
    for (const char* c = text; *c; ++c) glutBitmapCharacter(dialogFont, static_cast<unsigned char>(*c));
}

static int buttonLeft() { return (dialogWidth - dialogButtonWidth) / 2; }
static int buttonTop() { return dialogHeight - dialogMargin - dialogButtonHeight; }

static bool onButton(int x, int y) {
    return x >= buttonLeft() && x < buttonLeft() + dialogButtonWidth && y >= buttonTop() &&
           y < buttonTop() + dialogButtonHeight;
}

// Pixel coordinates with (0, 0) at the top left, as the mouse reports them.
static void onDialogDisplay() {
    glViewport(0, 0, dialogWidth, dialogHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, dialogWidth, dialogHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.93f, 0.93f, 0.93f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    glColor3f(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < dialogLineCount; ++i) {
        drawText(dialogMargin, dialogMargin + i * dialogLineHeight + dialogTextAscent, dialogLines[i]);
    }

    // The button: a dark frame, a lighter face, "OK" in its middle.
    int left = buttonLeft();
    int top = buttonTop();
    glColor3f(0.35f, 0.35f, 0.35f);
    glRecti(left, top, left + dialogButtonWidth, top + dialogButtonHeight);
    float face = buttonPressed ? 0.72f : 0.82f;
    glColor3f(face, face, face);
    glRecti(left + 1, top + 1, left + dialogButtonWidth - 1, top + dialogButtonHeight - 1);
    glColor3f(0.0f, 0.0f, 0.0f);
    const char* label = "OK";
    drawText(left + (dialogButtonWidth - textWidth(label)) / 2, top + (dialogButtonHeight + dialogTextAscent) / 2 - 1,
             label);
    glutSwapBuffers();
}

static void onDialogReshape(int width, int height) {
    dialogWidth = width;
    dialogHeight = height;
}

static void onDialogKey(unsigned char key, int, int) {
    if (key == keyReturn || key == keyEscape || key == keySpace) glutLeaveMainLoop();
}

// OK takes a press and a release both on it, as a button of any toolkit does.
static void onDialogMouse(int button, int state, int x, int y) {
    if (button != GLUT_LEFT_BUTTON) return;
    if (state == GLUT_DOWN) {
        buttonPressed = onButton(x, y);
    } else {
        bool chosen = buttonPressed && onButton(x, y);
        buttonPressed = false;
        if (chosen) glutLeaveMainLoop();
    }
    glutPostRedisplay();
}

void showRefusalDialog(int argc, char** argv) {
    // freeglut ends the process when it cannot open the display: without one, stay quiet.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    glutInit(&argc, argv);
    // Closing the window returns from the loop, so the run ends with the refusal's status.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    int widest = textWidth("OK");
    for (int i = 0; i < dialogLineCount; ++i) {
        int width = textWidth(dialogLines[i]);
        if (width > widest) widest = width;
    }
    int width = widest + 2 * dialogMargin;
    if (width < dialogMinimumWidth) width = dialogMinimumWidth;
    int height = dialogMargin + dialogLineCount * dialogLineHeight + dialogButtonGap + dialogButtonHeight + dialogMargin;
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    glutInitWindowSize(width, height);
    // In the middle of the screen, a little above, where a message is looked for.
    int screenWidth = glutGet(GLUT_SCREEN_WIDTH);
    int screenHeight = glutGet(GLUT_SCREEN_HEIGHT);
    if (screenWidth > width && screenHeight > height)
        glutInitWindowPosition((screenWidth - width) / 2, (screenHeight - height) / 3);
    dialogWidth = width;
    dialogHeight = height;
    glutCreateWindow("Zarvex");
    glutDisplayFunc(onDialogDisplay);
    glutReshapeFunc(onDialogReshape);
    glutKeyboardFunc(onDialogKey);
    glutMouseFunc(onDialogMouse);
    glutMainLoop();
}
