/*
 * Turns mouse presses, moves and releases on the divider into the MouseDown, MouseMove and MouseUp
 * signals, each with a button code, a shift code and the position in twips. A press or release
 * carries only the button that changed, while a move carries every button still held.
 */
#include "composition/PaneDivider.h"

#include "controls/KeyCodes.h"
#include "platform/Twips.h"

#include <QMouseEvent>
#include <cmath>

namespace {

// Ors together the codes of the held left, right and middle buttons; any other button adds
// nothing.
int buttonsCode(Qt::MouseButtons buttons) {
    int code = 0;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (buttons & b)
            code |= controls::ButtonCodeOf(b);
    return code;
}

// Positions are rounded to the nearest whole twip: at 15 twips per pixel, x = 10.4 pixels gives
// 156.
int twipsX(const QMouseEvent* e) {
    return int(std::lround(e->position().x() * platform::TwipsPerPixelX()));
}
int twipsY(const QMouseEvent* e) {
    return int(std::lround(e->position().y() * platform::TwipsPerPixelY()));
}

} // namespace

PaneDivider::PaneDivider(Qt::Orientation orientation, QWidget* parent) : QFrame(parent) {
    setCursor(orientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    setFrameShape(QFrame::NoFrame);
}

void PaneDivider::mousePressEvent(QMouseEvent* event) {
    emit MouseDown(controls::ButtonCodeOf(event->button()), controls::ShiftStateOf(event->modifiers()),
                   twipsX(event), twipsY(event));
}

void PaneDivider::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMove(buttonsCode(event->buttons()), controls::ShiftStateOf(event->modifiers()), twipsX(event),
                   twipsY(event));
}

void PaneDivider::mouseReleaseEvent(QMouseEvent* event) {
    emit MouseUp(controls::ButtonCodeOf(event->button()), controls::ShiftStateOf(event->modifiers()),
                 twipsX(event), twipsY(event));
}
