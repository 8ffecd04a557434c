#pragma once
class QWidget;

namespace platform {

// Brings a window whose stored place is (nearly) off every screen back onto the nearest one, so a
// position saved on a monitor that is gone never opens a window the user cannot see. A window
// that shows at least a grip of its top edge on some screen is left where it is.
void KeepOnScreen(QWidget* window);

} // namespace platform
