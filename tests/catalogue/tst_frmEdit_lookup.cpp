// The editor dialog in its lookup modes, through the real window: display names and colours, the
// three options with one action per opening, the position kept per table, and the calling side
// that inserts, renames or deletes the entry and reselects it in its combo.
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include "catalogue/frmEdit.h"
#include "core/FillControls.h"
#include "core/HelpViewer.h"
#include "core/Settings.h"
#include "platform/AppGlobals.h"
#include "platform/ModuleIni.h"
#include "platform/Twips.h"
#include "storage/DataAccess.h"
#include "storage/Recordset.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QtTest>

namespace {
// The first item of the filter combos in these tests; callerActions expects it back at index 0
// after each refill, and it is removed before the sort check.
const QString kAll = QStringLiteral("   ---- All -----");

// Reads the column named after the table for every row in key order, which is the order the tests
// inserted them; record positions are set from 1 up to RecordCount.
QStringList Names(const QString& table) {
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from %1 order by PKey").arg(table));
    QStringList names;
    for (int row = 1; row <= rs.RecordCount(); ++row) {
        rs.SetAbsolutePosition(row);
        names << NzText(rs.Value(table)).toString();
    }
    rs.Close();
    return names;
}

// Every item text in list order, including a first item such as kAll, so a caller comparing
// entries alone must drop it.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Registers a handler that ScriptedDialogs runs when the next dialog opens modally, which happens
// later in ShowModal or EditLookupEntry, not here. Dialogs other than frmEdit get 0 back. The
// editor is shown first so visibility, focus and clicks behave as in a live window. The result
// returned is the one set by the OK or Cancel click in steps. Steps is captured by value, so the
// handler keeps it after Drive returns.
void Drive(ScriptedDialogs& dialogs, std::function<void(frmEdit*)> steps) {
    dialogs.onDialog([steps](QDialog* dialog) {
        auto* editor = qobject_cast<frmEdit*>(dialog);
        if (!editor)
            return 0;
        editor->show();
        steps(editor);
        return dialog->result();
    });
}
} // namespace

class TestEditLookup : public QObject {
    Q_OBJECT
private slots:
    // Each test gets new folders and scripted dialogs, so ini sections and handlers from one test
    // cannot reach the next.
    void init() {
        folders = std::make_unique<TestFolders>();
        dialogs = std::make_unique<ScriptedDialogs>();
    }
    // Torn down in the reverse order of creation.
    void cleanup() {
        dialogs.reset();
        folders.reset();
    }

    void displayNameAndColour_data();
    void displayNameAndColour();
    void optionsOnePerOpening_data();
    void optionsOnePerOpening();
    void captionsReplaceTexts();
    void okAndCancel();
    void positionKeptPerTable();
    void callerActions_data();
    void callerActions();
    void emptyTextIsStoredButNotListed();
    void helpOpensTheLookupEditorsPage();
    void typingGoesToTheName_data();
    void typingGoesToTheName();
    void tabOrderStartsAtTheName();

private:
    std::unique_ptr<TestFolders> folders;
    std::unique_ptr<ScriptedDialogs> dialogs;
};

// Caption is the CaptionText index that carries the table's translated name. An invalid colour
// means the expected background is the palette's button colour.
void TestEditLookup::displayNameAndColour_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("caption");
    QTest::addColumn<QColor>("colour"); // invalid: the button face
    QTest::newRow("Category") << QStringLiteral("Category") << 15 << QColor(255, 255, 192);
    QTest::newRow("Location") << QStringLiteral("Location") << 16 << QColor(255, 224, 192);
    QTest::newRow("Destination") << QStringLiteral("Destination") << 6 << QColor();
    QTest::newRow("Weather") << QStringLiteral("Weather") << 7 << QColor();
    QTest::newRow("Temperature") << QStringLiteral("Temperature") << 8 << QColor();
}

