// The platform layer: X11 specifics under freeglut (icon property, close action, pop-up menu mending).
#include "app/platform.h"

#include <cstdio>
#include <cstring>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
// Last: it defines min and max as macros.
#include <X11/Xlibint.h>

#include "resources/zarvex-16.xpm"
#include "resources/zarvex-20.xpm"
#include "resources/zarvex-32.xpm"
#include "resources/zarvex-40.xpm"

constexpr int maxIconColours = 64;

// The images in the order of windowIconSizes.
static const char* const* const windowIconImages[windowIconCount] = {
    zarvex32Xpm,
    zarvex20Xpm,
    zarvex16Xpm,
    zarvex40Xpm,
};

// Where the pop-up menu's windows stand, learnt from their configure and map
// events; whether the menu is open; the converters those events and the
// button events had before.
struct MenuWindowPlace {
    Window window;
    int x, y;           // pixels from the screen's corner
    int width, height;  // pixels
    int shownOrder;     // 0 hidden; the latest shown has the highest
    bool needsRepaint;  // shown since the last repaint
};
constexpr int maxMenuWindows = 8;
constexpr unsigned menuRepaintInterval = 40;  // milliseconds
static MenuWindowPlace menuWindows[maxMenuWindows];
static int menuWindowCount = 0;
static int menuShowCount = 0;
static Window menuParentWindow = 0;  // the viewer's window
static Display* menuDisplay = nullptr;
static bool menuInUse = false;
static bool menuRepaintPending = false;  // a repaint timer is set
static Bool (*plainButtonPress)(Display*, XEvent*, xEvent*) = nullptr;
static Bool (*plainButtonRelease)(Display*, XEvent*, xEvent*) = nullptr;
static Bool (*plainConfigure)(Display*, XEvent*, xEvent*) = nullptr;
static Bool (*plainMap)(Display*, XEvent*, xEvent*) = nullptr;
static Bool (*plainUnmap)(Display*, XEvent*, xEvent*) = nullptr;
static Bool (*plainInputEvent)(Display*, XGenericEventCookie*, xEvent*) = nullptr;

int initWindowSystem(int) { return 0; }

void keepMainLoopOnClose() {
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
}

// glutLeaveMainLoop only marks the loop to stop: the event being handled ends
// first, as a close request posted to the window would.
void postCloseRequest(int) { glutLeaveMainLoop(); }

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
    if (text[0] != '#' || std::strlen(text) != 7) return false;
    unsigned long rgb = 0;
    for (int i = 1; i < 7; ++i) {
        int d = hexDigit(text[i]);
        if (d < 0) return false;
        rgb = rgb * 16 + static_cast<unsigned long>(d);
    }
    *argb = 0xFF000000ul | rgb;
    return true;
}

int decodeIconImage(const char* const* xpm, unsigned long* values, int capacity) {
    int width = 0, height = 0, colours = 0, charsPerPixel = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &charsPerPixel) != 4) return 0;
    if (width <= 0 || height <= 0 || colours <= 0 || colours > maxIconColours) return 0;
    if (charsPerPixel != 1) return 0;
    if (width > 256 || height > 256 || 2 + width * height > capacity) return 0;

    char keys[maxIconColours];
    unsigned long argb[maxIconColours];
    for (int c = 0; c < colours; ++c) {
        const char* line = xpm[1 + c];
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
        if (static_cast<int>(std::strlen(row)) != width) return 0;
        for (int x = 0; x < width; ++x) {
            int c = 0;
            while (c < colours && keys[c] != row[x]) ++c;
            if (c == colours) return 0;
            values[2 + y * width + x] = argb[c];
        }
    }
    return 2 + width * height;
}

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
    if (!display) return;
    // freeglut draws straight into its top-level window, so the GLX drawable is that window.
    Window window = glXGetCurrentDrawable();
    // _NET_WM_ICON is a CARDINAL list; Xlib hands 32-bit items over as longs.
    static unsigned long values[windowIconValueCount];
    int count = buildWindowIcon(values, windowIconValueCount);
    if (count == 0) return;
    Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, window, icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(values), count);
}

// The row of a window other than the viewer's, added on first sight; null
// when the table is full.
static MenuWindowPlace* menuWindowPlace(Window window) {
    for (int i = 0; i < menuWindowCount; ++i)
        if (menuWindows[i].window == window) return &menuWindows[i];
    if (menuWindowCount == maxMenuWindows) return nullptr;
    MenuWindowPlace* place = &menuWindows[menuWindowCount++];
    *place = MenuWindowPlace{window, 0, 0, 0, 0, 0, false};
    return place;
}

static Bool convertConfigure(Display* display, XEvent* event, xEvent* wire) {
    Bool kept = plainConfigure(display, event, wire);
    const XConfigureEvent& e = event->xconfigure;
    if (kept && e.window != menuParentWindow && e.window == e.event) {
        if (MenuWindowPlace* place = menuWindowPlace(e.window)) {
            place->x = e.x;
            place->y = e.y;
            place->width = e.width;
            place->height = e.height;
        }
    }
    return kept;
}

static Bool convertMap(Display* display, XEvent* event, xEvent* wire) {
    Bool kept = plainMap(display, event, wire);
    const XMapEvent& e = event->xmap;
    if (kept && e.window != menuParentWindow && e.window == e.event) {
        if (MenuWindowPlace* place = menuWindowPlace(e.window)) {
            place->shownOrder = ++menuShowCount;
            place->needsRepaint = true;
        }
    }
    return kept;
}

