// What to wear through its real widgets: the criteria narrow the sets, the longest unworn come
// first, "Show set" hands the set back, "Worn today" logs today once and reorders.
#include "InsightsFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include "insights/frmWhatToWear.h"
#include "storage/DataAccess.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace insights_fixture;

namespace {

// Reads column 0 of every row in the set list's model, top to bottom, so one comparison checks
// both which sets are listed and their order.
QStringList Listed(const frmWhatToWear& form) {
    QStringList names;
    for (int row = 0; row < form.lstSets->model()->rowCount(); ++row)
        names << form.lstSets->model()->index(row, 0).data().toString();
    return names;
}

// Counts the KitUsing rows for one set on one day through its own connection, matching
// date(DateUsing) against the day in ISO form (yyyy-MM-dd), so each test can see what a click
// wrote to storage.
int EntriesOn(int set, const QDate& day) {
    storage::Connection connection = Connect();
    return ToLong(storage::RunBound(connection,
                                    QStringLiteral("select count(*) from KitUsing where KitKey=? and date(DateUsing)=?"),
                                    {set, day.toString(Qt::ISODate)}));
}

} // namespace

class TestWhatToWear : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before each test function, so every test starts with new test folders, new
    // scripted dialogs and a newly built wardrobe.
    void init();
    void cleanup();

    void listsTheLongestUnwornFirst();
    void criteriaNarrowTheSets_data();
    void criteriaNarrowTheSets();
    void showSetHandsItBack();
    void wornTodayLogsOnce();

private:
    std::unique_ptr<frmWhatToWear> Open();

    std::unique_ptr<TestFolders> folders_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    // Holds the keys of the wardrobe's sets, used both to select a set in the form and to count
    // its logged entries.
    Wardrobe w_;
};

void TestWhatToWear::init() {
    folders_ = std::make_unique<TestFolders>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    w_ = MakeWardrobe();
}

// Releases the dialogs first and the folders second, the reverse of the order init creates them
// in.
void TestWhatToWear::cleanup() {
    dialogs_.reset();
    folders_.reset();
}

std::unique_ptr<frmWhatToWear> TestWhatToWear::Open() {
    auto form = std::make_unique<frmWhatToWear>();
    // pbToday is set before Load, so the load already runs with the fixed kToday in place.
    form->pbToday = kToday;
    form->Load();
    // The form is shown so that mouse clicks reach it and isVisible can tell whether an action
    // closed it.
    form->show();
    return form;
}

void TestWhatToWear::listsTheLongestUnwornFirst() {
    auto form = Open();
    QCOMPARE(Listed(*form), QStringList({QStringLiteral("Never worn"), QStringLiteral("Office day"),
                                         QStringLiteral("Rainy party")}));
    // Checks single cells in the first two rows, column 4 of the first row and column 5 of the
    // second, so the extra columns are tested as well as the names.
    QCOMPARE(form->lstSets->model()->index(0, 4).data().toString(), QStringLiteral("never"));
    QCOMPARE(form->lstSets->model()->index(1, 5).data().toString(), QStringLiteral("2"));
    QCOMPARE(form->cmbDestination->currentText(), QStringLiteral("   ---- All -----"));
    // Besides its All entry, the temperature combo holds the two other choices the wardrobe gives
    // it, three in all.
    QCOMPARE(form->cmbTemperature->count(), 3);
}

void TestWhatToWear::criteriaNarrowTheSets_data() {
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("weather");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QStringList>("names");
    // The All text leaves a criterion open; each row sets all three combos and lists the expected
    // names in display order.
    const QString all = QStringLiteral("   ---- All -----");
    QTest::newRow("office") << QStringLiteral("Office") << all << all
                            << QStringList{QStringLiteral("Never worn"), QStringLiteral("Office day")};
    QTest::newRow("rain") << all << QStringLiteral("Rain") << all
                          << QStringList{QStringLiteral("Never worn"), QStringLiteral("Rainy party")};
    QTest::newRow("office in the sun and warm") << QStringLiteral("Office") << QStringLiteral("Sun")
                                                << QStringLiteral("Warm") << QStringList{QStringLiteral("Office day")};
    // Needs a combination that matches no set, so the button checks below run on an empty list.
    QTest::newRow("nothing fits") << QStringLiteral("Party") << QStringLiteral("Sun") << all << QStringList{};
}

void TestWhatToWear::criteriaNarrowTheSets() {
    QFETCH(QString, destination);
    QFETCH(QString, weather);
    QFETCH(QString, temperature);
    QFETCH(QStringList, names);
    auto form = Open();
    // Setting the combos by text is enough: the list is checked straight after, with no separate
    // step to apply the filter.
    form->cmbDestination->setCurrentText(destination);
    form->cmbWeather->setCurrentText(weather);
    form->cmbTemperature->setCurrentText(temperature);
    QCOMPARE(Listed(*form), names);
    // Both buttons are enabled exactly when at least one set is listed.
    QCOMPARE(form->cmdWorn->isEnabled(), !names.isEmpty());
    QCOMPARE(form->cmdShow->isEnabled(), !names.isEmpty());
}

void TestWhatToWear::showSetHandsItBack() {
    auto form = Open();
    QVERIFY(form->SelectSet(w_.rainyParty));
    QTest::mouseClick(form->cmdShow, Qt::LeftButton);
    QCOMPARE(form->pbKitKey, w_.rainyParty);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->result(), int(QDialog::Accepted));
    // Showing a set returns its key and closes the dialog as Accepted, but logs no wear.
    QVERIFY(form->pbLoggedSets.isEmpty());
}

void TestWhatToWear::wornTodayLogsOnce() {
    auto form = Open();
    // Counts wearLogged emissions, so a refused second click can be shown to emit nothing.
    QSignalSpy logged(form.get(), &frmWhatToWear::wearLogged);
    QVERIFY(form->SelectSet(w_.officeDay));
    QTest::mouseClick(form->cmdWorn, Qt::LeftButton);
    QCOMPARE(EntriesOn(w_.officeDay, kToday), 1);
    QCOMPARE(logged.size(), 1);
    QCOMPARE(form->pbLoggedSets, QList<int>{w_.officeDay});
    // Unlike Show, logging a wear leaves the form open.
    QVERIFY(form->isVisible());
    // Worn today, it goes to the end, and stays chosen.
    QCOMPARE(Listed(*form), QStringList({QStringLiteral("Never worn"), QStringLiteral("Rainy party"),
                                         QStringLiteral("Office day")}));
    // The selection follows the set to its new last row, index 2.
    QCOMPARE(form->lstSets->selectionModel()->selectedRows().first().row(), 2);

    // A second click says so and writes nothing.
    QTest::mouseClick(form->cmdWorn, Qt::LeftButton);
    QCOMPARE(EntriesOn(w_.officeDay, kToday), 1);
    QCOMPARE(logged.size(), 1);
    QVERIFY(dialogs_->lastMessage().contains(QStringLiteral("already holds today")));
    // After the refusal no set key is handed back.
    QCOMPARE(form->pbKitKey, 0);
}

// QTEST_MAIN builds a full application object, which the widgets under test need.
QTEST_MAIN(TestWhatToWear)
#include "tst_frmWhatToWear.moc"
