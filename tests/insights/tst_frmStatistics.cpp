// The statistics window through its real widgets: it opens on an empty and on a filled catalogue,
// shows the hand-worked figures, and a click on a garment (in a table or on a bar) closes it with
// that garment chosen.
#include "InsightsFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include "insights/InsightsViews.h"
#include "insights/frmStatistics.h"
#include "platform/Twips.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace insights_fixture;

namespace {

// Returns the first bar set of the chart's first series. It returns nullptr when there is no
// series, the series is not a bar series, or it holds no sets; callers dereference the result
// directly.
QBarSet* Bars(QChartView* view) {
    const QList<QAbstractSeries*> series = view->chart()->series();
    if (series.isEmpty())
        return nullptr;
    auto* bars = qobject_cast<QAbstractBarSeries*>(series.first());
    return bars && !bars->barSets().isEmpty() ? bars->barSets().first() : nullptr;
}

QStringList Column(const QTableView* view, int column) {
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, column).data().toString();
    return texts;
}

// Clicks the middle of the row's first cell in viewport coordinates, where QTableView receives
// mouse events.
void ClickRow(QTableView* view, int row) {
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

// init here does not build the wardrobe. Tests that need it call MakeWardrobe themselves, and the
// others run on an empty catalogue.
class TestStatistics : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensOnAnEmptyCatalogue();
    void wearPage();
    void garmentsPage();
    void notWornPage();
    void costPage();
    void clickOnAGarmentInATableChoosesIt();
    void clickOnABarChoosesItsGarment();
    void placementIsKept();

private:
    std::unique_ptr<frmStatistics> Open();

    std::unique_ptr<TestFolders> folders_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    Wardrobe w_;
};

void TestStatistics::init() {
    folders_ = std::make_unique<TestFolders>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
}

void TestStatistics::cleanup() {
    dialogs_.reset();
    folders_.reset();
}

// pbToday is set before Load, so every figure is computed for kToday rather than for the current
// date.
std::unique_ptr<frmStatistics> TestStatistics::Open() {
    auto form = std::make_unique<frmStatistics>();
    form->pbToday = kToday;
    form->Load();
    form->show();
    return form;
}

void TestStatistics::opensOnAnEmptyCatalogue() {
    auto form = Open();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Each tab is made current and events are processed, so pages built only when first shown
    // exist before the checks.
    for (int page = 0; page < form->tabs->count(); ++page) {
        form->tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }
    QVERIFY(form->chartMonths && form->chartSets && form->chartMostWorn && form->chartCategories);
    // The months chart keeps its 24 bars even when nothing has been worn.
    QCOMPARE(Bars(form->chartMonths)->count(), 24);
    QCOMPARE(Bars(form->chartMostWorn)->count(), 0);
    QCOMPARE(form->lstLeastWorn->model()->rowCount(), 0);
    QCOMPARE(form->lstNotWorn->model()->rowCount(), 0);
    QCOMPARE(form->lstBestCost->model()->rowCount(), 0);
    QVERIFY2(form->lblTotal->text().contains(QStringLiteral("0.00 for 0 garments")), qPrintable(form->lblTotal->text()));
    QVERIFY(dialogs_->messages.isEmpty());
    // Every page paints.
    QVERIFY(!form->grab().isNull());
}

void TestStatistics::wearPage() {
    w_ = MakeWardrobe();
    auto form = Open();
    QCOMPARE(form->tabs->currentIndex(), 0);
    QBarSet* months = Bars(form->chartMonths);
    QCOMPARE(months->count(), 24);
    // Indices 22 and 23 are February and March 2025, with 1 and 3 wears.
    QCOMPARE(months->at(22), 1.0);
    QCOMPARE(months->at(23), 3.0);
    auto* axis = qobject_cast<QBarCategoryAxis*>(form->chartMonths->chart()->axes(Qt::Horizontal).first());
    // The axis labels use the locale's short month name and a two-digit year.
    QCOMPARE(axis->categories().last(), QLocale().toString(QDate(2025, 3, 1), QStringLiteral("MMM yy")));
    // The most worn sets: the first at the top, which a horizontal chart draws last.
    QBarSet* sets = Bars(form->chartSets);
    QCOMPARE(sets->count(), 2);
    // Index 1 is the top bar, Office day, worn on 2 days.
    QCOMPARE(sets->at(1), 2.0);
    auto* names = qobject_cast<QBarCategoryAxis*>(form->chartSets->chart()->axes(Qt::Vertical).first());
    QCOMPARE(names->categories(), QStringList({QStringLiteral("Rainy party"), QStringLiteral("Office day")}));
    // The other pages are not built until they are shown.
    QVERIFY(!form->chartMostWorn);
    QVERIFY(!form->lstNotWorn);
}

