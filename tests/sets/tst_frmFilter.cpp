// The filter dialog and the main window's filtered list: the dialog's choices, the query
// condition, the label, the blank row when nothing matches, and Cancel keeping the filter.
#include "SetsFixture.h"

#include "controls/FlexGrid.h"
#include "platform/AppGlobals.h"
#include "sets/frmFilter.h"
#include "storage/DataAccess.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace fixture;

namespace {
// The text expected at index 0 of each combo, leading spaces included; choosing it means no filter
// on that field.
const QString kAll = QStringLiteral("   ---- All -----");
}

class TestFilter : public QObject {
    Q_OBJECT
private slots:
    void init() { world = std::make_unique<SetsWorld>(); }
    void cleanup() { world.reset(); }

    void dialogLoadsAndReturnsChoice_data();
    void dialogLoadsAndReturnsChoice();
    void captions();
    void conditionText_data();
    void conditionText();
    void filterCommandThroughMainWindow();
    void filterMatchingNothingShowsBlankRow();

private:
    std::unique_ptr<SetsWorld> world;
};

void TestFilter::dialogLoadsAndReturnsChoice_data() {
    QTest::addColumn<int>("destinationIndex"); // -1 untouched
    QTest::addColumn<int>("temperatureIndex");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("names");
    // The names column joins the destination, weather and temperature names with '|', so "||"
    // means all three are empty.
    QTest::newRow("untouched") << -1 << -1 << true << QStringLiteral("||");
    QTest::newRow("all entries chosen") << 0 << 0 << true << QStringLiteral("||");
    QTest::newRow("destination and temperature") << 2 << 1 << true << QStringLiteral("Office||Cold");
    // Cancel leaves the filter fields as they are; they are only checked when ok is true.
    QTest::newRow("cancel") << 2 << 1 << false << QStringLiteral("||");
}

void TestFilter::dialogLoadsAndReturnsChoice() {
    QFETCH(int, destinationIndex);
    QFETCH(int, temperatureIndex);
    QFETCH(bool, ok);
    QFETCH(QString, names);
    AddLookup(QStringLiteral("Destination"), QStringLiteral("Office"));
    AddLookup(QStringLiteral("Destination"), QStringLiteral("Beach"));
    // Office is added before Beach and Cold before Above 30, so the two combos can show different
    // orders.
    const int cold = AddLookup(QStringLiteral("Temperature"), QStringLiteral("Cold"));
    AddLookup(QStringLiteral("Temperature"), QStringLiteral("Above 30"));
    frmFilter filter;
    OnDialog<frmFilter>(world->dialogs, [&](frmFilter* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Show sets only for"));
        QCOMPARE(d->cmbDestination->itemText(0), kAll);
        // Destination is sorted by name, so Beach is at index 1 and Office at index 2; index 2 in
        // the data rows therefore picks Office.
        QCOMPARE(d->cmbDestination->itemText(1), QStringLiteral("Beach"));
        QCOMPARE(d->cmbTemperature->itemText(1), QStringLiteral("Cold")); // entry order
        // Nothing is preselected when the dialog opens.
        QCOMPARE(d->cmbDestination->currentIndex(), -1);
        if (destinationIndex >= 0)
            d->cmbDestination->setCurrentIndex(destinationIndex);
        if (temperatureIndex >= 0)
            d->cmbTemperature->setCurrentIndex(temperatureIndex);
        (ok ? d->OKbutton : d->CanclButton)->click();
    });
    filter.ShowModal();
    QCOMPARE(filter.pbOk, ok);
    if (ok) {
        QCOMPARE(QStringList({filter.pbDestinationName, filter.pbWeatherName, filter.pbTemperatureName})
                     .join(QLatin1Char('|')),
                 names);
        // Weather is never set in these rows, so its key stays 0.
        QCOMPARE(filter.pbWeather, 0);
        // Index 1 is Cold; an untouched combo or the All entry gives key 0.
        QCOMPARE(filter.pbTemperature, temperatureIndex == 1 ? cold : 0);
        // Only the sign is checked because Office's key is not kept: any real destination gives a
        // positive key, All or untouched gives 0.
        QCOMPARE(filter.pbDestination > 0, destinationIndex > 0);
    }
}

void TestFilter::captions() {
    // Caption 5 becomes the window title and caption 8 the temperature label; Label3 keeps its
    // default text.
    CaptionText[5] = QStringLiteral("Pokaż tylko dla");
    CaptionText[8] = QStringLiteral("Temperatura");
    frmFilter filter;
    OnDialog<frmFilter>(world->dialogs, [](frmFilter* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Pokaż tylko dla"));
        QCOMPARE(d->Label4->text(), QStringLiteral("Temperatura"));
        QCOMPARE(d->Label3->text(), QStringLiteral("Weather"));
        d->close(); // the window frame: Cancel
    });
    filter.ShowModal();
    QVERIFY(!filter.pbOk);
}