// Each table is loaded twice: with an empty caption, where the name falls back to the table name,
// and with a translation. Both times the name shows in pbRegimN and in the title, Label1 shows
// pbDescription, the window and option 1 take the table's colour, and the height is 2100 twips
// converted to pixels.
void TestEditLookup::displayNameAndColour() {
    QFETCH(QString, table);
    QFETCH(int, caption);
    QFETCH(QColor, colour);
    const QColor expected = colour.isValid() ? colour : QApplication::palette().color(QPalette::Button);
    for (const QString& translated : {QString(), QStringLiteral("Übersetzt")}) {
        // CaptionText is global. The value written here stays set for the following load and for
        // later rows.
        CaptionText[size_t(caption)] = translated;
        frmEdit editor;
        editor.pbRegim = table;
        editor.pbDescription = QStringLiteral("Chosen");
        editor.Load();
        const QString name = translated.isEmpty() ? table : translated;
        QCOMPARE(editor.pbRegimN, name);
        QCOMPARE(editor.windowTitle(), name);
        QCOMPARE(editor.Label1->text(), QStringLiteral("Chosen"));
        QCOMPARE(editor.palette().color(QPalette::Window), expected);
        QCOMPARE(editor.Option1[1]->palette().color(QPalette::Window), expected);
        QCOMPARE(editor.height(), platform::TwipsToPixelsY(2100));
    }
}

// Option is -1 for a new entry because opening with pbNew skips the choice and goes straight to
// Add.
void TestEditLookup::optionsOnePerOpening_data() {
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<int>("option"); // -1 with isNew
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("textShown");
    QTest::addColumn<QString>("text");
    QTest::newRow("new: Add at once") << true << -1 << QStringLiteral("Add new Weather") << true << QString();
    QTest::newRow("Add new") << false << 0 << QStringLiteral("Add new Weather") << true << QString();
    QTest::newRow("Edit") << false << 1 << QStringLiteral("Edit Weather") << true << QStringLiteral("Rain");
    QTest::newRow("Delete") << false << 2 << QStringLiteral("Are you sure you want to delete this record?")
                            << false << QString();
}

// Traces one opening. Load shows only the three options; one click on an option hides them, shows
// OK and sets exactly one of pbAdd, pbEdit and pbDelete. Edit fills Text1 with the description.
// Delete hides Text1 and asks its question in the title.
void TestEditLookup::optionsOnePerOpening() {
    QFETCH(bool, isNew);
    QFETCH(int, option);
    QFETCH(QString, title);
    QFETCH(bool, textShown);
    QFETCH(QString, text);
    frmEdit editor;
    editor.pbRegim = QStringLiteral("Weather");
    editor.pbNew = isNew;
    editor.pbDescription = isNew ? QString() : QStringLiteral("Rain");
    // The flags are preset to true so the checks prove that Load clears all three.
    editor.pbAdd = editor.pbEdit = editor.pbDelete = true; // cleared by loading
    editor.Load();
    if (!isNew) {
        // Only the options are offered until one is chosen.
        for (QRadioButton* o : editor.Option1)
            QVERIFY(o->isVisibleTo(&editor));
        QVERIFY(!editor.Text1->isVisibleTo(&editor));
        QVERIFY(!editor.OKButton->isVisibleTo(&editor));
        QVERIFY(!editor.pbAdd && !editor.pbEdit && !editor.pbDelete);
        editor.show();
        QTest::mouseClick(editor.Option1[size_t(option)], Qt::LeftButton);
    }
    QCOMPARE(editor.windowTitle(), title);
    QCOMPARE(editor.Text1->isVisibleTo(&editor), textShown);
    QCOMPARE(editor.Text1->text(), text);
    QVERIFY(editor.OKButton->isVisibleTo(&editor));
    for (QRadioButton* o : editor.Option1)
        QVERIFY(!o->isVisibleTo(&editor));
    // Opening with pbNew counts as choosing option 0, Add.
    const int chosen = isNew ? 0 : option;
    QCOMPARE(editor.pbAdd, chosen == 0);
    QCOMPARE(editor.pbEdit, chosen == 1);
    QCOMPARE(editor.pbDelete, chosen == 2);
}

