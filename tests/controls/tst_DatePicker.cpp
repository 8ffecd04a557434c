// The drop-down date picker through the real widget: typing, the popup's OK, Today and Escape,
// Enter, the blank date, and a display text that does not depend on the desktop's language.
#include "controls/KeyCodes.h"
#include "controls/Tarvel_DatePicker.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A shown picker with another field to move the focus to.
struct PickerFixture {
    // The window owns both widgets; the spare field lets a test move the focus away from the
    // picker.
    QWidget window;
    Tarvel_DatePicker* picker;
    QLineEdit* other;
    PickerFixture() {
        auto* layout = new QVBoxLayout(&window);
        picker = new Tarvel_DatePicker(&window);
        other = new QLineEdit(&window);
        layout->addWidget(picker);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Focus and key events need a window that is shown, active and exposed; if it is not,
        // QVERIFY records a failure and leaves the constructor.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    void type(const QString& text) {
        // Selecting all and pressing Backspace empties the field, so the text then arrives key by
        // key into an empty field; an empty text only clears it.
        picker->lineEdit()->setFocus();
        picker->lineEdit()->selectAll();
        QTest::keyClick(picker->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(picker->lineEdit(), text);
    }
};
// No date in the typed or picked tables equals it, so a DateChanged count of 0 or 1 tells whether
// the date changed.
const QDate kStart(2023, 11, 20);
} // namespace

class TestDatePicker : public QObject {
    Q_OBJECT
private slots:
    void displayFormat_data();
    void displayFormat();
    void typedDates_data();
    void typedDates();
    void popupActions_data();
    void popupActions();
    void dropDownButtonOpensAtSelectedDate();
    void focusEvents();
};

void TestDatePicker::displayFormat_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shown");
    // Without SetFormat the picker shows a two-digit day.
    QTest::newRow("wear log form") << QString() << QDate(2024, 3, 5) << QStringLiteral("05 Mar 2024");
    QTest::newRow("garment editor form")
        << QStringLiteral("d MMM yyyy") << QDate(2024, 3, 5) << QStringLiteral("5 Mar 2024");
    // A null date shows as empty text.
    QTest::newRow("blank") << QString() << QDate() << QString();
}

void TestDatePicker::displayFormat() {
    QFETCH(QString, format);
    QFETCH(QDate, date);
    QFETCH(QString, shown);
    const QLocale saved;
    Tarvel_DatePicker picker;
    if (!format.isEmpty())
        picker.SetFormat(format);
    // Setting kStart first makes the next SetDateSelected a real change, so exactly one
    // DateChanged is expected, even for the blank row.
    picker.SetDateSelected(kStart);
    QSignalSpy changed(&picker, &Tarvel_DatePicker::DateChanged);
    picker.SetDateSelected(date);

    QCOMPARE(picker.lineEdit()->text(), shown);
    QCOMPARE(picker.DateSelected(), date);
    QCOMPARE(picker.DateSelected().isNull(), !date.isValid());
    QCOMPARE(changed.count(), 1);
    // The shown text parses back to the same date, and the empty text to the null date.
    QCOMPARE(picker.ParseDate(shown), date);
    picker.SetDateSelected(date); // the same date again is no change
    QCOMPARE(changed.count(), 1);

    // Dates other code wrote in the desktop's language read back too.
    const QLocale german(QLocale::German, QLocale::Germany);
    // October's abbreviated month name is written differently in German and English, so this parse
    // succeeds only if ParseDate also accepts the default locale's month names.
    QLocale::setDefault(german);
    const QDate october(2024, 10, 5);
    QCOMPARE(picker.ParseDate(german.toString(october, QStringLiteral("dd MMM yyyy"))), october);
    // The saved default locale is put back for the tests that follow.
    QLocale::setDefault(saved);
}

