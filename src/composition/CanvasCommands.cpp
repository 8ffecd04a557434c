/*
 * Undo commands of the canvas that call back into CompositionCanvas (PlaceFrame, InsertComponent,
 * TakeComponent). done_ starts true because QUndoStack::push runs redo at once, after the change
 * has already been made; that first redo only clears the flag.
 */
#include "composition/CanvasCommands.h"

PlaceCommand::PlaceCommand(CompositionCanvas* canvas, int index, const QRect& before, const QRect& after)
    : canvas_(canvas), index_(index), before_(before), after_(after) {
    // Equal sizes mean only the position changed.
    setText(before.size() == after.size() ? QStringLiteral("Move picture")
                                          : QStringLiteral("Resize picture"));
}

void PlaceCommand::undo() {
    canvas_->PlaceFrame(index_, before_);
}

void PlaceCommand::redo() {
    if (done_) {
        done_ = false;
        return;
    }
    canvas_->PlaceFrame(index_, after_);
}

ComponentCommand::ComponentCommand(CompositionCanvas* canvas, int index,
                                   const CompositionCanvas::Component& component, bool added)
    : canvas_(canvas), index_(index), component_(component), added_(added) {
    setText(added ? QStringLiteral("Add garment") : QStringLiteral("Remove garment"));
}

void ComponentCommand::undo() {
    Put(!added_);
}

void ComponentCommand::redo() {
    if (done_) {
        done_ = false;
        return;
    }
    Put(added_);
}

// Undoing an add takes the row out; undoing a remove puts it back at the same index.
void ComponentCommand::Put(bool in) {
    if (in)
        canvas_->InsertComponent(index_, component_);
    else
        canvas_->TakeComponent(index_);
}
