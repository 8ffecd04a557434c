// The set editor through the real dialog: loading for new and existing sets, the checks on OK
// with their messages, saving, copying the garments of another set, and the lookup Edit buttons.
#include "SetsFixture.h"

#include "catalogue/frmEdit.h"
#include "core/FillControls.h"
#include "platform/AppGlobals.h"
#include "platform/Twips.h"
#include "sets/frmSetEdit.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace fixture;

class TestSetEdit : public QObject {
    Q_OBJECT
private slots:
    void init() { world = std::make_unique<SetsWorld>(); }
    void cleanup() { world.reset(); }

    void loading_data();
    void loading();
    void captions();
    void refusedNames_data();
    void refusedNames();
    void renameToOwnNamePasses();
    void savesNewSet();
    void copyGarments_data();
    void copyGarments();
    void editOfKeyZeroInsertsWithoutCopy();
    void refusedCopyWritesNothing();
    void cancelDiscardsAndClearsOk();
    void lookupButtons();

private:
    // Runs the editor for (isNew, key) with the given steps inside the dialog.
    void run(frmSetEdit& editor, bool isNew, int key, std::function<void(frmSetEdit*)> steps) {
        // pbNew and pbKey are set before ShowModal, and the steps are registered before it too, so
        // they are in place when the dialog loads and runs.
        editor.pbNew = isNew;
        editor.pbKey = key;
        OnDialog<frmSetEdit>(world->dialogs, std::move(steps));
        editor.ShowModal();
    }
    std::unique_ptr<SetsWorld> world;
};

void TestSetEdit::loading_data() {
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("existingKey");
    QTest::addColumn<bool>("copyShown");
    // The copy frame is shown for a new set and for an edit of key 0, and hidden for an existing
    // set.
    QTest::newRow("new set") << true << false << true;
    QTest::newRow("existing set") << false << true << false;
    QTest::newRow("edit of key 0 behaves as new") << false << false << true;
}

void TestSetEdit::loading() {
    QFETCH(bool, isNew);
    QFETCH(bool, existingKey);
    QFETCH(bool, copyShown);
    const int office = AddLookup(QStringLiteral("Destination"), QStringLiteral("Office"));
    AddLookup(QStringLiteral("Destination"), QStringLiteral("Beach"));
    AddLookup(QStringLiteral("Weather"), QStringLiteral("Rain"));
    const int cold = AddLookup(QStringLiteral("Temperature"), QStringLiteral("Cold"));
    AddLookup(QStringLiteral("Temperature"), QStringLiteral("Above 30"));
    // Work gets Office and Cold, with weather 0, so one combo is tested with no selection.
    const int set = AddSet(QStringLiteral("Work"), office, 0, cold, QStringLiteral("grey suit"));
    AddSet(QStringLiteral("Beach day"));

    frmSetEdit editor;
    // Only the existing-set row passes Work's key; the other two rows pass 0.
    run(editor, isNew, existingKey ? set : 0, [&](frmSetEdit* d) {
        // isVisibleTo is used because the dialog may not be on screen when this runs.
        QCOMPARE(d->fraCopy->isVisibleTo(d), copyShown);
        // Two entries, with no All entry at the top as the filter dialog has.
        QCOMPARE(d->cmbDestination->count(), 2);
        QCOMPARE(d->cmbDestination->itemText(0), QStringLiteral("Beach")); // by name, no first entry
        QCOMPARE(d->cmbTemperature->itemText(0), QStringLiteral("Cold"));  // by key
        if (existingKey) {
            QCOMPARE(d->Text1->text(), QStringLiteral("Work"));
            QCOMPARE(d->Text2->toPlainText(), QStringLiteral("grey suit"));
            QCOMPARE(d->cmbDestination->currentData().toInt(), office);
            QCOMPARE(d->cmbWeather->currentIndex(), -1); // key 0: nothing selected
            QCOMPARE(d->cmbTemperature->currentData().toInt(), cold);
        } else {
            QCOMPARE(d->Text1->text(), QString());
            QCOMPARE(d->cmbDestination->currentIndex(), -1);
            // Combo1 lists the sets to copy garments from; Beach day sorts before Work by name.
            QCOMPARE(d->Combo1->count(), 2);
            QCOMPARE(d->Combo1->itemText(0), QStringLiteral("Beach day"));
            QCOMPARE(d->Combo1->currentIndex(), -1);
            QVERIFY(!d->Check1->isChecked());
        }
        d->CancelButton->click();
    });
    // The height is 5400 twips with the copy frame and 4400 without, converted to pixels.
    QCOMPARE(editor.height(), platform::TwipsToPixelsY(copyShown ? 5400 : 4400));
    QVERIFY(!editor.pbOk);
}