void TestStatistics::garmentsPage() {
    w_ = MakeWardrobe();
    auto form = Open();
    form->tabs->setCurrentIndex(1);
    QBarSet* most = Bars(form->chartMostWorn);
    QCOMPARE(most->count(), 3);
    // Index 2 is the top bar, Brogues, at 3 days.
    QCOMPARE(most->at(2), 3.0);
    auto* names = qobject_cast<QBarCategoryAxis*>(form->chartMostWorn->chart()->axes(Qt::Vertical).first());
    QCOMPARE(names->categories(),
             QStringList({QStringLiteral("Scarf"), QStringLiteral("Linen shirt"), QStringLiteral("Brogues")}));
    QCOMPARE(Column(form->lstLeastWorn, 0),
             QStringList({QStringLiteral("Hat"), QStringLiteral("Ёлка jumper"), QStringLiteral("Linen shirt"),
                          QStringLiteral("Scarf"), QStringLiteral("Brogues")}));
    QCOMPARE(Column(form->lstLeastWorn, 2),
             QStringList({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("2"),
                          QStringLiteral("3")}));
    // A never-worn garment shows "never" in the last-worn column, and a worn one shows its date
    // through ShownDay.
    QCOMPARE(Column(form->lstLeastWorn, 3).first(), QStringLiteral("never"));
    QCOMPARE(Column(form->lstLeastWorn, 3).last(), ShownDay(QDate(2025, 3, 10)));
}

void TestStatistics::notWornPage() {
    w_ = MakeWardrobe();
    auto form = Open();
    form->tabs->setCurrentIndex(2);
    QCOMPARE(form->cmbDays->count(), 3);
    // The span combo offers three choices and opens on 90 days.
    QCOMPARE(form->cmbDays->currentData().toInt(), 90);
    QCOMPARE(Column(form->lstNotWorn, 0), QStringList({QStringLiteral("Hat"), QStringLiteral("Ёлка jumper")}));
    form->cmbDays->setCurrentIndex(2);
    QCOMPARE(Column(form->lstNotWorn, 0).size(), 2);
    // By September the plan of 01 Apr has been worn; every garment is unworn for 90 days, the
    // longest unworn first.
    auto later = std::make_unique<frmStatistics>();
    later->pbToday = QDate(2025, 9, 1);
    later->Load();
    later->tabs->setCurrentIndex(2);
    QCOMPARE(Column(later->lstNotWorn, 0),
             QStringList({QStringLiteral("Hat"), QStringLiteral("Ёлка jumper"), QStringLiteral("Scarf"),
                          QStringLiteral("Brogues"), QStringLiteral("Linen shirt")}));
    later->cmbDays->setCurrentIndex(2);
    // With the longest span, every worn garment was worn within it, so only the two never-worn
    // garments remain.
    QCOMPARE(Column(later->lstNotWorn, 0), QStringList({QStringLiteral("Hat"), QStringLiteral("Ёлка jumper")}));
}

void TestStatistics::costPage() {
    w_ = MakeWardrobe();
    auto form = Open();
    form->tabs->setCurrentIndex(3);
    QVERIFY2(form->lblTotal->text().contains(QStringLiteral("195.50 for 5 garments")),
             qPrintable(form->lblTotal->text()));
    // The dearest category at the top, which a horizontal chart draws last.
    auto* categories = qobject_cast<QBarCategoryAxis*>(form->chartCategories->chart()->axes(Qt::Vertical).first());
    // Each label carries its cost to two decimals, and the empty category appears as "No
    // category".
    QCOMPARE(categories->categories(), QStringList({QStringLiteral("No category: 20.00"),
                                                    QStringLiteral("Shirts: 75.50"), QStringLiteral("Shoes: 100.00")}));
    QCOMPARE(Bars(form->chartCategories)->at(2), 100.0);
    QCOMPARE(Column(form->lstBestCost, 0), QStringList({QStringLiteral("Linen shirt"), QStringLiteral("Brogues")}));
    // Column 3 of the best-cost table holds the cost-per-wear text.
    QCOMPARE(Column(form->lstBestCost, 3), QStringList({QStringLiteral("15.00"), QStringLiteral("33.33")}));
    QCOMPARE(Column(form->lstWorstCost, 0), QStringList({QStringLiteral("Brogues"), QStringLiteral("Linen shirt")}));
}

void TestStatistics::clickOnAGarmentInATableChoosesIt() {
    w_ = MakeWardrobe();
    auto form = Open();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->tabs->setCurrentIndex(1);
    QSignalSpy chosen(form.get(), &frmStatistics::garmentChosen);
    ClickRow(form->lstLeastWorn, 0);
    // Row 0 of the least-worn table is Hat. The click stores its key, emits garmentChosen once
    // with that key, and closes the form as accepted.
    QCOMPARE(form->pbGarmentKey, w_.hat);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().first().toInt(), w_.hat);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->result(), int(QDialog::Accepted));
}

void TestStatistics::clickOnABarChoosesItsGarment() {
    w_ = MakeWardrobe();
    auto form = Open();
    form->tabs->setCurrentIndex(1);
    QBarSet* most = Bars(form->chartMostWorn);
    // The top bar, the most worn.
    emit most->clicked(most->count() - 1);
    QCOMPARE(form->pbGarmentKey, w_.brogues);
    QVERIFY(!form->isVisible());
}

void TestStatistics::placementIsKept() {
    auto form = Open();
    form->resize(700, 500);
    form->reject();
    // reject saves the size, and the width is stored in twips. A new form then opens at the same
    // 700 by 500 pixels.
    QCOMPARE(ReadSettingLong(keys::Statistics.width), platform::PixelsToTwipsX(700));
    auto again = Open();
    QCOMPARE(again->size(), QSize(700, 500));
}

QTEST_MAIN(TestStatistics)
#include "tst_frmStatistics.moc"
