/*
 * Reports the typed search text through Search, either after a single-shot pause of kDelayMs or at
 * once on Enter, Escape or an emptied box. reported_ holds the last text reported so that Report
 * sends each text only once.
 */
#include "catalogue/SearchBox.h"

#include "core/Captions.h"

#include <QKeyEvent>
#include <QTimer>

SearchBox::SearchBox(QWidget* parent) : QLineEdit(parent), timer_(new QTimer(this)) {
    setClearButtonEnabled(true);
    setPlaceholderText(CaptionOr(39, QStringLiteral("Search")));
    timer_->setSingleShot(true);
    timer_->setInterval(kDelayMs);
    // An emptied box (the clear button edits too) brings the whole list back without a pause.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires only on user edits, so the clear() in Reset and keyPressEvent never
        // starts the timer.
        if (text.isEmpty())
            Report();
        else
            timer_->start();
    });
    connect(timer_, &QTimer::timeout, this, &SearchBox::Report);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        Report();
        emit Entered();
    });
}

void SearchBox::Reset() {
    timer_->stop();
    clear();
    // Emptying reported_ makes it match the empty box, so no report follows.
    reported_.clear();
}

void SearchBox::TakeFocus() {
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

void SearchBox::Report() {
    timer_->stop();
    // Report stops the timer first, so an Enter during the pause does not report the text a second
    // time.
    if (text() == reported_)
        return;
    reported_ = text();
    emit Search(reported_);
}

void SearchBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        Report();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
