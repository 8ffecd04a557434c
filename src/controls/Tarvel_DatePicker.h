#pragma once
// The drop-down date picker: a text field showing the selected date and a drop-down button that
// opens a month calendar with OK and Today buttons.
//
// - DateSelected is the date shown; a null QDate shows a blank field (the starting state).
// - The field accepts typed dates when Enter is pressed or the focus leaves it: the display format,
//   "d MMM yyyy", "dd MMM yyyy", "d-MMM-yyyy", ISO "yyyy-MM-dd" and "d/M/yyyy"; month names are those of
//   the language shown (platform/ShownDates) or the English abbreviations, in any letter case. A blank field selects no
//   date; text that is no date (or an impossible one, "31 Feb 2026") stays in the field and leaves
//   DateSelected as it was: TextIsDate() tells the window, which refuses it.
// - In the popup: OK (or Enter / a double click in the calendar) selects the calendar's date,
//   closes the popup and raises OKDown; Today selects today's date and closes; Escape or a click
//   outside closes without a change. Alt+Down or F4 in the field opens the popup.
// - Dates are shown with the month names of the language start-up chose, and the calendar speaks
//   it; the texts the windows write (for example into a grid) read back the same.
#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

class Tarvel_DatePicker : public QWidget {
    Q_OBJECT
public:
    explicit Tarvel_DatePicker(QWidget* parent = nullptr);

    QDate DateSelected() const { return m_date; }
    void SetDateSelected(const QDate& date); // an invalid date blanks the field

    // Display format in Qt's notation ("dd MMM yyyy" unless set; the garment editor uses "d MMM yyyy").
    QString Format() const { return m_format; }
    void SetFormat(const QString& qtFormat);

    // False when the field holds text that is no date; the window refuses it and keeps the text.
    bool TextIsDate() const;
    // Takes the typed text as focus leaving the field does (a command may run while the field
    // still has the focus, e.g. a default button).
    void ApplyText() { commitText(); }
    // The message that refuses the field's text, with an example of a date the field reads.
    QString NotADateMessage() const;
    // The field's text as it stands, and text put in the field without selecting a date (a stored
    // value the picker cannot show as a date).
    QString Text() const;
    void SetText(const QString& text);

    // A free text the windows keep with the control.
    QString Tag() const { return m_tag; }
    void SetTag(const QString& tag) { m_tag = tag; }

    // The popup and its parts (objectNames "popup", "calendar", "cmdOK", "cmdToday"), and the field
    // ("txtDate") and drop-down button ("cmdDropDown").
    void ShowPopup();
    void HidePopup();
    bool IsPopupVisible() const;
    QFrame* popup() const { return m_popup; }
    QCalendarWidget* calendar() const { return m_calendar; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* todayButton() const { return m_today; }
    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* dropDownButton() const { return m_drop; }

    // The date text as the picker shows it, and the date of a text as the field reads it.
    QString FormatDate(const QDate& date) const;
    QDate ParseDate(const QString& text) const;

signals:
    // A key went down in the field: classic key code and shift state (controls/KeyCodes.h). For
    // Enter (13) the typed text has already been taken, so DateSelected is current.
    void KeyDown(int key, int shift);
    void OKDown();
    void DateChanged(const QDate& date); // on every change of DateSelected, by the user or the program
    void GotFocus();                     // the focus came into the control from elsewhere
    void LostFocus();                    // the focus left the control (not into its own popup)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override; // hiding the picker closes its popup

private:
    void commitText(); // reads the typed text into DateSelected
    void choose(const QDate& date, bool confirmed);
    void showText();

    QDate m_date;
    QString m_format;
    QString m_tag;
    QLineEdit* m_edit;
    QToolButton* m_drop;
    QFrame* m_popup;
    QCalendarWidget* m_calendar;
    QPushButton* m_ok;
    QPushButton* m_today;
};
