#pragma once
// The windows' key and mouse handlers are written for classic numeric codes: key codes (13 Enter,
// 27 Escape, 65 'A', 112 F1, ...), a shift state (1 Shift, 2 Ctrl, 4 Alt) and mouse buttons
// (1 left, 2 right, 4 middle). The controls translate Qt's events into them with these helpers.
#include <Qt>

namespace controls {

enum KeyCode : int {
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyReturn = 13,
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeyInsert = 45,
    vbKeyDelete = 46,
    vbKeyF1 = 112,
};
enum ShiftState : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
enum MouseButtonCode : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

// The classic code of a Qt key (letters as capitals, digits as themselves); 0 for keys without one.
int KeyCodeOf(int qtKey);
// The shift state of Qt modifiers.
int ShiftStateOf(Qt::KeyboardModifiers modifiers);
// The button code of a Qt mouse button; 0 for other buttons.
int ButtonCodeOf(Qt::MouseButton button);

} // namespace controls
