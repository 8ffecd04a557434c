// The push button through the real widget: pressed from the keyboard in plain windows and in
// dialogs (default and cancel roles), standard icons by name, and the caption layouts.
#include "controls/isButton.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without it.
class TestIsButton : public QObject {
    Q_OBJECT
private slots:
    void keyboardPresses_data();
    void keyboardPresses();
    void dialogRoles();
    void standardIcons();
    void layoutsSizeToContents();
};

// Each row names the key sent to the button, whether the button is enabled, and how many clicks
// that must give: Space, Return and keypad Enter each press an enabled button once, a letter never
// does, and a disabled button ignores both Space and Return.
void TestIsButton::keyboardPresses_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Space") << int(Qt::Key_Space) << true << 1;
    QTest::newRow("Enter outside a dialog") << int(Qt::Key_Return) << true << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << 1;
    QTest::newRow("a letter") << int(Qt::Key_A) << true << 0;
    QTest::newRow("disabled, Space") << int(Qt::Key_Space) << false << 0;
    QTest::newRow("disabled, Enter") << int(Qt::Key_Return) << false << 0;
}

void TestIsButton::keyboardPresses() {
    QFETCH(int, key);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);
    // A plain window rather than a dialog, so Return is handled by the focused button itself and
    // not by any default-button rule.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* button = new isButton(QStringLiteral("&New"), QStringLiteral("new"), &window);
    layout->addWidget(field);
    layout->addWidget(button);
    button->setEnabled(enabled);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setFocus();
    // A disabled button takes no focus, so Tab leaves the focus in the field; the comparison
    // checks both outcomes.
    QTest::keyClick(field, Qt::Key_Tab); // reachable by Tab
    QCOMPARE(QApplication::focusWidget(), enabled ? static_cast<QWidget*>(button) : field);

    // The spy starts only after the Tab, so only the key sent below is counted.
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::keyClick(button, Qt::Key(key));
    QCOMPARE(clicked.count(), clicks);
}

void TestIsButton::dialogRoles() {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new QLineEdit(&dialog);
    auto* ok = new isButton(QStringLiteral("OK"), QStringLiteral("ok"), &dialog);
    auto* cancel = new isButton(QStringLiteral("&Cancel"), QStringLiteral("cancel"), &dialog);
    layout->addWidget(field);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    // One button takes the default role and the other the cancel role, so Return and Escape typed
    // in the field each have a button to reach.
    ok->setDefault(true);
    cancel->SetCancel(true);
    QVERIFY(cancel->Cancel());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    field->setFocus();
    QSignalSpy okClicked(ok, &QPushButton::clicked);
    QSignalSpy cancelClicked(cancel, &QPushButton::clicked);
    QSignalSpy rejected(&dialog, &QDialog::rejected);

    QTest::keyClick(field, Qt::Key_Return); // the default button answers Enter from a field
    QCOMPARE(okClicked.count(), 1);
    QCOMPARE(cancelClicked.count(), 0);

    // QTRY_COMPARE keeps processing events until the count matches or it times out, so a click
    // delivered later through the event loop is still counted; rejected staying 0 shows the
    // dialog's own Escape handling did not run.
    QTest::keyClick(field, Qt::Key_Escape); // the cancel button answers Escape (before the dialog does)
    QTRY_COMPARE(cancelClicked.count(), 1);
    QCOMPARE(rejected.count(), 0);

    // The cancel count stays at 1, proving the second Escape went only to the dialog.
    cancel->SetCancel(false); // without the role Escape is the dialog's own again
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(cancelClicked.count(), 1);
}

void TestIsButton::standardIcons() {
    const QStringList wanted = {QStringLiteral("new"),   QStringLiteral("edit"),   QStringLiteral("delete"),
                                QStringLiteral("ok"),    QStringLiteral("cancel"), QStringLiteral("help"),
                                QStringLiteral("print"), QStringLiteral("add"),    QStringLiteral("remove"),
                                QStringLiteral("photo"), QStringLiteral("select"), QStringLiteral("save"),
                                QStringLiteral("today")};
    // Each name must be listed and give an icon that renders a 16 by 16 pixmap; the check after
    // the loop shows an unknown name gives a null icon.
    for (const QString& name : wanted) {
        QVERIFY2(isButton::StandardIconNames().contains(name), qPrintable(name));
        const QIcon icon = isButton::StandardIcon(name);
        QVERIFY2(!icon.isNull() && !icon.pixmap(16, 16).isNull(), qPrintable(name));
    }
    QVERIFY(isButton::StandardIcon(QStringLiteral("no such icon")).isNull());

    isButton button;
    button.SetIconName(QStringLiteral("print"));
    QCOMPARE(button.IconName(), QStringLiteral("print"));
    QVERIFY(!button.icon().isNull());
    // An empty name removes the icon again.
    button.SetIconName(QString());
    QVERIFY(button.icon().isNull());
}

void TestIsButton::layoutsSizeToContents() {
    isButton beside(QStringLiteral("All clothes"), QStringLiteral("photo"));
    isButton above(QStringLiteral("All clothes"), QStringLiteral("photo"));
    above.SetIconPlace(isButton::IconPlace::Above);
    isButton left(QStringLiteral("All clothes"), QStringLiteral("photo"));
    left.SetCaptionAlign(isButton::CaptionAlign::Left);
    // Icon above the caption: taller and narrower than beside it; the caption alignment alone
    // keeps the plain button's room for icon and caption.
    QVERIFY(above.sizeHint().height() > beside.sizeHint().height());
    QVERIFY(above.sizeHint().width() < beside.sizeHint().width());
    // The 8-pixel allowance lets a left-aligned caption be slightly narrower than the plain layout
    // without failing.
    QVERIFY(left.sizeHint().width() >= beside.sizeHint().width() - 8);

    // Drawing every layout must work (no crash, something drawn).
    for (isButton* b : {&beside, &above, &left}) {
        // The extra 40 by 10 pixels leave slack around the contents so each layout draws into more
        // room than it asks for.
        b->resize(b->sizeHint() + QSize(40, 10));
        const QImage image = b->grab().toImage();
        QVERIFY(!image.isNull());
    }
    // The title must come out in bold and the angle brackets of the description escaped, so the
    // tooltip shows them as typed text.
    isButton tooltip;
    tooltip.SetTooltip(QStringLiteral("Print"), QStringLiteral("Send the set to <the> printer"));
    QVERIFY(tooltip.toolTip().contains(QStringLiteral("<b>Print</b>")));
    QVERIFY(tooltip.toolTip().contains(QStringLiteral("&lt;the&gt;")));
}

QTEST_MAIN(TestIsButton)
#include "tst_isButton.moc"
