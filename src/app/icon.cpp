// The window's icon: the four XPM images, decoded and set as _NET_WM_ICON.
#include "app/icon.h"

#include <cstdio>
#include <cstring>

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "resources/zarvex-16.xpm"
#include "resources/zarvex-20.xpm"
#include "resources/zarvex-32.xpm"
#include "resources/zarvex-40.xpm"

// Sizes the two colour tables in decodeIconImage, which refuses an image declaring more colours
// before it stores any.
constexpr int maxIconColours = 64;

// The images in the order of windowIconSizes.
static const char* const* const windowIconImages[windowIconCount] = {
    zarvex32Xpm,
    zarvex20Xpm,
    zarvex16Xpm,
    zarvex40Xpm,
};

static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" as opaque 0xFFRRGGBB, "None" as 0; false for anything else.
static bool parseIconColour(const char* text, unsigned long* argb) {
    if (std::strcmp(text, "None") == 0) {
        *argb = 0;
        return true;
    }
    // Exactly seven characters, so the loop below reads text[1] to text[6] without passing the
    // terminator.
    if (text[0] != '#' || std::strlen(text) != 7) return false;
    unsigned long rgb = 0;
    for (int i = 1; i < 7; ++i) {
        int d = hexDigit(text[i]);
        if (d < 0) return false;
        // Each digit moves the earlier ones up four bits: "#102030" builds 0x1, 0x10, 0x102 and so
        // on to 0x102030, and the alpha byte then makes it 0xFF102030.
        rgb = rgb * 16 + static_cast<unsigned long>(d);
    }
    *argb = 0xFF000000ul | rgb;
    return true;
}

// The strings come in a fixed order: xpm[0] the header, then one line per colour, then one per
// pixel row. A bad row is found only after earlier pixels are stored, so on 0 the contents of
// values must not be used.
int decodeIconImage(const char* const* xpm, unsigned long* values, int capacity) {
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &charsPerPixel) != 4) return 0;
    if (width <= 0 || height <= 0 || colours <= 0 || colours > maxIconColours) return 0;
    if (charsPerPixel != 1) return 0;
    // The limits of 256 are tested first, which keeps the product within 65536 and clear of int
    // overflow.
    if (width > 256 || height > 256 || 2 + width * height > capacity) return 0;

    char keys[maxIconColours];
    unsigned long argb[maxIconColours];
    for (int c = 0; c < colours; ++c) {
        const char* line = xpm[1 + c];
        // Room for the 15 characters that %15s may store and the terminator. The scan starts after
        // line[0] because the pixel's character may itself be a space.
        char colour[16];
        // a colour line: the pixel's character, "c", the colour
        if (line[0] == '\0' || std::sscanf(line + 1, " c %15s", colour) != 1) return 0;
        if (!parseIconColour(colour, &argb[c])) return 0;
        keys[c] = line[0];
    }
    values[0] = static_cast<unsigned long>(width);
    values[1] = static_cast<unsigned long>(height);
    for (int y = 0; y < height; ++y) {
        const char* row = xpm[1 + colours + y];
        // Checked before the loop, so that row[x] stays inside the string.
        if (static_cast<int>(std::strlen(row)) != width) return 0;
        for (int x = 0; x < width; ++x) {
            int c = 0;
            while (c < colours && keys[c] != row[x]) ++c;
            if (c == colours) return 0;
            // The 2 skips width and height: in a 16-pixel-wide image, x = 3, y = 2 lands at 2 + 32
            // + 3 = 37.
            values[2 + y * width + x] = argb[c];
        }
    }
    return 2 + width * height;
}

// Each image starts where the last one ended: 1026 values for 32x32, then 402, 258 and 1602, which
// add up to windowIconValueCount, 3288. One malformed image makes the whole result 0.
int buildWindowIcon(unsigned long* values, int capacity) {
    int count = 0;
    for (int i = 0; i < windowIconCount; ++i) {
        int n = decodeIconImage(windowIconImages[i], values + count, capacity - count);
        if (n == 0) return 0;
        count += n;
    }
    return count;
}

void setWindowIcon() {
    Display* display = glXGetCurrentDisplay();
    // Without a current GL context there is no display to ask, so this has to run after the window
    // is created.
    if (!display) return;
    // freeglut draws straight into its top-level window, so the GLX drawable is that window.
    Window window = glXGetCurrentDrawable();
    // _NET_WM_ICON is a CARDINAL list; Xlib hands 32-bit items over as longs.
    static unsigned long values[windowIconValueCount];
    int count = buildWindowIcon(values, windowIconValueCount);
    if (count == 0) return;
    Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    // The count is in items, not bytes, as format 32 requires.
    XChangeProperty(display, window, icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(values), count);
}