void TestSetEdit::captions() {
    // Caption 9 is used for both the title and Label1; Label2 and the OK button keep their default
    // texts.
    CaptionText[9] = QStringLiteral("Komplet");
    CaptionText[23] = QStringLiteral("Dodaj ubrania z kompletu");
    CaptionText[21] = QStringLiteral("Anuluj");
    CaptionText[6] = QStringLiteral(" ");
    frmSetEdit editor;
    run(editor, true, 0, [](frmSetEdit* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Komplet"));
        QCOMPARE(d->Label1->text(), QStringLiteral("Komplet"));
        QCOMPARE(d->Check1->text(), QStringLiteral("Dodaj ubrania z kompletu"));
        QCOMPARE(d->CancelButton->text(), QStringLiteral("Anuluj"));
        QCOMPARE(d->Label2->text(), QStringLiteral("Destination"));
        QCOMPARE(d->OKbutton->text(), QStringLiteral("OK"));
        d->CancelButton->click();
    });
}

void TestSetEdit::refusedNames_data() {
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Spaces only count as empty.
    QTest::newRow("empty") << QString() << QStringLiteral("   ") << QStringLiteral("Enter the Set name.");
    QTest::newRow("duplicate")
        << QStringLiteral("Office") << QStringLiteral("Office")
        << QStringLiteral("You already have the Set with name Office. Enter other name for your set");
    // The message repeats the name as typed, not as it is stored.
    QTest::newRow("differs only in case")
        << QStringLiteral("Office") << QStringLiteral("oFFICE")
        << QStringLiteral("You already have the Set with name oFFICE. Enter other name for your set");
    // The apostrophe must not break the duplicate check; the name is found and refused like any
    // other duplicate.
    QTest::newRow("apostrophe")
        << QStringLiteral("Friday's dress") << QStringLiteral("Friday's dress")
        << QStringLiteral("You already have the Set with name Friday's dress. Enter other name for your set");
    // A zero byte would end the SQL text early; a tab or line break has no place in a name.
    for (const QChar c : {QChar(0), QChar(u'\t'), QChar(u'\n')})
        QTest::addRow("control character %d", c.unicode())
            << QStringLiteral("Office") << QStringLiteral("Office") + c + QStringLiteral("2")
            << QStringLiteral("The set name cannot contain control characters such as tabs, line breaks or zero "
                              "bytes. Type it again without them.");
}

void TestSetEdit::refusedNames() {
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // The empty-name row adds no set, so the table starts empty.
    if (!existing.isEmpty())
        AddSet(existing);
    frmSetEdit editor;
    run(editor, true, 0, [&](frmSetEdit* d) {
        // The dialog is shown first so that isVisible after OK shows whether it stayed open.
        d->show();
        d->Text1->setText(typed);
        d->OKbutton->click();
        QVERIFY(d->isVisible()); // stays open with what was typed
        QCOMPARE(d->Text1->text(), typed);
        d->CancelButton->click();
    });
    QCOMPARE(world->dialogs.lastMessage(), message);
    // The refusal is a plain OK-only box.
    QCOMPARE(world->dialogs.messages.last().style, int(platform::vbOKOnly));
    QVERIFY(!editor.pbOk);
    // Nothing is written: the table still holds only the set added above.
    QCOMPARE(CountRows(QStringLiteral("select * from Kit")), existing.isEmpty() ? 0 : 1);
}

void TestSetEdit::renameToOwnNamePasses() {
    // Renaming a set to its own name with only the case changed is not a duplicate, because it is
    // the same key.
    const int set = AddSet(QStringLiteral("Friday's dress"));
    frmSetEdit editor;
    run(editor, false, set, [](frmSetEdit* d) {
        d->Text1->setText(QStringLiteral("friday's Dress"));
        d->OKbutton->click();
    });
    QVERIFY(editor.pbOk);
    QVERIFY(world->dialogs.messages.isEmpty());
    // Editing an existing set keeps its key and stores the new case as typed.
    QCOMPARE(editor.pbKey, set);
    QCOMPARE(Column(QStringLiteral("select * from Kit"), QStringLiteral("Kit")),
             QStringList{QStringLiteral("friday's Dress")});
}

