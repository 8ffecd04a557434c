#pragma once
// The main window's place in the settings file: the common keys MainTop, MainLeft, MainWidth,
// MainHeight and MainState, and beside them one place per screen, so that with several monitors
// the window opens where it was on the screen it was closed on, and where it last was on a
// remaining screen when that one is unplugged.
#include "platform/Placement.h"

class QWidget;

// The stored place (twips) and state to open the main window with.
platform::WindowPlace ReadMainWindowPlace();
// Writes the window's place as it closes: the state always, the frame only in the normal state.
void WriteMainWindowPlace(const QWidget* window);