void TestDatePicker::typedDates_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leaveByEnter"); // else the focus moves away
    QTest::addColumn<QDate>("expected");
    // The rows cover a day without a leading zero, lower and upper case months, ISO, a date
    // followed by a time, blank text, and two texts that are no date.
    QTest::newRow("d MMM yyyy") << QStringLiteral("3 Jan 2024") << true << QDate(2024, 1, 3);
    QTest::newRow("dd MMM yyyy, lower case") << QStringLiteral("03 jan 2024") << true << QDate(2024, 1, 3);
    QTest::newRow("capitals, focus leaves") << QStringLiteral("14 SEP 2022") << false << QDate(2022, 9, 14);
    QTest::newRow("ISO") << QStringLiteral("2024-02-29") << true << QDate(2024, 2, 29);
    QTest::newRow("grid text with time") << QStringLiteral("07-Aug-2021 14:30") << true << QDate(2021, 8, 7);
    QTest::newRow("blank clears") << QStringLiteral("  ") << true << QDate();
    QTest::newRow("blank clears, focus leaves") << QString() << false << QDate();
    QTest::newRow("no date keeps the date and the text") << QStringLiteral("yesterday") << true << kStart;
    QTest::newRow("impossible day keeps the date") << QStringLiteral("31 Feb 2024") << false << kStart;
}

void TestDatePicker::typedDates() {
    QFETCH(QString, typed);
    QFETCH(bool, leaveByEnter);
    QFETCH(QDate, expected);
    PickerFixture f;
    f.picker->SetDateSelected(kStart);
    QSignalSpy changed(f.picker, &Tarvel_DatePicker::DateChanged);
    QList<QDate> dateAtEnter;
    // When Return arrives, the selected date at that moment is recorded, to show that the typed
    // text is already taken before Enter's handler runs.
    connect(f.picker, &Tarvel_DatePicker::KeyDown, f.picker, [&](int key, int) {
        if (key == controls::vbKeyReturn)
            dateAtEnter << f.picker->DateSelected();
    });

    f.type(typed);
    // Pressing Enter and moving the focus away are the two ways typed text is committed.
    if (leaveByEnter)
        QTest::keyClick(f.picker->lineEdit(), Qt::Key_Return);
    else
        f.other->setFocus(Qt::TabFocusReason);

    QCOMPARE(f.picker->DateSelected(), expected);
    // Only the "yesterday" and "31 Feb 2024" rows keep kStart while their text is not blank.
    if (expected == kStart && !typed.trimmed().isEmpty()) {
        // Text that is no date stays for the window to refuse.
        QVERIFY(!f.picker->TextIsDate());
        QCOMPARE(f.picker->lineEdit()->text(), typed);
    } else {
        QVERIFY(f.picker->TextIsDate());
        // Typed "03 jan 2024", for example, is shown again as FormatDate of 3 January 2024.
        QCOMPARE(f.picker->lineEdit()->text(), f.picker->FormatDate(expected)); // shown in the display form
    }
    QCOMPARE(changed.count(), expected == kStart ? 0 : 1);
    if (leaveByEnter) // Enter's handler already sees the typed date
        QCOMPARE(dateAtEnter, QList<QDate>{expected});
}

// Stored in the data table as an int and cast back in popupActions.
enum class PopupAction { OK, Today, Escape, EnterInCalendar };

void TestDatePicker::popupActions_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<QDate>("startDate");
    QTest::addColumn<QDate>("expected");
    // okDowns is how often OKDown should fire: OK and Enter in the calendar confirm, while Today
    // and Escape do not.
    QTest::addColumn<int>("okDowns");
    const QDate picked(2024, 6, 15);
    QTest::newRow("OK takes the calendar's date") << int(PopupAction::OK) << kStart << picked << 1;
    QTest::newRow("OK on a blank picker") << int(PopupAction::OK) << QDate() << picked << 1;
    QTest::newRow("Enter in the calendar confirms")
        << int(PopupAction::EnterInCalendar) << kStart << picked << 1;
    QTest::newRow("Today") << int(PopupAction::Today) << kStart << QDate::currentDate() << 0;
    QTest::newRow("Escape changes nothing") << int(PopupAction::Escape) << kStart << kStart << 0;
    QTest::newRow("Escape leaves a blank picker blank")
        << int(PopupAction::Escape) << QDate() << QDate() << 0;
}

