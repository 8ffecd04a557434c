// The garment list's search box and Statistics button: what the search finds (name, category,
// location, comments, the case of every letter aside), its combination with the filters, the
// garment kept current, Escape, Ctrl+F, and the statistics window opened through the installed
// opener.
#include "catalogue/SearchBox.h"
#include "catalogue/StatisticsOpener.h"
#include "catalogue/frmClothes.h"
#include "catalogue/frmEdit.h"
#include "controls/FlexGrid.h"

#include "CatalogueFixture.h"
#include "ScriptedDialogs.h"
#include "TypeText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace fixture;

namespace {

// Gathers the name column (column 1) of every grid row from row 1 on, so row 0 is left out; a
// search that finds nothing yields one empty string, because the grid keeps one blank row.
QStringList names(const FlexGrid* grid) {
    QStringList texts;
    for (int r = 1; r < grid->Rows(); ++r)
        texts.append(grid->TextMatrix(r, 1));
    return texts;
}

// Fails the test with the missing text as its message if the entry is absent. It emits activated
// by hand because setCurrentIndex alone does not emit it, and the window's filter handler would
// not run.
void chooseEntry(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

// Each test that needs garments calls addCatalogue before open, so the window loads the rows the
// test has just written.
class TestClothesSearch : public CatalogueTestCase {
    Q_OBJECT

    // Keys of the garments of addCatalogue.
    int boots = 0;
    int loafers = 0;
    int boa = 0;

    // Garments in key order: "Robe d'été"; "ПЛАТЬЕ вечернее"; "Boots" and "Loafers" (category
    // "Chaussures"); "Boa" (category "Accessoires", location "Шкаф в прихожей"); "Coat" (comments
    // "Cadeau de MAMAN"); "Scarf" (comments Null).
    void addCatalogue() {
        // The lookup keys returned here are passed to AddGarment as the category and location of
        // the garments below.
        const int shoes = AddLookup(QStringLiteral("Category"), QStringLiteral("Chaussures"));
        const int accessories = AddLookup(QStringLiteral("Category"), QStringLiteral("Accessoires"));
        const int hall = AddLookup(QStringLiteral("Location"), QStringLiteral("Шкаф в прихожей"));
        AddGarment(QStringLiteral("Robe d'été"));
        AddGarment(QStringLiteral("ПЛАТЬЕ вечернее"));
        boots = AddGarment(QStringLiteral("Boots"), shoes);
        loafers = AddGarment(QStringLiteral("Loafers"), shoes);
        // Boa is the only garment with both a category and a location, which is why the location
        // filter in searchCombinesWithFilters leaves it alone.
        boa = AddGarment(QStringLiteral("Boa"), accessories, hall);
        const int coat = AddGarment(QStringLiteral("Coat"));
        // Comments are written straight into the Cloth table, so only Coat can be found through
        // its comments.
        Execute(QStringLiteral("UPDATE Cloth SET Comments=? WHERE PKey=?"),
                {QStringLiteral("Cadeau de MAMAN"), coat});
        const int scarf = AddGarment(QStringLiteral("Scarf"));
        // Scarf's Null comments must neither match a search nor drop Scarf from the list when the
        // box is empty, since everyGarment includes it.
        Execute(QStringLiteral("UPDATE Cloth SET Comments=NULL WHERE PKey=?"), {scarf});
    }

    // Keyboard tests need an active window for Escape, Return and Ctrl+F to reach the widgets;
    // failing to activate only warns, and the test goes on.
    std::unique_ptr<frmClothes> open() {
        auto window = std::make_unique<frmClothes>();
        window->Load();
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window not active");
        return window;
    }

    // RetypeText replaces the box's text. QTRY_COMPARE polls because the list is refreshed only
    // after the typing pause.
    static void search(frmClothes* w, const QString& text, const QStringList& expected) {
        RetypeText(w->txtSearch, text);
        QTRY_COMPARE(names(w->DataGrid1), expected);
    }

    // Key order is the order the list shows with no search and no filter.
    const QStringList everyGarment = {QStringLiteral("Robe d'été"), QStringLiteral("ПЛАТЬЕ вечернее"),
                                      QStringLiteral("Boots"),      QStringLiteral("Loafers"),
                                      QStringLiteral("Boa"),        QStringLiteral("Coat"),
                                      QStringLiteral("Scarf")};

private slots:
    // The opener is reset before the base cleanup so that a lambda holding references to a
    // finished test's locals is never called again; an empty opener also hides the Statistics
    // button.
    void cleanup() {
        SetStatisticsOpener({});
        CatalogueTestCase::cleanup();
    }

    void searchFindsGarments_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("accented capitals find small letters")
            << QStringLiteral("ÉTÉ") << QStringList{QStringLiteral("Robe d'été")};
        QTest::newRow("Cyrillic small letters find capitals")
            << QStringLiteral("платье") << QStringList{QStringLiteral("ПЛАТЬЕ вечернее")};
        QTest::newRow("Cyrillic capitals find small letters")
            << QStringLiteral("ВЕЧЕРНЕЕ") << QStringList{QStringLiteral("ПЛАТЬЕ вечернее")};
        QTest::newRow("category") << QStringLiteral("CHAUSS")
                                  << QStringList{QStringLiteral("Boots"), QStringLiteral("Loafers")};
        QTest::newRow("location") << QStringLiteral("шкаф") << QStringList{QStringLiteral("Boa")};
        QTest::newRow("comments") << QStringLiteral("maman") << QStringList{QStringLiteral("Coat")};
        QTest::newRow("an apostrophe is text")
            << QStringLiteral("d'é") << QStringList{QStringLiteral("Robe d'été")};
        // If "_" were a LIKE wildcard, "b_a" would match "Boa"; the expected blank row proves it
        // is matched as a plain character.
        QTest::newRow("an underscore is no wildcard") << QStringLiteral("b_a") << QStringList{QString()};
        // An empty result is one blank row, not zero rows.
        QTest::newRow("nothing found: one blank row") << QStringLiteral("zzz") << QStringList{QString()};
    }
    // After each search, the current garment is the first row: its key in column 0 must equal
    // tekKey. For the blank row, toInt of the empty text gives 0, so lblName must be empty.
    // Emptying the box at the end must bring back every garment.
    void searchFindsGarments() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        addCatalogue();
        const auto w = open();
        search(w.get(), text, expected);
        const int first = w->DataGrid1->TextMatrix(1, 0).toInt();
        QCOMPARE(w->tekKey, first);
        QCOMPARE(w->lblName->text(), first > 0 ? expected.first() : QString());
        search(w.get(), QString(), everyGarment);
    }