void TestSetEdit::savesNewSet() {
    const int beach = AddLookup(QStringLiteral("Destination"), QStringLiteral("Beach"));
    const int hot = AddLookup(QStringLiteral("Temperature"), QStringLiteral("Hot"));
    AddSet(QStringLiteral("Older"));
    frmSetEdit editor;
    run(editor, true, 0, [&](frmSetEdit* d) {
        d->Text1->setText(QStringLiteral(" Sea side "));
        // SelectComboItem picks the entry by its key, not by its position.
        SelectComboItem(d->cmbDestination, beach);
        SelectComboItem(d->cmbTemperature, hot);
        d->Text2->setPlainText(QStringLiteral("sun hat"));
        d->OKbutton->click();
    });
    QVERIFY(editor.pbOk);
    const QString sql = QStringLiteral("select * from Kit where PKey=%1").arg(editor.pbKey);
    QCOMPARE(FirstValue(sql, QStringLiteral("Kit")).toString(), QStringLiteral(" Sea side ")); // as typed
    QCOMPARE(FirstValue(sql, QStringLiteral("DestinationKey")).toInt(), beach);
    // An unchosen weather combo is saved as key 0.
    QCOMPARE(FirstValue(sql, QStringLiteral("WeatherKey")).toInt(), 0);
    QCOMPARE(FirstValue(sql, QStringLiteral("TemperatureKey")).toInt(), hot);
    QCOMPARE(FirstValue(sql, QStringLiteral("Comments")).toString(), QStringLiteral("sun hat"));
    // The older set and the new one.
    QCOMPARE(CountRows(QStringLiteral("select * from Kit")), 2);
}

void TestSetEdit::copyGarments_data() {
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("chooseSource");
    QTest::addColumn<bool>("sourceHasGarments");
    QTest::addColumn<int>("copied");
    // Garments are copied only when the box is checked, a source is chosen and the source has
    // garments; every other row copies none.
    QTest::newRow("copies garments and placement") << true << true << true << 2;
    QTest::newRow("source without garments") << true << true << false << 0;
    QTest::newRow("checked, no set chosen") << true << false << true << 0;
    QTest::newRow("set chosen, not checked") << false << true << true << 0;
}

void TestSetEdit::copyGarments() {
    QFETCH(bool, checked);
    QFETCH(bool, chooseSource);
    QFETCH(bool, sourceHasGarments);
    QFETCH(int, copied);
    const int source = AddSet(QStringLiteral("Source"));
    const int other = AddSet(QStringLiteral("Other"));
    const int shirt = AddCloth(QStringLiteral("Shirt"));
    const int shoes = AddCloth(QStringLiteral("Shoes"));
    if (sourceHasGarments) {
        // The four numbers come back as iTop, iLeft, iHeight and iWidth, for example 100, 200,
        // 1500 and 1200 for the shirt.
        AddComponent(source, shirt, 100, 200, 1500, 1200);
        AddComponent(source, shoes, 1800, 300, 900, 1300);
    }
    // The other set also holds shoes, so only rows whose KitKey is the source's may be copied.
    AddComponent(other, shoes, 5, 5, 5, 5);
    frmSetEdit editor;
    run(editor, true, 0, [&](frmSetEdit* d) {
        d->Text1->setText(QStringLiteral("Copy"));
        d->Check1->setChecked(checked);
        if (chooseSource)
            SelectComboItem(d->Combo1, source);
        d->OKbutton->click();
    });
    QVERIFY(editor.pbOk);
    QVERIFY(world->dialogs.messages.isEmpty());
    // The new set's rows are found through the key the editor returns after saving.
    const QString rows = QStringLiteral("select * from KitSet where KitKey=%1").arg(editor.pbKey);
    QCOMPARE(CountRows(rows), copied);
    if (copied) {
        // Rows come back in the order they were added to the source, shirt then shoes.
        QCOMPARE(Column(rows, QStringLiteral("Component")),
                 (QStringList{QString::number(shirt), QString::number(shoes)}));
        QCOMPARE(Column(rows, QStringLiteral("iTop")),
                 (QStringList{QStringLiteral("100"), QStringLiteral("1800")}));
        QCOMPARE(Column(rows, QStringLiteral("iLeft")),
                 (QStringList{QStringLiteral("200"), QStringLiteral("300")}));
        QCOMPARE(Column(rows, QStringLiteral("iHeight")),
                 (QStringList{QStringLiteral("1500"), QStringLiteral("900")}));
        QCOMPARE(Column(rows, QStringLiteral("iWidth")),
                 (QStringList{QStringLiteral("1200"), QStringLiteral("1300")}));
    }
    // The source keeps its own rows.
    QCOMPARE(CountRows(QStringLiteral("select * from KitSet where KitKey=%1").arg(source)),
             sourceHasGarments ? 2 : 0);
}