static Bool convertUnmap(Display* display, XEvent* event, xEvent* wire) {
    Bool kept = plainUnmap(display, event, wire);
    const XUnmapEvent& e = event->xunmap;
    if (kept && e.window != menuParentWindow && e.window == e.event)
        if (MenuWindowPlace* place = menuWindowPlace(e.window)) place->shownOrder = 0;
    return kept;
}

// The shown menu window under a screen point, the latest shown first; null if none.
static const MenuWindowPlace* menuWindowAt(int x, int y) {
    const MenuWindowPlace* found = nullptr;
    for (int i = 0; i < menuWindowCount; ++i) {
        const MenuWindowPlace& p = menuWindows[i];
        if (p.shownOrder == 0 || x < p.x || y < p.y || x >= p.x + p.width || y >= p.y + p.height) continue;
        if (!found || p.shownOrder > found->shownOrder) found = &p;
    }
    return found;
}

// A button event on the viewer's window while the menu is shown, as freeglut's
// menu can use it. Over a menu window it becomes that window's event, in its
// coordinates, so a press, drag and release chooses the entry under the
// pointer, as a click does. Elsewhere, if its window coordinates read as
// screen ones (as freeglut reads them) would fall on a menu, it gets its screen
// coordinates, so it never chooses an entry it is not over. With no menu shown
// nothing changes.
static void placeMenuButton(Window* window, int rootX, int rootY, int* x, int* y) {
    if (const MenuWindowPlace* place = menuWindowAt(rootX, rootY)) {
        *window = place->window;
        *x = rootX - place->x;
        *y = rootY - place->y;
    } else if (menuWindowAt(*x, *y)) {
        *x = rootX;
        *y = rootY;
    }
}

static Bool convertButton(Display* display, XEvent* event, xEvent* wire) {
    const bool press = (wire->u.u.type & 0x7F) == ButtonPress;
    Bool kept = (press ? plainButtonPress : plainButtonRelease)(display, event, wire);
    XButtonEvent& e = event->xbutton;
    if (kept && e.window == menuParentWindow) placeMenuButton(&e.window, e.x_root, e.y_root, &e.x, &e.y);
    return kept;
}

// freeglut takes its buttons from XInput 2 where the server has it, and makes
// core events of them: mend those at the source.
static Bool convertInputEvent(Display* display, XGenericEventCookie* cookie, xEvent* wire) {
    Bool kept = plainInputEvent(display, cookie, wire);
    const bool button = cookie->evtype == XI_ButtonPress || cookie->evtype == XI_ButtonRelease;
    if (kept && button && cookie->data) {
        XIDeviceEvent* e = static_cast<XIDeviceEvent*>(cookie->data);
        if (e->event == menuParentWindow) {
            int x = int(e->event_x), y = int(e->event_y);
            placeMenuButton(&e->event, int(e->root_x), int(e->root_y), &x, &y);
            e->event_x = x;
            e->event_y = y;
        }
    }
    return kept;
}

// Mesa's software renderer shows a window's first frame after a resize in the
// old size, and freeglut resizes a menu window when it first shows it; a
// submenu the pointer has not reached draws no second frame, so it would stay
// blank. While the menu is open, every menu window just shown is exposed once
// more, which draws it again at its size.
static void repaintShownMenus(int) {
    menuRepaintPending = false;
    bool exposed = false;
    for (int i = 0; i < menuWindowCount; ++i) {
        MenuWindowPlace& place = menuWindows[i];
        if (!place.needsRepaint) continue;
        place.needsRepaint = false;
        if (place.shownOrder == 0) continue;
        XClearArea(menuDisplay, place.window, 0, 0, 0, 0, True);
        exposed = true;
    }
    if (exposed) XFlush(menuDisplay);
    if (menuInUse) {
        menuRepaintPending = true;
        glutTimerFunc(menuRepaintInterval, repaintShownMenus, 0);
    }
}

static void onMenuState(int state) {
    menuInUse = state == GLUT_MENU_IN_USE;
    if (menuInUse && !menuRepaintPending) {
        menuRepaintPending = true;
        glutTimerFunc(menuRepaintInterval, repaintShownMenus, 0);
    }
}

void mendMenuButtons() {
    Display* display = glXGetCurrentDisplay();
    if (!display || plainButtonRelease) return;
    menuDisplay = display;
    menuParentWindow = glXGetCurrentDrawable();
    glutMenuStateFunc(onMenuState);
    plainConfigure = XESetWireToEvent(display, ConfigureNotify, convertConfigure);
    plainMap = XESetWireToEvent(display, MapNotify, convertMap);
    plainUnmap = XESetWireToEvent(display, UnmapNotify, convertUnmap);
    plainButtonPress = XESetWireToEvent(display, ButtonPress, convertButton);
    plainButtonRelease = XESetWireToEvent(display, ButtonRelease, convertButton);
    int inputOpcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(display, "XInputExtension", &inputOpcode, &firstEvent, &firstError)) return;
    plainInputEvent = XESetWireToEventCookie(display, inputOpcode, convertInputEvent);
    // No converter yet: nobody asked for XInput events, so none will come.
    if (!plainInputEvent) XESetWireToEventCookie(display, inputOpcode, nullptr);
}