    // With "Chaussures" chosen, the list is Boots and Loafers. "bo" then keeps only Boots;
    // "Loafers" has no "bo".
    void searchCombinesWithFilters() {
        addCatalogue();
        const auto w = open();
        chooseEntry(w->cmbCategory, QStringLiteral("Chaussures"));
        QCOMPARE(names(w->DataGrid1), (QStringList{QStringLiteral("Boots"), QStringLiteral("Loafers")}));
        search(w.get(), QStringLiteral("bo"), {QStringLiteral("Boots")});
        // The filter back on "All": the search stays.
        chooseEntry(w->cmbCategory, QStringLiteral("   ---- All -----"));
        // With "All", "bo" finds Boots and Boa but not "Robe d'été", which holds "ob", not "bo".
        QCOMPARE(names(w->DataGrid1), (QStringList{QStringLiteral("Boots"), QStringLiteral("Boa")}));
        // With a location as well: both filters and the search.
        chooseEntry(w->cmbLocation, QStringLiteral("Шкаф в прихожей"));
        // Adding the location filter leaves only Boa, the one garment with that location.
        QCOMPARE(names(w->DataGrid1), QStringList{QStringLiteral("Boa")});
    }

    // Rows 1 to 4 are Robe, ПЛАТЬЕ, Boots and Loafers, so row 4 is Loafers. Searching "o" drops
    // ПЛАТЬЕ (Cyrillic letters only) and Scarf, so Loafers moves up to row 3 but stays current.
    void shownGarmentStaysCurrentWhileFound() {
        addCatalogue();
        const auto w = open();
        w->DataGrid1->SetRow(4); // Loafers
        QCOMPARE(w->tekKey, loafers);
        search(w.get(), QStringLiteral("o"),
               {QStringLiteral("Robe d'été"), QStringLiteral("Boots"), QStringLiteral("Loafers"),
                QStringLiteral("Boa"), QStringLiteral("Coat")});
        QCOMPARE(w->DataGrid1->Row(), 3);
        QCOMPARE(w->tekKey, loafers);
        QCOMPARE(w->lblName->text(), QStringLiteral("Loafers"));
        // Once the current garment is no longer found, the first found row, Boa, becomes current.
        search(w.get(), QStringLiteral("boa"), {QStringLiteral("Boa")});
        QCOMPARE(w->tekKey, boa);
        QCOMPARE(w->lblName->text(), QStringLiteral("Boa"));
    }

