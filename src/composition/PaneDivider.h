#pragma once
// A divider bar between two panes of a window, dragged with the mouse. It reports the mouse in
// twips within itself, with the classic button and shift codes (controls/KeyCodes.h); what a drag
// does is up to the window.
#include <QFrame>

class PaneDivider : public QFrame {
    Q_OBJECT
public:
    // A vertical bar (dragged sideways) or a horizontal one (dragged up and down).
    PaneDivider(Qt::Orientation orientation, QWidget* parent = nullptr);

signals:
    void MouseDown(int button, int shift, int xTwips, int yTwips);
    void MouseMove(int button, int shift, int xTwips, int yTwips);
    void MouseUp(int button, int shift, int xTwips, int yTwips);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The state of a divider drag; one pair serves every divider of a window.
struct DividerDrag {
    bool Dragging = false;
    int DragStart = 0; // twips within the divider: x for a vertical bar, y for a horizontal one
};
