// The garment list's Last worn, Days worn and Cost per wear columns on the hand-worked wardrobe of
// InsightsFixture.h: the figures as the definitions give them, sorting by them, and their widths
// kept in the settings file.
#include "InsightsFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"
#include "catalogue/GarmentWear.h"
#include "catalogue/frmClothes.h"
#include "controls/FlexGrid.h"
#include "core/Settings.h"
#include "insights/InsightsStore.h"

#include <QHeaderView>
#include <QtTest>
#include <memory>

using namespace insights_fixture;

// Checks the garment list's Last worn, Days worn and Cost per wear columns (6 to 8) against the
// figures InsightsStore computes for the fixture wardrobe. init creates folders, scripted dialogs
// and the wardrobe, then points the garment-wear source at WearOfAllGarments for kToday. cleanup
// clears that source first and then releases the dialogs and folders, the reverse of their
// creation. columnsFollowTheDefinitions finds each garment's row by the key in column 0 and
// compares the three cells. sortingByDaysWorn clicks the Days worn header and reads the column
// back.
class TestGarmentListWear : public QObject {
    Q_OBJECT
private slots:
    void init() {
        folders_ = std::make_unique<TestFolders>();
        dialogs_ = std::make_unique<ScriptedDialogs>();
        w_ = MakeWardrobe();
        // The lambda passes kToday rather than the current date, so the grid shows the same
        // hand-worked figures on whatever day the test runs.
        SetGarmentWearSource([] { return InsightsStore::WearOfAllGarments(kToday); });
    }
    void cleanup() {
        SetGarmentWearSource({});
        dialogs_.reset();
        folders_.reset();
    }

    void columnsFollowTheDefinitions() {
        frmClothes list;
        list.Load();
        FlexGrid* grid = list.DataGrid1;
        QCOMPARE(grid->TextMatrix(0, 6), QStringLiteral("Last worn"));
        QCOMPARE(grid->TextMatrix(0, 7), QStringLiteral("Days worn"));
        QCOMPARE(grid->TextMatrix(0, 8), QStringLiteral("Cost per wear"));
        // Rows are found by garment key in column 0 rather than by position, because this test
        // does not check row order. Row 0 is the header, and -1 means the key was not found, which
        // the row > 0 check rejects.
        const auto rowOf = [grid](int key) {
            for (int row = 1; row < grid->Rows(); ++row)
                if (grid->TextMatrix(row, 0).toInt() == key)
                    return row;
            return -1;
        };
        const struct {
            int key;
            QString last, days, cpw;
        } expected[] = {
            {w_.linen, QStringLiteral("10 Mar 2025"), QStringLiteral("2"), QStringLiteral("15.00")},
            {w_.brogues, QStringLiteral("10 Mar 2025"), QStringLiteral("3"), QStringLiteral("33.33")},
            {w_.scarf, QStringLiteral("10 Mar 2025"), QStringLiteral("2"), QString()},
            {w_.jumper, QString(), QStringLiteral("0"), QString()},
            {w_.hat, QString(), QStringLiteral("0"), QString()},
        };
        for (const auto& e : expected) {
            const int row = rowOf(e.key);
            QVERIFY(row > 0);
            QCOMPARE(grid->TextMatrix(row, 6), e.last);
            QCOMPARE(grid->TextMatrix(row, 7), e.days);
            QCOMPARE(grid->TextMatrix(row, 8), e.cpw);
        }
        list.close();
        // The width is read only after close, so the test expects closing the form to save column
        // 8's width under ClothGridCol(8).
        QCOMPARE(ReadSettingLong(keys::ClothGridCol(8)), grid->ColWidth(8));
    }

    void sortingByDaysWorn() {
        frmClothes list;
        list.Load();
        list.show();
        FlexGrid* grid = list.DataGrid1;
        // A click on the header sorts as the other columns do: ascending first.
        QHeaderView* header = grid->horizontalHeader();
        // x is the middle of section 7 in viewport coordinates, so the click lands on Days worn
        // whatever the widths of the columns before it.
        const int x = header->sectionViewportPosition(7) + header->sectionSize(7) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QStringList days;
        for (int row = 1; row < grid->Rows(); ++row)
            days << grid->TextMatrix(row, 7);
        // The fixture's days worn are 0, 0, 2, 2 and 3, so an ascending sort puts a 0 in the first
        // data row and the 3 in the last.
        QCOMPARE(days.last(), QStringLiteral("3"));
        QCOMPARE(days.first(), QStringLiteral("0"));
    }

private:
    std::unique_ptr<TestFolders> folders_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    Wardrobe w_;
};

QTEST_MAIN(TestGarmentListWear)
#include "tst_GarmentListWear.moc"