    void escapeEmptiesTheBoxBeforeItClosesTheWindow() {
        addCatalogue();
        const auto w = open();
        search(w.get(), QStringLiteral("boa"), {QStringLiteral("Boa")});
        QTest::keyClick(w->txtSearch, Qt::Key_Escape);
        // At once, without the pause of typing; the window stays.
        QCOMPARE(w->txtSearch->text(), QString());
        QCOMPARE(names(w->DataGrid1), everyGarment);
        QVERIFY(w->isVisible());
        // In the empty box Escape closes the window, as anywhere in it.
        QTest::keyClick(w->txtSearch, Qt::Key_Escape);
        // The second Escape rejects the dialog, so it is hidden with the Rejected result.
        QVERIFY(w->isHidden());
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }

    // A plain QCOMPARE right after Return shows that Return searches without waiting for the
    // pause. Focus moves to the grid, and the dialog is not accepted.
    void enterSearchesAtOnceAndGoesToTheList() {
        addCatalogue();
        const auto w = open();
        w->txtSearch->setFocus();
        QTest::keyClicks(w->txtSearch, QStringLiteral("coat"));
        QTest::keyClick(w->txtSearch, Qt::Key_Return);
        QCOMPARE(names(w->DataGrid1), QStringList{QStringLiteral("Coat")});
        QVERIFY(w->DataGrid1->hasFocus());
        QVERIFY(w->isVisible());
    }

    void ctrlFGoesToTheSearchBox() {
        addCatalogue();
        const auto w = open();
        search(w.get(), QStringLiteral("boa"), {QStringLiteral("Boa")});
        w->DataGrid1->setFocus();
        QVERIFY(w->DataGrid1->hasFocus());
        QTest::keyClick(w->DataGrid1, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w->txtSearch->hasFocus());
        // The whole text is selected, so typing after Ctrl+F replaces the previous search.
        QCOMPARE(w->txtSearch->selectedText(), QStringLiteral("boa"));
    }

    // returnPressed is emitted directly, so the list changes at once without the typing pause.
    // After reject, a second Load must empty the box and show every garment again.
    void searchIsNotKeptBetweenShowings() {
        addCatalogue();
        frmClothes w;
        w.Load();
        w.txtSearch->setText(QStringLiteral("boa"));
        emit w.txtSearch->returnPressed();
        QCOMPARE(names(w.DataGrid1), QStringList{QStringLiteral("Boa")});
        w.reject();
        w.Load();
        QCOMPARE(w.txtSearch->text(), QString());
        QCOMPARE(names(w.DataGrid1), everyGarment);
    }

