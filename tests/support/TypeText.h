#pragma once
// Typing as a keyboard does. QTest::keyClicks takes Latin-1 only; this sends every character,
// letters of every script included, as a key press with its text.
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <QtTest>

inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Types over the whole text of a line edit (an empty text deletes it).
inline void RetypeText(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        TypeText(edit, text);
}
