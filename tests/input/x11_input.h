#pragma once

#include <X11/keysym.h>  // the XK_ key names, for callers

// Real input events on the test display through the XTest extension, as a
// keyboard and a mouse would send them, to the window that has the focus.

// Gives the window the keyboard focus, once it is on screen, and puts the
// pointer over its middle. From then on every key and mouse move first waits
// for that window to have the focus (asking for it again), so none is lost to
// a window that took it meanwhile. False if it never gets it.
bool focusWindow(unsigned long windowId);
// Presses (`down`) or lets go of the key.
bool setKey(unsigned long keysym, bool down);
// Presses the key and lets it go after `holdSeconds`.
bool pressKey(unsigned long keysym, double holdSeconds = 0.1);
// Moves the pointer by (dx, dy) pixels, in `steps` equal moves.
bool moveMouseBy(int dx, int dy, int steps = 10);