void TestSetEdit::editOfKeyZeroInsertsWithoutCopy() {
    const int source = AddSet(QStringLiteral("Source"));
    AddComponent(source, AddCloth(QStringLiteral("Hat")));
    frmSetEdit editor;
    // pbNew is false with key 0, the case used when editing from the blank row.
    run(editor, false, 0, [&](frmSetEdit* d) {
        d->Text1->setText(QStringLiteral("From blank row"));
        d->Check1->setChecked(true);
        SelectComboItem(d->Combo1, source);
        d->OKbutton->click();
    });
    QVERIFY(editor.pbOk);
    // The set is inserted, but pbKey stays 0.
    QCOMPARE(editor.pbKey, 0);
    QCOMPARE(CountRows(QStringLiteral("select * from Kit where Kit='From blank row'")), 1);
    // Only the source's Hat row exists, so no garments were copied although the box was checked
    // and a source chosen.
    QCOMPARE(CountRows(QStringLiteral("select * from KitSet")), 1);
}

// The database refuses the copied garments (a trigger stands in for a full disk): the new set is
// not written either, and the dialog stays open so the same OK can save it once writes succeed.
void TestSetEdit::refusedCopyWritesNothing() {
    const int source = AddSet(QStringLiteral("Source"));
    AddComponent(source, AddCloth(QStringLiteral("Hat")));
    // The trigger is created on the pooled connection for the standard connection string.
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    // RAISE(ABORT) makes every insert into KitSet fail with this text until the trigger is
    // dropped.
    storage::RunBound(connection,
                      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON KitSet BEGIN "
                                     "SELECT RAISE(ABORT, 'The set garments cannot be written'); END"),
                      {});
    frmSetEdit editor;
    run(editor, true, 0, [&](frmSetEdit* d) {
        d->show();
        d->Text1->setText(QStringLiteral("Trip"));
        d->Check1->setChecked(true);
        SelectComboItem(d->Combo1, source);
        d->OKbutton->click();
        // After the failed copy the dialog is still open, the error is shown, and no Trip set was
        // written.
        QVERIFY(d->isVisible());
        QVERIFY(world->dialogs.lastMessage().contains(QStringLiteral("cannot be written")));
        QCOMPARE(CountRows(QStringLiteral("select * from Kit where Kit='Trip'")), 0);
        // With the trigger gone, the same OK is clicked again without retyping anything.
        storage::RunBound(connection, QStringLiteral("DROP TRIGGER refuse"), {});
        d->OKbutton->click();
    });
    QVERIFY(editor.pbOk);
    // Exactly one Trip set and one copied garment, so the failed attempt left no extra row.
    QCOMPARE(CountRows(QStringLiteral("select * from Kit where Kit='Trip'")), 1);
    QCOMPARE(CountRows(QStringLiteral("select * from KitSet where KitKey=%1").arg(editor.pbKey)), 1);
}

void TestSetEdit::cancelDiscardsAndClearsOk() {
    const int set = AddSet(QStringLiteral("Stay"));
    frmSetEdit editor;
    run(editor, false, set, [](frmSetEdit* d) {
        d->Text1->setText(QStringLiteral("Changed"));
        // The first run saves Changed and confirms.
        d->OKbutton->click();
    });
    QVERIFY(editor.pbOk);
    // The next showing starts unconfirmed; Cancel writes nothing.
    run(editor, false, set, [](frmSetEdit* d) {
        // The second run loads what the first one saved.
        QCOMPARE(d->Text1->text(), QStringLiteral("Changed"));
        d->Text1->setText(QStringLiteral("Dropped"));
        d->CancelButton->click();
    });
    // pbOk is cleared at the start of each showing, so the earlier true does not carry over to the
    // cancelled run.
    QVERIFY(!editor.pbOk);
    // Closing by the window frame is Cancel too.
    run(editor, false, set, [](frmSetEdit* d) {
        // It is shown first so that close acts like the window frame's close button.
        d->show();
        d->Text1->setText(QStringLiteral("Dropped too"));
        d->close();
    });
    QVERIFY(!editor.pbOk);
    // Only the first run's name is stored.
    QCOMPARE(Column(QStringLiteral("select * from Kit"), QStringLiteral("Kit")),
             QStringList{QStringLiteral("Changed")});
}