    void editedGarmentStaysInViewWhenItNoLongerMatches() {
        addCatalogue();
        const auto w = open();
        search(w.get(), QStringLiteral("boo"), {QStringLiteral("Boots")});
        // The scripted dialog runner rejects any dialog that is not the editor. The editor gets
        // the name "Chelsea", has OK clicked, and its own result is returned.
        dialogs_->onDialog([](QDialog* d) -> int {
            auto* editor = qobject_cast<frmEdit*>(d);
            if (!editor)
                return int(QDialog::Rejected);
            editor->show();
            editor->Text1->setText(QStringLiteral("Chelsea"));
            QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            return editor->result();
        });
        QTest::mouseClick(w->cmdEditC, Qt::LeftButton);
        QCOMPARE(Scalar(QStringLiteral("SELECT Cloth FROM Cloth WHERE PKey=%1").arg(boots)).toString(),
                 QStringLiteral("Chelsea"));
        // The search is given up rather than hiding the garment just edited.
        QCOMPARE(w->txtSearch->text(), QString());
        // Only the count is compared because Boots is now called Chelsea. "Chelsea" no longer
        // holds "boo", which is why the search was dropped.
        QCOMPARE(names(w->DataGrid1).size(), everyGarment.size());
        QCOMPARE(w->tekKey, boots);
        QCOMPARE(w->lblName->text(), QStringLiteral("Chelsea"));
    }

    // No opener is installed here, since cleanup resets it after each test, so the button stays
    // hidden.
    void statisticsButtonNeedsAnOpener() {
        const auto w = open();
        QVERIFY(w->cmdStatistics->isHidden());
        // The search box takes the button's room.
        QVERIFY(w->txtSearch->geometry().right() >= w->cmdStatistics->geometry().right());
    }

    void statisticsOpenTheGarmentClickedThere_data() {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("a garment clicked") << true;
        QTest::newRow("closed without a click") << false;
    }
    // The opener records the widget it was given and how often it was called. It returns Loafers'
    // key when a garment is clicked, or 0 when the window is closed without a click.
    void statisticsOpenTheGarmentClickedThere() {
        QFETCH(bool, chosen);
        addCatalogue();
        QWidget* parent = nullptr;
        int opened = 0;
        SetStatisticsOpener([&](QWidget* over) {
            parent = over;
            ++opened;
            return chosen ? loafers : 0;
        });
        const auto w = open();
        QVERIFY(!w->cmdStatistics->isHidden());
        // Loafers hidden by the filter and the search.
        chooseEntry(w->cmbCategory, QStringLiteral("Accessoires"));
        search(w.get(), QStringLiteral("boa"), {QStringLiteral("Boa")});
        QTest::mouseClick(w->cmdStatistics, Qt::LeftButton);
        QCOMPARE(opened, 1);
        QCOMPARE(parent, w.get());
        // A result of 0 leaves the list, the filter, the search and the current garment as they
        // were.
        if (!chosen) {
            QCOMPARE(names(w->DataGrid1), QStringList{QStringLiteral("Boa")});
            QCOMPARE(w->tekKey, boa);
            return;
        }
        // The garment clicked is shown, the filter and the search given up for it.
        QCOMPARE(w->txtSearch->text(), QString());
        // Index -1 means the category box shows no entry once its filter is given up.
        QCOMPARE(w->cmbCategory->currentIndex(), -1);
        QCOMPARE(names(w->DataGrid1), everyGarment);
        QCOMPARE(w->tekKey, loafers);
        // The grid's current row must hold Loafers as well as tekKey, so the garment is both
        // selected and shown.
        QCOMPARE(w->DataGrid1->TextMatrix(w->DataGrid1->Row(), 1), QStringLiteral("Loafers"));
        QCOMPARE(w->lblName->text(), QStringLiteral("Loafers"));
    }
};

QTEST_MAIN(TestClothesSearch)
#include "tst_frmClothes_search.moc"
