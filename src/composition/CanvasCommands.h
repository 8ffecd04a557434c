#pragma once
// The edits of the composition canvas that undo and redo: a picture placed anew (moved or
// resized), a garment added to the set, a garment taken out of it. Each is pushed once it has
// been done, so its first redo changes nothing.
#include "composition/CompositionCanvas.h"

#include <QUndoCommand>

class PlaceCommand : public QUndoCommand {
public:
    PlaceCommand(CompositionCanvas* canvas, int index, const QRect& before, const QRect& after);
    void undo() override;
    void redo() override;

private:
    CompositionCanvas* canvas_;
    int index_;
    QRect before_;
    QRect after_;
    bool done_ = true;
};

// Adding (added true) or removing (added false) the component at index.
class ComponentCommand : public QUndoCommand {
public:
    ComponentCommand(CompositionCanvas* canvas, int index, const CompositionCanvas::Component& component,
                     bool added);
    void undo() override;
    void redo() override;

private:
    void Put(bool in);

    CompositionCanvas* canvas_;
    int index_;
    CompositionCanvas::Component component_;
    bool added_;
    bool done_ = true;
};