void TestSetEdit::lookupButtons() {
    const int office = AddLookup(QStringLiteral("Destination"), QStringLiteral("Office"));
    AddLookup(QStringLiteral("Weather"), QStringLiteral("Rain"));
    const int cold = AddLookup(QStringLiteral("Temperature"), QStringLiteral("Cold"));
    AddLookup(QStringLiteral("Temperature"), QStringLiteral("Hot"));
    const int set = AddSet(QStringLiteral("Work"), office, 0, cold);
    // A second set with Office, so the rename can be checked for every set that uses it.
    AddSet(QStringLiteral("Also office"), office, 0, 0);
    ScriptedDialogs& dialogs = world->dialogs;
    frmSetEdit editor;
    run(editor, false, set, [&](frmSetEdit* d) {
        // Renaming the selected destination.
        OnDialog<frmEdit>(dialogs, [](frmEdit* e) {
            QVERIFY(!e->pbNew);
            QCOMPARE(e->pbRegim, QStringLiteral("Destination"));
            QCOMPARE(e->Label1->text(), QStringLiteral("Office"));
            // Option1[1] puts the current name into Text1, ready to be changed.
            e->Option1[1]->click();
            QCOMPARE(e->Text1->text(), QStringLiteral("Office"));
            e->Text1->setText(QStringLiteral("Bob's office"));
            e->OKButton->click();
        });
        d->cmdEdit->click();
        QCOMPARE(d->cmbDestination->currentText(), QStringLiteral("Bob's office"));
        // The combo shows the new name and still holds the same key, so the set keeps its
        // destination.
        QCOMPARE(d->cmbDestination->currentData().toInt(), office);

        // Nothing selected in the weather combo: Add new at once.
        QCOMPARE(d->cmbWeather->currentIndex(), -1);
        OnDialog<frmEdit>(dialogs, [](frmEdit* e) {
            QVERIFY(e->pbNew);
            // Both pbNew and pbAdd are set when nothing was selected.
            QVERIFY(e->pbAdd);
            e->Text1->setText(QStringLiteral("Snow"));
            e->OKButton->click();
        });
        d->cmdEditW->click();
        QCOMPARE(d->cmbWeather->currentText(), QStringLiteral("Snow"));

        // The first entry selected counts as chosen here; deleting it leaves nothing selected.
        QCOMPARE(d->cmbTemperature->currentIndex(), 0);
        OnDialog<frmEdit>(dialogs, [](frmEdit* e) {
            QVERIFY(!e->pbNew);
            QVERIFY(e->Option1[0]->isVisibleTo(e));
            // OK starts hidden while the options are offered; after Option1[2] the click deletes
            // Cold.
            QVERIFY(!e->OKButton->isVisibleTo(e));
            e->Option1[2]->click();
            e->OKButton->click();
        });
        d->cmdEditT->click();
        QCOMPARE(d->cmbTemperature->currentIndex(), -1);
        // Only Hot is left, and nothing is selected.
        QCOMPARE(d->cmbTemperature->count(), 1);
        d->OKbutton->click();
    });
    QVERIFY(editor.pbOk);
    // Every set with that destination shows the new name.
    QCOMPARE(Column(QStringLiteral("select * from Destination"), QStringLiteral("Destination")),
             QStringList{QStringLiteral("Bob's office")});
    const QString sql = QStringLiteral("select * from Kit where PKey=%1").arg(set);
    // The weather key saved for Work is the key of the new Snow entry.
    QCOMPARE(FirstValue(sql, QStringLiteral("WeatherKey")).toInt(),
             FirstValue(QStringLiteral("select * from Weather where Weather='Snow'"), QStringLiteral("PKey"))
                 .toInt());
    // The deleted temperature leaves the set with temperature key 0.
    QCOMPARE(FirstValue(sql, QStringLiteral("TemperatureKey")).toInt(), 0);
}

QTEST_MAIN(TestSetEdit)
#include "tst_frmSetEdit.moc"
