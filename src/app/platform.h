// What the window system needs of this platform (X11 through freeglut), kept in one place.
#pragma once

int initWindowSystem(int bindingArgument);  // 0 ready; X11 needs no set-up

// Closing the window through the window manager makes glutMainLoop return.
void keepMainLoopOnClose();
// Exit: the main loop ends once the running handler has returned.
void postCloseRequest(int window);