// Each caption index replaces one fixed text. The add title is caption 13, a space and the table
// name, for example "Neu Location".
void TestEditLookup::captionsReplaceTexts() {
    CaptionText[13] = QStringLiteral("Neu");
    CaptionText[1] = QStringLiteral("Ändern");
    CaptionText[2] = QStringLiteral("Löschen");
    CaptionText[4] = QStringLiteral("Hilfe");
    CaptionText[20] = QStringLiteral("Gut");
    CaptionText[21] = QStringLiteral("Abbrechen");
    CaptionText[37] = QStringLiteral("Wirklich löschen?");
    frmEdit editor;
    editor.pbRegim = QStringLiteral("Location");
    editor.Load();
    QCOMPARE(editor.Option1[0]->text(), QStringLiteral("Neu"));
    QCOMPARE(editor.Option1[1]->text(), QStringLiteral("Ändern"));
    QCOMPARE(editor.Option1[2]->text(), QStringLiteral("Löschen"));
    QCOMPARE(editor.cmdHelp->text(), QStringLiteral("Hilfe"));
    QCOMPARE(editor.OKButton->text(), QStringLiteral("Gut"));
    QCOMPARE(editor.CancelButton->text(), QStringLiteral("Abbrechen"));
    editor.Option1[2]->click();
    QCOMPARE(editor.windowTitle(), QStringLiteral("Wirklich löschen?"));

    frmEdit adding;
    adding.pbRegim = QStringLiteral("Location");
    adding.pbNew = true;
    adding.Load();
    QCOMPARE(adding.windowTitle(), QStringLiteral("Neu Location"));
}

// The same editor opens twice. OK trims "  Bob's party  " to "Bob's party" in pbDescription.
// Cancel leaves pbOk false and keeps the earlier description, so the text typed before cancelling
// is dropped.
void TestEditLookup::okAndCancel() {
    frmEdit editor;
    editor.pbRegim = QStringLiteral("Destination");
    editor.pbNew = true;
    Drive(*dialogs, [](frmEdit* e) {
        QTest::keyClicks(e->Text1, QStringLiteral("  Bob's party  "));
        QTest::mouseClick(e->OKButton, Qt::LeftButton);
    });
    editor.ShowModal();
    QVERIFY(editor.pbOk);
    QCOMPARE(editor.pbDescription, QStringLiteral("Bob's party"));

    // Reset by hand, so the check after the second opening depends only on that opening.
    editor.pbOk = false;
    Drive(*dialogs, [](frmEdit* e) {
        e->Text1->setText(QStringLiteral("dropped"));
        QTest::mouseClick(e->CancelButton, Qt::LeftButton);
    });
    editor.ShowModal();
    QVERIFY(!editor.pbOk);
    QCOMPARE(editor.pbDescription, QStringLiteral("Bob's party"));
}

