#pragma once
// The search box of the lists: a line edit with a clear button and the placeholder of caption 39
// ("Search"). It reports its text once typing pauses, and at once on Enter and when Escape or the
// clear button empties it. Escape in an empty box goes on to the window (a dialog closes).
#include <QLineEdit>
#include <QString>

class QTimer;

class SearchBox : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchBox(QWidget* parent = nullptr);

    // The pause in typing after which the text is reported (milliseconds).
    static constexpr int kDelayMs = 250;

    // Empties the box without reporting it.
    void Reset();
    // Ctrl+F: the keys go to the box, its text selected.
    void TakeFocus();

signals:
    // The text to search for, when it differs from the one last reported.
    void Search(const QString& text);
    // Enter was pressed (after its text was reported).
    void Entered();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Report();

    QTimer* timer_;
    QString reported_;
};
