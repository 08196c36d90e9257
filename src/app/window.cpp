// Window set-up and event wiring.
#include "app/window.h"

int openViewerWindow(int, char**) { return 0; }
