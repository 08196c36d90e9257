// The CLIPBOARD selection served from a forked process: the window's thread
// only forks and hears back that the selection is owned, so a slow or absent
// reader never holds the window up, and the text outlives the window.
#include "app/clipboard.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One INCR transfer under way: the requestor deletes the property, the next chunk follows.
struct Transfer {
    Window requestor;
    Atom property;
    Atom type;
    size_t sent;  // bytes of the text already handed over
};

struct Atoms {
    Atom clipboard, targets, utf8, text, incr, stamp;
};

// A requestor that vanished mid-transfer gives BadWindow: nothing to do about it.
int ignoreXError(Display*, XErrorEvent*) { return 0; }
// The server's display went away: the selection went with it.
int endOnLostDisplay(Display*) { _exit(0); }

// A server time for the ownership, from a property change on our own window.
Time serverTime(Display* display, Window window, Atom stamp) {
    XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    for (;;) {
        XWindowEvent(display, window, PropertyChangeMask, &event);
        if (event.type == PropertyNotify && event.xproperty.atom == stamp) return event.xproperty.time;
    }
}

void answerRequest(Display* display, const Atoms& atoms, const std::string& text, size_t chunk,
                   const XSelectionRequestEvent& request, std::vector<Transfer>* transfers) {
    XSelectionEvent reply = {};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // a client of before ICCCM names no property: the target stands for it
    reply.property = request.property != None ? request.property : request.target;
    if (request.target == atoms.targets) {
        const Atom offered[] = {atoms.targets, atoms.utf8, XA_STRING, atoms.text};
        XChangeProperty(display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 4);
    } else if (request.target == atoms.utf8 || request.target == XA_STRING || request.target == atoms.text) {
        // the text is the program's own ASCII and file names as they are: STRING takes it as it is
        const Atom type = request.target == XA_STRING ? XA_STRING : atoms.utf8;
        if (text.size() <= chunk) {
            XChangeProperty(display, request.requestor, reply.property, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        } else {
            XSelectInput(display, request.requestor, PropertyChangeMask);
            const long size = static_cast<long>(text.size());
            XChangeProperty(display, request.requestor, reply.property, atoms.incr, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            transfers->push_back({request.requestor, reply.property, type, 0});
        }
    } else {
        reply.property = None;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

// The requestor took the last chunk: the next one, or the empty one that ends the transfer.
void continueTransfer(Display* display, const std::string& text, size_t chunk, const XPropertyEvent& event,
                      std::vector<Transfer>* transfers) {
    if (event.state != PropertyDelete) return;
    for (size_t i = 0; i < transfers->size(); ++i) {
        Transfer& transfer = (*transfers)[i];
        if (transfer.requestor != event.window || transfer.property != event.atom) continue;
        const size_t part = std::min(chunk, text.size() - transfer.sent);
        XChangeProperty(display, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data() + transfer.sent), static_cast<int>(part));
        transfer.sent += part;
        if (part == 0) {
            XSelectInput(display, transfer.requestor, NoEventMask);
            transfers->erase(transfers->begin() + static_cast<long>(i));
        }
        return;
    }
}

// The serving process: owns the selection, tells the window so on `ready`,
// answers until another client owns it. Never returns.
[[noreturn]] void serveSelection(const char* displayName, const std::string& text, int ready) {
    XSetIOErrorHandler(endOnLostDisplay);
    XSetErrorHandler(ignoreXError);
    Display* display = XOpenDisplay(displayName);
    if (!display) {
        const char failed = '0';
        (void)!write(ready, &failed, 1);
        _exit(1);
    }
    Atoms atoms;
    atoms.clipboard = XInternAtom(display, "CLIPBOARD", False);
    atoms.targets = XInternAtom(display, "TARGETS", False);
    atoms.utf8 = XInternAtom(display, "UTF8_STRING", False);
    atoms.text = XInternAtom(display, "TEXT", False);
    atoms.incr = XInternAtom(display, "INCR", False);
    atoms.stamp = XInternAtom(display, "ZARVEX_SELECTION_TIME", False);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    XSetSelectionOwner(display, atoms.clipboard, window, serverTime(display, window, atoms.stamp));
    const char owned = XGetSelectionOwner(display, atoms.clipboard) == window ? '1' : '0';
    (void)!write(ready, &owned, 1);
    close(ready);
    if (owned != '1') _exit(1);

    long most = XExtendedMaxRequestSize(display);
    if (most == 0) most = XMaxRequestSize(display);
    const size_t chunk = static_cast<size_t>(std::min(maxClipboardChunk, most * 4 - 256));
    std::vector<Transfer> transfers;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            answerRequest(display, atoms, text, chunk, event.xselectionrequest, &transfers);
        } else if (event.type == PropertyNotify && event.xproperty.window != window) {
            continueTransfer(display, text, chunk, event.xproperty, &transfers);
        } else if (event.type == SelectionClear && event.xselectionclear.selection == atoms.clipboard) {
            XCloseDisplay(display);
            _exit(0);
        }
        XFlush(display);
    }
}

}  // namespace

const char* windowDisplayName() {
    Display* display = glXGetCurrentDisplay();
    return display ? DisplayString(display) : std::getenv("DISPLAY");
}

bool offerClipboardText(const char* displayName, const std::string& text, std::string* why) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    // Forked twice, so the server is nobody's child here and needs no waiting for.
    const pid_t child = fork();
    if (child < 0) {
        *why = std::strerror(errno);
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    if (child == 0) {
        if (fork() != 0) _exit(0);
        setsid();
        // Nothing of the window's is kept: not its X connection, which would
        // hold the window up after it closed, nor its output, which a reader
        // waits on to its end.
        const int nothing = open("/dev/null", O_RDWR);
        for (int stream = 0; stream < 3; ++stream) dup2(nothing, stream);
        dup2(ready[1], 3);
        close_range(4, ~0U, 0);
        serveSelection(displayName, text, 3);
    }
    close(ready[1]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    pollfd answer = {ready[0], POLLIN, 0};
    char owned = '0';
    const bool heard = poll(&answer, 1, clipboardReadyMilliseconds) == 1 && read(ready[0], &owned, 1) == 1;
    close(ready[0]);
    if (!heard || owned != '1') {
        *why = heard ? "the display refused the selection" : "the selection server did not answer";
        return false;
    }
    return true;
}