// Positions are kept in twips under the section named after the table plus "Edit", with keys
// MainLeft and MainTop. Weather loads at its stored 4500,3000. Category has no section yet and
// gets 1500,1500.
void TestEditLookup::positionKeptPerTable() {
    const QString ini = folders->iniPath();
    WriteIni(ini, QStringLiteral("WeatherEdit"), QStringLiteral("MainTop"), QStringLiteral("3000"));
    WriteIni(ini, QStringLiteral("WeatherEdit"), QStringLiteral("MainLeft"), QStringLiteral("4500"));
    {
        frmEdit editor;
        editor.pbRegim = QStringLiteral("Weather");
        editor.Load();
        QCOMPARE(editor.pos(), QPoint(platform::TwipsToPixelsX(4500), platform::TwipsToPixelsY(3000)));
        frmEdit other;
        other.pbRegim = QStringLiteral("Category");
        other.Load();
        QCOMPARE(other.pos(), QPoint(platform::TwipsToPixelsX(1500), platform::TwipsToPixelsY(1500)));
    }
    // Closing in the normal state writes the position to the table's own section.
    Drive(*dialogs, [](frmEdit* e) {
        // Moved to 600,900 twips; the value written is the window's final position converted back
        // to twips.
        e->move(platform::TwipsToPixelsX(600), platform::TwipsToPixelsY(900));
        e->CancelButton->click();
    });
    // Only CategoryEdit is written; the WeatherEdit check below proves that the other table's
    // section is untouched.
    frmEdit category;
    category.pbRegim = QStringLiteral("Category");
    category.ShowModal();
    QCOMPARE(ReadIni(ini, QStringLiteral("CategoryEdit"), QStringLiteral("MainLeft"), QString()).toInt(),
             platform::PixelsToTwipsX(category.x()));
    QCOMPARE(ReadIni(ini, QStringLiteral("CategoryEdit"), QStringLiteral("MainTop"), QString()).toInt(),
             platform::PixelsToTwipsY(category.y()));
    QCOMPARE(ReadIni(ini, QStringLiteral("WeatherEdit"), QStringLiteral("MainTop"), QString()),
             QStringLiteral("3000"));

    // Maximised: nothing is written.
    Drive(*dialogs, [](frmEdit* e) {
        e->showMaximized();
        e->OKButton->click();
    });
    // A maximised window still returns OK, but both of Weather's stored values stay as they were.
    frmEdit weather;
    weather.pbRegim = QStringLiteral("Weather");
    weather.pbNew = true;
    weather.ShowModal();
    QVERIFY(weather.pbOk);
    QCOMPARE(ReadIni(ini, QStringLiteral("WeatherEdit"), QStringLiteral("MainTop"), QString()),
             QStringLiteral("3000"));
    QCOMPARE(ReadIni(ini, QStringLiteral("WeatherEdit"), QStringLiteral("MainLeft"), QString()),
             QStringLiteral("4500"));
}

void TestEditLookup::callerActions_data() {
    // How the combo was filled and when an entry counts as chosen: the main window's filter combos
    // (first entry "All", chosen from index 1) and the set editor's (no first entry, from index 0).
    QTest::addColumn<bool>("filterCombo");
    QTest::addColumn<int>("selected"); // list index selected before the button
    QTest::addColumn<bool>("expectNew");
    QTest::addColumn<int>("option"); // -1: Add at once
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows"); // table afterwards
    QTest::addColumn<QString>("shown");    // combo text afterwards ("" = nothing selected)
    QTest::addColumn<int>("shownIndex");
    // callerActions inserts these two in this order, so Office has the lower key.
    const QStringList base = {QStringLiteral("Office"), QStringLiteral("Beach")};
    // Combo items are All, Beach, Office. With All chosen the editor opens as new; the added name
    // sorts to All, Beach, Bob's party, Office, which is index 2.
    QTest::newRow("main: All selected adds")
        << true << 0 << true << -1 << QStringLiteral("Bob's party")
        << (base + QStringList{QStringLiteral("Bob's party")}) << QStringLiteral("Bob's party") << 2;
    // Index 2 is Office. Renaming it keeps its key first in the table and sorts it to All, Beach,
    // Sea's edge, which is again index 2.
    QTest::newRow("main: rename") << true << 2 << false << 1 << QStringLiteral("Sea's edge")
                                  << QStringList{QStringLiteral("Sea's edge"), QStringLiteral("Beach")}
                                  << QStringLiteral("Sea's edge") << 2;
    // Index 1 is Beach. After it is deleted the combo falls back to All at index 0.
    QTest::newRow("main: delete leaves All")
        << true << 1 << false << 2 << QString() << QStringList{QStringLiteral("Office")} << kAll << 0;
    // Without a first item and with nothing selected, the editor opens as new. Park sorts to
    // Beach, Office, Park, which is index 2.
    QTest::newRow("set editor: nothing selected adds")
        << false << -1 << true << -1 << QStringLiteral("Park") << (base + QStringList{QStringLiteral("Park")})
        << QStringLiteral("Park") << 2;
    // Here index 0 is Beach, a real entry, so the options are offered. After the delete nothing is
    // selected: index -1 and empty text.
    QTest::newRow("set editor: index 0 is an entry")
        << false << 0 << false << 2 << QString() << QStringList{QStringLiteral("Office")} << QString() << -1;
}