void TestDatePicker::popupActions() {
    QFETCH(int, action);
    QFETCH(QDate, startDate);
    QFETCH(QDate, expected);
    QFETCH(int, okDowns);
    PickerFixture f;
    f.picker->SetDateSelected(startDate);
    QSignalSpy ok(f.picker, &Tarvel_DatePicker::OKDown);
    QSignalSpy changed(f.picker, &Tarvel_DatePicker::DateChanged);
    QDate dateAtOk;
    connect(f.picker, &Tarvel_DatePicker::OKDown, f.picker, [&] { dateAtOk = f.picker->DateSelected(); });

    f.picker->ShowPopup();
    QVERIFY(f.picker->IsPopupVisible());
    QCalendarWidget* calendar = f.picker->popup()->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    QVERIFY(calendar);
    // The calendar is moved to 15 June 2024 before every action, so the Escape and Today rows show
    // that the browsed date is dropped or replaced.
    calendar->setSelectedDate(QDate(2024, 6, 15)); // the user browses to a date
    switch (PopupAction(action)) {
    case PopupAction::OK:
        QTest::mouseClick(f.picker->popup()->findChild<QPushButton*>(QStringLiteral("cmdOK")),
                          Qt::LeftButton);
        break;
    case PopupAction::Today:
        QTest::mouseClick(f.picker->popup()->findChild<QPushButton*>(QStringLiteral("cmdToday")),
                          Qt::LeftButton);
        break;
    case PopupAction::Escape:
        QTest::keyClick(calendar, Qt::Key_Escape);
        break;
    case PopupAction::EnterInCalendar:
        // Return is sent to the calendar's day grid, its item view child.
        QTest::keyClick(calendar->findChild<QAbstractItemView*>(), Qt::Key_Return);
        break;
    }
    QVERIFY(!f.picker->IsPopupVisible());
    QCOMPARE(f.picker->DateSelected(), expected);
    // The text follows the date in every row, including the blank one.
    QCOMPARE(f.picker->lineEdit()->text(), f.picker->FormatDate(expected));
    QCOMPARE(ok.count(), okDowns);
    QCOMPARE(changed.count(), expected == startDate ? 0 : 1);
    if (okDowns > 0)
        QCOMPARE(dateAtOk, expected); // OKDown's handler sees the chosen date
}

void TestDatePicker::dropDownButtonOpensAtSelectedDate() {
    PickerFixture f;
    QToolButton* drop = f.picker->findChild<QToolButton*>(QStringLiteral("cmdDropDown"));
    QVERIFY(drop);
    QTest::mouseClick(drop, Qt::LeftButton);
    QVERIFY(f.picker->IsPopupVisible());
    QCOMPARE(f.picker->calendar()->selectedDate(), QDate::currentDate()); // blank: today
    f.picker->HidePopup();

    f.type(QStringLiteral("9 Oct 2020")); // typed but not yet confirmed
    // Alt+Down opens the popup from the keyboard; the typed, unconfirmed text becomes the date as
    // it opens, so the calendar starts there.
    QTest::keyClick(f.picker->lineEdit(), Qt::Key_Down, Qt::AltModifier);
    QVERIFY(f.picker->IsPopupVisible());
    QCOMPARE(f.picker->calendar()->selectedDate(), QDate(2020, 10, 9));
    QCOMPARE(f.picker->DateSelected(), QDate(2020, 10, 9));

    f.picker->hide(); // a window hiding the picker closes its popup too
    QVERIFY(!f.picker->IsPopupVisible());
    QCOMPARE(f.picker->DateSelected(), QDate(2020, 10, 9));
}

void TestDatePicker::focusEvents() {
    PickerFixture f;
    // The focus is moved away before the spies exist, so only the focus changes below are counted.
    f.other->setFocus(Qt::TabFocusReason);
    QSignalSpy got(f.picker, &Tarvel_DatePicker::GotFocus);
    QSignalSpy lost(f.picker, &Tarvel_DatePicker::LostFocus);
    f.picker->setFocus(Qt::TabFocusReason);
    QCOMPARE(got.count(), 1);
    // Opening and closing the popup is no focus change for the window.
    f.picker->ShowPopup();
    f.picker->HidePopup();
    QCOMPARE(got.count(), 1);
    QCOMPARE(lost.count(), 0);
    f.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(lost.count(), 1);
}

QTEST_MAIN(TestDatePicker)
#include "tst_DatePicker.moc"