void TestFilter::conditionText_data() {
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("t");
    QTest::addColumn<QString>("tail");
    // Parts appear in the order destination, weather, temperature, joined by AND; a field with key
    // 0 is left out.
    QTest::newRow("destination and temperature")
        << 3 << 0 << 5 << QStringLiteral(" where DestinationKey=3 AND TemperatureKey=5");
    QTest::newRow("weather only") << 0 << 12 << 0 << QStringLiteral(" where WeatherKey=12");
    QTest::newRow("all three") << 1 << 2 << 3
                               << QStringLiteral(
                                      " where DestinationKey=1 AND WeatherKey=2 AND TemperatureKey=3");
    QTest::newRow("none") << 0 << 0 << 0 << QString();
    // Negative keys are left out the same way as 0, and with no part left there is no where clause
    // at all.
    QTest::newRow("negative keys mean any") << -1 << 0 << -4 << QString();
}

void TestFilter::conditionText() {
    QFETCH(int, d);
    QFETCH(int, w);
    QFETCH(int, t);
    QFETCH(QString, tail);
    RecordingMainForm form;
    form.ApplyFilter(d, w, t);
    QCOMPARE(form.SetQuery, MainForm::BaseQuery() + tail);
}

void TestFilter::filterCommandThroughMainWindow() {
    const int office = AddLookup(QStringLiteral("Destination"), QStringLiteral("Office"));
    const int hot = AddLookup(QStringLiteral("Temperature"), QStringLiteral("Hot"));
    // Only Suit has both Office and Hot; Tie lacks the temperature and Shorts lacks the
    // destination.
    AddSet(QStringLiteral("Suit"), office, 0, hot);
    AddSet(QStringLiteral("Tie"), office, 0, 0);
    AddSet(QStringLiteral("Shorts"), 0, 0, hot);
    RecordingMainForm form;
    // Each call sets up the steps for the next filter dialog, so it comes before the click that
    // opens it.
    auto choose = [this](int destinationIndex, int temperatureIndex, bool ok) {
        OnDialog<frmFilter>(world->dialogs, [=](frmFilter* d) {
            d->cmbDestination->setCurrentIndex(destinationIndex);
            d->cmbTemperature->setCurrentIndex(temperatureIndex);
            (ok ? d->OKbutton : d->CanclButton)->click();
        });
    };
    // Office is the only destination and Hot the only temperature, so index 1 in each picks them.
    choose(1, 1, true);
    form.cmddFilter->click();
    QCOMPARE(GridColumn(form.DataGrid1, 1), QStringList{QStringLiteral("Suit")});
    // The label joins the three names with one space each, and the empty weather name leaves two
    // spaces between Office and Hot.
    QCOMPARE(form.lblFilter->text(), QStringLiteral("Office  Hot"));
    // The current set follows the key in column 0 of the first data row.
    QCOMPARE(form.CurrentSetKey, ToLong(form.DataGrid1->TextMatrix(1, 0)));

    // Cancel keeps the filter in force.
    choose(0, 0, false);
    form.cmddFilter->click();
    QCOMPARE(GridColumn(form.DataGrid1, 1), QStringList{QStringLiteral("Suit")});
    QCOMPARE(form.lblFilter->text(), QStringLiteral("Office  Hot"));

    // Everything on "All" clears it.
    choose(0, 0, true);
    form.cmddFilter->click();
    // Four rows are the header row plus all three sets.
    QCOMPARE(form.DataGrid1->Rows(), 4);
    // Three empty names joined by single spaces leave two spaces.
    QCOMPARE(form.lblFilter->text(), QStringLiteral("  "));
    QCOMPARE(form.SetQuery, MainForm::BaseQuery());
}

void TestFilter::filterMatchingNothingShowsBlankRow() {
    const int office = AddLookup(QStringLiteral("Destination"), QStringLiteral("Office"));
    const int rain = AddLookup(QStringLiteral("Weather"), QStringLiteral("Rain"));
    const int set = AddSet(QStringLiteral("Suit"), office);
    RecordingMainForm form;
    QCOMPARE(form.CurrentSetKey, set);
    // Calls made while the form loaded are cleared, so only those caused by the filter are
    // compared.
    form.calls.clear();
    // Suit has weather 0, so a Rain filter matches nothing.
    form.ApplyFilter(0, rain, 0);
    // The header row plus one blank row.
    QCOMPARE(form.DataGrid1->Rows(), 2);
    QCOMPARE(GridColumn(form.DataGrid1, 1), QStringList{QString()});
    // With nothing matched the current key drops to 0, the frame title ends after its colon, and
    // both views are shown for key 0.
    QCOMPARE(form.CurrentSetKey, 0);
    QCOMPARE(form.frmSet->title(), QStringLiteral("Clothing set: "));
    QCOMPARE(form.calls, (QStringList{QStringLiteral("show:0"), QStringLiteral("showlog:0")}));
    // The set itself is still in the table; filtering only hides it.
    QCOMPARE(CountRows(QStringLiteral("select * from Kit")), 1);
}

QTEST_MAIN(TestFilter)
#include "tst_frmFilter.moc"