void TestEditLookup::callerActions() {
    QFETCH(bool, filterCombo);
    QFETCH(int, selected);
    QFETCH(bool, expectNew);
    QFETCH(int, option);
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    QFETCH(QString, shown);
    QFETCH(int, shownIndex);
    InsertValue(QStringLiteral("Destination"), QStringLiteral("Destination"), QStringLiteral("Office"));
    InsertValue(QStringLiteral("Destination"), QStringLiteral("Destination"), QStringLiteral("Beach"));
    // The numeric field is 1 for a filter combo and 0 otherwise, matching the first index that the
    // data comment says counts as an entry.
    const frmEdit::LookupCombo spec{nullptr,   QStringLiteral("Destination"), filterCombo ? kAll : QString(),
                                    QString(), filterCombo ? 1 : 0,           filterCombo};
    QComboBox combo;
    FillLookupCombo(&combo, spec.table, spec.table, spec.firstItem, spec.orderColumn);
    combo.setCurrentIndex(selected);
    // Kept before the dialog opens, so the label shown in edit or delete mode can be compared with
    // the entry that was selected.
    const QString selectedText = combo.currentText();
    Drive(*dialogs, [&](frmEdit* e) {
        QCOMPARE(e->pbNew, expectNew);
        QCOMPARE(e->pbRegim, QStringLiteral("Destination"));
        // When adding, Label1 is empty; otherwise it names the selected entry.
        QCOMPARE(e->Label1->text(), expectNew ? QString() : selectedText);
        if (option >= 0)
            e->Option1[size_t(option)]->click();
        if (!typed.isEmpty())
            e->Text1->setText(typed);
        e->OKButton->click();
    });
    frmEdit::LookupCombo withCombo = spec;
    withCombo.combo = &combo;
    // True after OK. emptyTextIsStoredButNotListed shows false after Cancel.
    QVERIFY(frmEdit::EditLookupEntry(nullptr, withCombo));
    QCOMPARE(Names(QStringLiteral("Destination")), rows);
    QCOMPARE(combo.currentIndex(), shownIndex);
    QCOMPARE(combo.currentText(), shown);
    if (filterCombo)
        QCOMPARE(combo.itemText(0), kAll);
    // The combo is refilled as it was filled: by name.
    QStringList sorted = Items(&combo);
    if (filterCombo)
        sorted.removeFirst();
    QStringList expected = rows;
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(sorted, expected);
}

// OK with nothing typed still inserts a row with an empty name, but the refilled combo lists only
// All and selects index 0.
void TestEditLookup::emptyTextIsStoredButNotListed() {
    QComboBox combo;
    FillLookupCombo(&combo, QStringLiteral("Weather"), QStringLiteral("Weather"), kAll, QString());
    Drive(*dialogs, [](frmEdit* e) { e->OKButton->click(); });
    QVERIFY(frmEdit::EditLookupEntry(nullptr, {&combo, QStringLiteral("Weather"), kAll, QString(), 1, true}));
    QCOMPARE(Names(QStringLiteral("Weather")), QStringList{QString()});
    QCOMPARE(Items(&combo), QStringList{kAll});
    QCOMPARE(combo.currentIndex(), 0);

    // Cancel: the caller does nothing.
    Drive(*dialogs, [](frmEdit* e) {
        e->Text1->setText(QStringLiteral("Fog"));
        e->CancelButton->click();
    });
    // Cancel returns false and "Fog" never reaches the table, which still holds only the empty
    // row.
    QVERIFY(
        !frmEdit::EditLookupEntry(nullptr, {&combo, QStringLiteral("Weather"), kAll, QString(), 1, true}));
    QCOMPARE(Names(QStringLiteral("Weather")), QStringList{QString()});
}

// The Help button and F1 open the lookup editor's page (the garment mode has its own).
void TestEditLookup::helpOpensTheLookupEditorsPage() {
    // Every topic the help handler receives is collected. The scope guard removes the handler even
    // when a QCOMPARE leaves the test early.
    QStringList topics;
    platform::SetHelpHandler([&topics](const QString& t) { topics.append(t); });
    const auto restore = qScopeGuard([] { platform::SetHelpHandler({}); });
    for (const QString& table : {QStringLiteral("Category"), QStringLiteral("Weather")}) {
        frmEdit editor;
        editor.pbRegim = table;
        editor.Load();
        editor.show();
        QTest::mouseClick(editor.cmdHelp, Qt::LeftButton);
        // The topic F1 uses is the one set on the text field, and it is the same for every lookup
        // table.
        QCOMPARE(HelpTopicFor(editor.Text1), QStringLiteral("lookup-editor.html"));
    }
    // One topic per click, for two tables.
    QCOMPARE(topics,
             QStringList({QStringLiteral("lookup-editor.html"), QStringLiteral("lookup-editor.html")}));
}


// Index 0 is All and index 1 is Office, the only row. Adding with either way in gives Office and
// Park; choosing Edit replaces Office with Park.
void TestEditLookup::typingGoesToTheName_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("opened to add") << 0 << -1 << QStringList{QStringLiteral("Office"), QStringLiteral("Park")};
    QTest::newRow("add chosen") << 1 << 0
                                << QStringList{QStringLiteral("Office"), QStringLiteral("Park")};
    // Editing selects the old name, so typing replaces it.
    QTest::newRow("edit chosen") << 1 << 1 << QStringList{QStringLiteral("Park")};
}

// Focus is on Text1 both at opening and after an option is chosen, so the keys go into it. Return
// acts as OK and EditLookupEntry returns true.
void TestEditLookup::typingGoesToTheName() {
    QFETCH(int, selected);
    QFETCH(int, option);
    QFETCH(QStringList, rows);
    InsertValue(QStringLiteral("Destination"), QStringLiteral("Destination"), QStringLiteral("Office"));
    QComboBox combo;
    FillLookupCombo(&combo, QStringLiteral("Destination"), QStringLiteral("Destination"), kAll, QString());
    combo.setCurrentIndex(selected);
    Drive(*dialogs, [&](frmEdit* e) {
        if (option >= 0)
            e->Option1[size_t(option)]->click();
        QCOMPARE(e->focusWidget(), e->Text1);
        QTest::keyClicks(e->focusWidget(), QStringLiteral("Park"));
        QTest::keyClick(e->focusWidget(), Qt::Key_Return);
    });
    QVERIFY(frmEdit::EditLookupEntry(nullptr, {&combo, QStringLiteral("Destination"), kAll, QString(), 1, true}));
    QCOMPARE(Names(QStringLiteral("Destination")), rows);
    QCOMPARE(combo.currentText(), QStringLiteral("Park"));
}

// Records the focused widget's object name before each of three Tab presses. Focus starts at Text1
// and moves to OK, then Cancel.
void TestEditLookup::tabOrderStartsAtTheName() {
    frmEdit editor;
    editor.pbRegim = QStringLiteral("Weather");
    editor.pbNew = true;
    QStringList visited;
    Drive(*dialogs, [&](frmEdit* e) {
        for (int i = 0; i < 3; ++i) {
            visited << e->focusWidget()->objectName();
            QTest::keyClick(e->focusWidget(), Qt::Key_Tab);
        }
        e->CancelButton->click();
    });
    editor.ShowModal();
    QCOMPARE(visited, (QStringList{QStringLiteral("Text1"), QStringLiteral("OKButton"),
                                   QStringLiteral("CancelButton")}));
}

QTEST_MAIN(TestEditLookup)
#include "tst_frmEdit_lookup.moc"
