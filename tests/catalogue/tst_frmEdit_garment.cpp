// The editor dialog in garment mode, through the real window: loading a garment, every field, typed
// categories and locations, the photo rules, OK, Cancel, the error path, the nested list editor,
// and the garment list window driving it (filters following the saved garment).
#include "catalogue/PhotoImport.h"
#include "catalogue/frmClothes.h"
#include "catalogue/frmEdit.h"
#include "controls/FlexGrid.h"
#include "controls/ImageControl.h"
#include "controls/Tarvel_DatePicker.h"
#include "core/HelpViewer.h"
#include "core/Settings.h"
#include "platform/AppGlobals.h"
#include "platform/ModuleIni.h"
#include "platform/Twips.h"

#include "CatalogueFixture.h"
#include "ScriptedDialogs.h"
#include "TypeText.h"
#include "TestFolders.h"

#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>

using namespace fixture;

namespace {

// The exact text of the list window's no-filter entry, leading spaces included, compared as a
// whole against the category filter's current text.
const QString kAll = QStringLiteral("   ---- All -----");

// Answers the next modal window with the given steps, run on the shown window.
template <typename Window> void drive(ScriptedDialogs& dialogs, std::function<void(Window*)> steps) {
    // The steps are captured by value, so the handler still holds them after drive returns and the
    // modal window is opened later. A window of any other type is answered as rejected without
    // running the steps.
    dialogs.onDialog([steps](QDialog* dialog) {
        auto* window = qobject_cast<Window*>(dialog);
        if (!window)
            return int(QDialog::Rejected);
        // The window is shown before the steps run so that visibility, focus and position checks
        // inside the steps see a live window.
        window->show();
        steps(window);
        // The dialog's own result is returned, so the value reflects whichever of OK or Cancel the
        // steps clicked.
        return dialog->result();
    });
}

void typeInto(QComboBox* combo, const QString& text) {
    // Selecting all first makes the typed text replace the edit text instead of being added to it.
    combo->lineEdit()->selectAll();
    TypeText(combo->lineEdit(), text);
}

void choose(QComboBox* combo, const QString& text) {
    // findText matches the whole text, so a blank entry must be named with its exact spaces. A
    // miss fails the test with the text as the message and returns from this helper only.
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, so it is emitted by hand to run the same
    // handlers a user's pick would.
    emit combo->activated(index);
}

QVariant garmentValue(int key, const char* column) {
    // The key is an int and the column name is a literal from the tests, so the query is built by
    // substitution.
    return Scalar(QStringLiteral("SELECT %1 FROM Cloth WHERE PKey=%2").arg(QLatin1String(column)).arg(key));
}

int maxGarmentKey() {
    // The tests take the largest key as the garment inserted last.
    return Count(QStringLiteral("SELECT max(PKey) FROM Cloth"));
}

QSize decodedSize(const QByteArray& bytes) {
    QImage image;
    // Bytes that cannot be decoded leave the image null, so their size never equals a real picture
    // size.
    image.loadFromData(bytes);
    return image.size();
}

} // namespace

// Each private slot is one test. A slot named with a _data suffix supplies rows for the slot of
// the same name, which runs once per row.
class TestEditGarment : public CatalogueTestCase {
    Q_OBJECT

    // A garment editor for a new garment or for an existing one, loaded and shown.
    std::unique_ptr<frmEdit> openEditor(bool isNew, int key = 0, int category = 0, int location = 0) {
        // The mode, key and starting entries are set before Load, because Load uses them to pick
        // the title, the fields and the entries chosen. The editor is owned by the returned
        // pointer and destroyed when the test ends.
        auto editor = std::make_unique<frmEdit>();
        editor->pbRegim = QStringLiteral("Cloth");
        editor->pbNew = isNew;
        editor->pbKey = key;
        editor->pbCategory = category;
        editor->pbLocation = location;
        editor->Load();
        editor->show();
        return editor;
    }

    QString file(const QString& name, const QByteArray& bytes) {
        // The file is written under the test's data folder, and its full path is returned for the
        // photo chooser.
        return WriteFile(DataPath + QLatin1Char('/') + name, bytes);
    }

    void loadPhoto(frmEdit* editor, const QString& path) {
        // The chosen path is queued before the click, because the click opens the file chooser,
        // which takes the queued answer.
        dialogs_->chooseFile(path);
        QTest::mouseClick(editor->cmdImage, Qt::LeftButton);
    }

private slots:
    // Only a real calendar date is accepted: 31 Feb is refused with a message, the editor keeps
    // the typed text and the stored date is untouched, while 28 Feb of the same year saves as
    // midnight of that day.
    void impossibleDateKeepsTheDialogOpen() {
        const int key = AddGarment(QStringLiteral("Coat"));
        Execute(QStringLiteral("UPDATE Cloth SET DateBuy='2023-11-02 00:00:00' WHERE PKey=?"), {key});
        const auto editor = openEditor(false, key);
        // Selecting the shown date first makes the keys replace it instead of adding to it.
        editor->DateBuy->lineEdit()->selectAll();
        QTest::keyClicks(editor->DateBuy->lineEdit(), QStringLiteral("31 Feb 2026"));
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QVERIFY(!editor->pbOk);
        QVERIFY(editor->isVisible());
        QVERIFY(dialogs_->lastMessage().startsWith(QLatin1String("\"31 Feb 2026\" is not a date.")));
        QCOMPARE(editor->DateBuy->lineEdit()->text(), QStringLiteral("31 Feb 2026"));
        QCOMPARE(garmentValue(key, "DateBuy").toString(), QStringLiteral("2023-11-02 00:00:00"));

        // Mended, it is stored.
        editor->DateBuy->lineEdit()->selectAll();
        QTest::keyClicks(editor->DateBuy->lineEdit(), QStringLiteral("28 Feb 2026"));
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QVERIFY(editor->pbOk);
        QCOMPARE(garmentValue(key, "DateBuy").toString(), QStringLiteral("2026-02-28 00:00:00"));
    }

    // A stored year of 10000 is shown as the raw stored text instead of the day-month-year form.
    // Saving a different field must write that value back unchanged.
    void storedDateBeyondTheCalendarIsKept() {
        const int key = AddGarment(QStringLiteral("Heirloom"));
        Execute(QStringLiteral("UPDATE Cloth SET DateBuy='10000-01-01 00:00:00' WHERE PKey=?"), {key});
        const auto editor = openEditor(false, key);
        QCOMPARE(editor->DateBuy->lineEdit()->text(), QStringLiteral("10000-01-01 00:00:00"));
        editor->txtComments->setPlainText(QStringLiteral("Grandmother's"));
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QVERIFY(editor->pbOk);
        QCOMPARE(garmentValue(key, "DateBuy").toString(), QStringLiteral("10000-01-01 00:00:00"));
        QCOMPARE(garmentValue(key, "Comments").toString(), QStringLiteral("Grandmother's"));
    }

    void controlCharactersInNamesAreRefused_data() {
        QTest::addColumn<QString>("name");
        // The zero character is added as a QChar between two literals, so the string holds all
        // three parts.
        QTest::newRow("zero byte") << QStringLiteral("Coat") + QChar(0) + QStringLiteral("x");
        QTest::newRow("tab") << QStringLiteral("Coat\tx");
        QTest::newRow("line break") << QStringLiteral("Coat\nx");
    }
    void controlCharactersInNamesAreRefused() {
        QFETCH(QString, name);
        // One garment exists beforehand, so a count of 1 afterwards proves the refused save
        // inserted nothing.
        AddGarment(QStringLiteral("Coat"));
        const auto editor = openEditor(true);
        editor->Text1->setText(name);
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QVERIFY(!editor->pbOk);
        QVERIFY(dialogs_->lastMessage().contains(QLatin1String("control characters")));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Cloth")), 1);

        // A typed category with one is refused too.
        editor->Text1->setText(QStringLiteral("Scarf"));
        // The name is now valid, so only the category is at fault. setEditText puts the whole text
        // in at once instead of key by key.
        editor->cmbCategory->setEditText(name); // as pasted
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QVERIFY(!editor->pbOk);
        // A count of 0 shows that the refused category was not added before the refusal.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Category")), 0);
    }

    void newGarmentStartsWithTheCallersEntries() {
        // Two categories give the editor a real choice, so preselecting Shirts is not just the
        // only entry.
        const int shirts = AddLookup(QStringLiteral("Category"), QStringLiteral("Shirts"));
        AddLookup(QStringLiteral("Category"), QStringLiteral("Coats"));
        const int drawer = AddLookup(QStringLiteral("Location"), QStringLiteral("Drawer"));
        const auto editor = openEditor(true, 0, shirts, drawer);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Add new Clothes"));
        // The expected height is given in twips and converted with the same helper the platform
        // code provides.
        QCOMPARE(editor->height(), platform::TwipsToPixelsY(6840));
        QVERIFY(editor->pbAdd);
        QCOMPARE(editor->pbKey, 0);
        // Entry 0 of the category list is four spaces, which the tests use as "no category
        // chosen".
        QCOMPARE(editor->cmbCategory->itemText(0), QStringLiteral("    "));
        QCOMPARE(editor->cmbCategory->currentText(), QStringLiteral("Shirts"));
        QCOMPARE(editor->cmbLocation->currentText(), QStringLiteral("Drawer"));
        QVERIFY(editor->Text1->text().isEmpty());
        QVERIFY(!editor->Image1->HasPicture());
        QVERIFY(!editor->DateBuy->DateSelected().isValid());
        // isVisibleTo checks against the editor itself, so the options count as hidden in add mode
        // whatever the screen state.
        for (const auto* option : editor->Option1)
            QVERIFY(!option->isVisibleTo(editor.get()));

        // No filter: the blank entry.
        const auto plain = openEditor(true, 0, 0, 0);
        QCOMPARE(plain->cmbCategory->currentIndex(), 0);
        QCOMPARE(plain->cmbLocation->currentIndex(), 0);
    }

    void addingWritesEveryField() {
        const int shirts = AddLookup(QStringLiteral("Category"), QStringLiteral("Shirts"));
        AddLookup(QStringLiteral("Location"), QStringLiteral("Wardrobe"));
        // The JPEG has exactly 100000 bytes and an upper-case extension, which the stored-as-is
        // rule must still accept.
        const QByteArray jpeg = JpegOfSize(80, 60, 100000);
        const QString photo = file(QStringLiteral("exact.JPG"), jpeg);
        const auto editor = openEditor(true);
        // Spaces around the name are typed on purpose. Both the stored name and pbDescription come
        // back trimmed.
        QTest::keyClicks(editor->Text1, QStringLiteral("  Linen shirt  "));
        QVERIFY(editor->pbChanged);
        choose(editor->cmbCategory, QStringLiteral("Shirts"));
        // Suitcase is not an existing location, so saving must add it to Location and link the
        // garment to the new key.
        typeInto(editor->cmbLocation, QStringLiteral("Suitcase"));
        QTest::keyClicks(editor->txtCost, QStringLiteral("12.5"));
        editor->DateBuy->SetDateSelected(QDate(2024, 3, 5));
        // Setting the date through the picker also updates the text, in day, short month, year
        // form.
        QCOMPARE(editor->DateBuy->lineEdit()->text(), QStringLiteral("5 Mar 2024"));
        QTest::keyClicks(editor->txtComments, QStringLiteral("Ironed"));
        loadPhoto(editor.get(), photo);
        QCOMPARE(editor->PhotoFileName(), photo);
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);

        QVERIFY(editor->pbOk);
        QVERIFY(editor->isHidden());
        // The new garment's key is read from the table and must match what the editor reports in
        // pbKey.
        const int key = maxGarmentKey();
        QCOMPARE(editor->pbKey, key);
        QCOMPARE(editor->pbDescription, QStringLiteral("Linen shirt"));
        QCOMPARE(garmentValue(key, "Cloth").toString(), QStringLiteral("Linen shirt"));
        QCOMPARE(garmentValue(key, "CategoryKey").toInt(), shirts);
        QCOMPARE(garmentValue(key, "Category").toString(), QStringLiteral("Shirts"));
        // Count returns the first value of the query, here the key of the location the save added.
        // More than 0 means the row was found.
        const int suitcase = Count(QStringLiteral("SELECT PKey FROM Location WHERE Location='Suitcase'"));
        QVERIFY(suitcase > 0);
        QCOMPARE(garmentValue(key, "LocationKey").toInt(), suitcase);
        QCOMPARE(garmentValue(key, "Location").toString(), QStringLiteral("Suitcase"));
        // The editor reports the keys it saved back through pbCategory and pbLocation, which the
        // list window can then follow.
        QCOMPARE(editor->pbCategory, shirts);
        QCOMPARE(editor->pbLocation, suitcase);
        QCOMPARE(garmentValue(key, "Cost").toDouble(), 12.5);
        QVERIFY(garmentValue(key, "DateBuy").toString().startsWith(QStringLiteral("2024-03-05")));
        QCOMPARE(garmentValue(key, "Comments").toString(), QStringLiteral("Ironed"));
        // Exactly 100000 bytes named .JPG: stored byte for byte.
        QCOMPARE(StoredPhoto(key), jpeg);
        // Closing remembers the position under ClothEdit.
        QVERIFY(ReadIni(SettingsFilePath(), QStringLiteral("ClothEdit"), QStringLiteral("MainTop"),
                        QString()) != QString());
    }

    void typingGoesToTheName_data() {
        QTest::addColumn<bool>("adding");
        QTest::newRow("new garment") << true;
        QTest::newRow("edit garment") << false;
    }
    void typingGoesToTheName() {
        QFETCH(bool, adding);
        // A zero category and location and an empty photo give a garment with only a name.
        const int old = AddGarment(QStringLiteral("Old coat"), 0, 0, QByteArray());
        const auto editor = openEditor(adding, adding ? 0 : old);
        QWidget* focus = editor->focusWidget();
        // In both modes focus starts on the name field, so typing alone fills in the name.
        QCOMPARE(focus, static_cast<QWidget*>(editor->Text1));
        // The old name is selected, so typing replaces it.
        QTest::keyClicks(focus, QStringLiteral("Wool coat"));
        // Return acts as OK here; pbOk proves the save ran.
        QTest::keyClick(focus, Qt::Key_Return);
        QVERIFY(editor->pbOk);
        QCOMPARE(garmentValue(editor->pbKey, "Cloth").toString(), QStringLiteral("Wool coat"));
        // Adding gives a second row, while editing replaces the name in the one row.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Cloth")), adding ? 2 : 1);
    }

    void editingLoadsTheGarment() {
        const int coats = AddLookup(QStringLiteral("Category"), QStringLiteral("Coats"));
        const int hall = AddLookup(QStringLiteral("Location"), QStringLiteral("Hall"));
        // The stored photo is 100 by 200 pixels, so its shape can be checked after the save.
        const int key = AddGarment(QStringLiteral("Rain coat"), coats, hall, JpegBytes(100, 200));
        // Cost, date and comments are written directly with SQL, since AddGarment as called here
        // sets only the name, keys and photo.
        Execute(
            QStringLiteral(
                "UPDATE Cloth SET Cost=49.99, DateBuy='2023-11-02 00:00:00', Comments='Hood' WHERE PKey=?"),
            {key});
        const auto editor = openEditor(false, key);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Edit Clothes"));
        QVERIFY(editor->pbEdit);
        QCOMPARE(editor->Text1->text(), QStringLiteral("Rain coat"));
        QCOMPARE(editor->cmbCategory->currentText(), QStringLiteral("Coats"));
        QCOMPARE(editor->cmbLocation->currentText(), QStringLiteral("Hall"));
        QCOMPARE(editor->txtCost->text(), QStringLiteral("49.99"));
        QCOMPARE(editor->DateBuy->DateSelected(), QDate(2023, 11, 2));
        QCOMPARE(editor->DateBuy->lineEdit()->text(), QStringLiteral("2 Nov 2023"));
        QCOMPARE(editor->txtComments->toPlainText(), QStringLiteral("Hood"));
        // The photo fitted into the pane: full height less the margins.
        QVERIFY(editor->Image1->HasPicture());
        // The pane is measured in twips so it can be compared with Image1's twips sizes. The
        // picture sits 10 twips from the top and is 20 twips shorter than the pane; a pane 3000
        // twips tall gives a height of 2980.
        const QRect pane = platform::PixelsToTwips(QRect(QPoint(), editor->Picture1->size()));
        QCOMPARE(editor->Image1->Top(), 10.0);
        QCOMPARE(editor->Image1->Height(), double(pane.height() - 20));

        // The blank entry keeps the stored keys; an unchanged photo stays.
        choose(editor->cmbCategory, QStringLiteral("    "));
        choose(editor->cmbLocation, QStringLiteral("    "));
        editor->txtCost->setText(QStringLiteral("abc"));
        // A cost that is no amount is stored as 0 once the user agrees.
        dialogs_->answer(platform::vbOK);
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QVERIFY(dialogs_->lastMessage().contains(QLatin1String("\"abc\" is not an amount")));
        QVERIFY(editor->pbOk);
        QCOMPARE(editor->pbKey, key);
        QCOMPARE(garmentValue(key, "CategoryKey").toInt(), coats);
        QCOMPARE(garmentValue(key, "LocationKey").toInt(), hall);
        QCOMPARE(editor->pbCategory, coats);
        QCOMPARE(garmentValue(key, "Cost").toDouble(), 0.0);
        // The photo was not touched, so the stored bytes still decode to the original 100 by 200.
        QCOMPARE(decodedSize(StoredPhoto(key)), QSize(100, 200));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Cloth")), 1);
    }

    void typedNamesFindOrAddEntries() {
        const int shirts = AddLookup(QStringLiteral("Category"), QStringLiteral("Shirts"));
        const int wardrobe = AddLookup(QStringLiteral("Location"), QStringLiteral("Wardrobe"));
        const auto editor = openEditor(true);
        QTest::keyClicks(editor->Text1, QStringLiteral("Polo"));
        // An existing category typed (in another case) is reused ...
        typeInto(editor->cmbCategory, QStringLiteral("  shirts "));
        // ... an existing location typed is added again, as a row of its own.
        typeInto(editor->cmbLocation, QStringLiteral("Wardrobe"));
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        const int key = maxGarmentKey();
        QCOMPARE(garmentValue(key, "CategoryKey").toInt(), shirts);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Category")), 1);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Location WHERE Location='Wardrobe'")), 2);
        QVERIFY(garmentValue(key, "LocationKey").toInt() > wardrobe);
        QCOMPARE(editor->pbLocation, garmentValue(key, "LocationKey").toInt());

        // A new category is added with its name as typed, apostrophes and other scripts included.
        const QString name = QStringLiteral("Tom's \"best\" Ünïcode 日本");
        const auto second = openEditor(true);
        TypeText(second->Text1, name);
        typeInto(second->cmbCategory, QStringLiteral("Men's Hüte"));
        QTest::mouseClick(second->OKButton, Qt::LeftButton);
        // The apostrophe is doubled inside the SQL literal to look up the stored category name.
        const int hats = Count(QStringLiteral("SELECT PKey FROM Category WHERE Category='Men''s Hüte'"));
        QVERIFY(hats > 0);
        QCOMPARE(garmentValue(second->pbKey, "CategoryKey").toInt(), hats);
        QCOMPARE(garmentValue(second->pbKey, "Cloth").toString(), name);
        // No message box came up anywhere in this test.
        QVERIFY(dialogs_->messages.isEmpty());
    }

    void emptyNameAsksForTheName() {
        const QByteArray jpeg = JpegOfSize(80, 60, 100000);
        const auto editor = openEditor(true);
        // A name of only spaces counts as no name.
        QTest::keyClicks(editor->Text1, QStringLiteral("   "));
        typeInto(editor->cmbCategory, QStringLiteral("Knitwear"));
        QTest::keyClicks(editor->txtCost, QStringLiteral("30"));
        loadPhoto(editor.get(), file(QStringLiteral("jumper.jpg"), jpeg));
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        // Nothing typed is thrown away: the editor stays open, asks for the name and writes nothing.
        QCOMPARE(dialogs_->messages.size(), 1);
        QCOMPARE(dialogs_->lastMessage(), QStringLiteral("Enter the garment name."));
        // Only the low three bits of the style are compared with vbOKOnly, so the message offers a
        // single OK button.
        QCOMPARE(dialogs_->messages.last().style & 7, int(platform::vbOKOnly));
        QVERIFY(editor->isVisible());
        QVERIFY(!editor->pbOk);
        QCOMPARE(editor->focusWidget(), editor->Text1);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Cloth")), 0);
        // The typed category was not added either: the name check runs before anything is written.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Category")), 0);

        // With the name the same OK saves all that was typed.
        QTest::keyClicks(editor->Text1, QStringLiteral("Jumper"));
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QVERIFY(editor->pbOk);
        QVERIFY(editor->isHidden());
        const int key = maxGarmentKey();
        QCOMPARE(editor->pbKey, key);
        QCOMPARE(garmentValue(key, "Cloth").toString(), QStringLiteral("Jumper"));
        QCOMPARE(garmentValue(key, "Category").toString(), QStringLiteral("Knitwear"));
        QCOMPARE(garmentValue(key, "Cost").toDouble(), 30.0);
        QCOMPARE(StoredPhoto(key), jpeg);
        // Still one message: the second OK raised none.
        QCOMPARE(dialogs_->messages.size(), 1);
    }

    void cancelWritesNothing() {
        const int key = AddGarment(QStringLiteral("Scarf"));
        {
            const auto first = openEditor(false, key);
            QTest::mouseClick(first->OKButton, Qt::LeftButton);
            QVERIFY(first->pbOk);
        }
        frmEdit editor;
        editor.pbRegim = QStringLiteral("Cloth");
        editor.pbKey = key;
        editor.pbOk = true; // from an earlier use: cleared by loading
        // The steps run inside ShowModal below: they change the name, type a new category and then
        // cancel.
        drive<frmEdit>(*dialogs_, [](frmEdit* e) {
            e->Text1->setText(QStringLiteral("Changed"));
            typeInto(e->cmbCategory, QStringLiteral("Never"));
            QTest::mouseClick(e->CancelButton, Qt::LeftButton);
        });
        editor.ShowModal();
        // pbOk was set to true beforehand, so false here shows the modal run reset it and Cancel
        // did not set it.
        QVERIFY(!editor.pbOk);
        QCOMPARE(garmentValue(key, "Cloth").toString(), QStringLiteral("Scarf"));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Category")), 0);
    }

    void photoFilesAreStoredByTheRules_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("asIs");
        // The rows straddle the size rule: 100000 bytes of JPEG is stored as is, and one byte more
        // is converted like every other source.
        QTest::newRow("JPEG of 100000 bytes") << "a.jpg" << JpegOfSize(300, 150, 100000) << true;
        QTest::newRow("JPEG of 100001 bytes") << "b.jpg" << JpegOfSize(300, 150, 100001) << false;
        QTest::newRow("small .jpeg") << "c.jpeg" << JpegBytes(300, 150) << false;
        QTest::newRow("bitmap") << "d.bmp" << PictureBytes(300, 150, "BMP") << false;
        // A 30000 by 30000 picture checks that very large sources are converted too.
        QTest::newRow("huge JPEG") << "e.jpg" << HugeUniformJpeg(30000, 30000) << false;
    }
    void photoFilesAreStoredByTheRules() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, asIs);
        // The garment starts with a 10 by 10 photo, so every expected result differs from what was
        // stored before.
        const int key = AddGarment(QStringLiteral("Dress"), 0, 0, JpegBytes(10, 10));
        const auto editor = openEditor(false, key);
        loadPhoto(editor.get(), file(name, bytes));
        QVERIFY(editor->pbChanged);
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QVERIFY(editor->pbOk);
        const QByteArray stored = StoredPhoto(key);
        if (asIs) {
            QCOMPARE(stored, bytes);
        } else {
            // A converted photo is stored as JPEG, whose data starts with the bytes FF D8, and
            // every converted row decodes to the same 239 by 268 size.
            QVERIFY(stored.startsWith("\xFF\xD8"));
            QCOMPARE(decodedSize(stored), QSize(239, 268));
        }
        // The temporary image file is gone once the save finishes.
        QVERIFY(!QFile::exists(TempImagePath()));
        QVERIFY(dialogs_->messages.isEmpty());
    }

    void unreadablePictureIsNeverStored_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text named jpg") << QByteArray("hello");
        QTest::newRow("zero bytes") << QByteArray();
        // The first 120 bytes of a valid JPEG give a header with no picture data.
        QTest::newRow("JPEG header only") << JpegBytes(100, 100).left(120);
    }
    void unreadablePictureIsNeverStored() {
        QFETCH(QByteArray, bytes);
        const QByteArray before = JpegBytes(40, 20);
        const int key = AddGarment(QStringLiteral("Vest"), 0, 0, before);
        const auto editor = openEditor(false, key);
        loadPhoto(editor.get(), file(QStringLiteral("bad.jpg"), bytes));
        // Quietly ignored: the stored photo still shows, no file is remembered.
        QCOMPARE(editor->Image1->Picture().size(), QSize(40, 20));
        QVERIFY(editor->PhotoFileName().isEmpty());
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QVERIFY(editor->pbOk);
        QCOMPARE(StoredPhoto(key), before);
        QVERIFY(dialogs_->messages.isEmpty());
    }

    // A photo that was picked but not saved is dropped when a later file chooser is cancelled, and
    // the stored photo shows again.
    void cancellingThePhotoDialogDropsTheChoice() {
        const QByteArray before = JpegBytes(40, 20);
        const int key = AddGarment(QStringLiteral("Vest"), 0, 0, before);
        const auto editor = openEditor(false, key);
        loadPhoto(editor.get(), file(QStringLiteral("new.png"), PictureBytes(90, 90, "PNG")));
        // The PNG was read and shown at 90 by 90 before the chooser is cancelled.
        QCOMPARE(editor->Image1->Picture().size(), QSize(90, 90));
        dialogs_->cancelFile();
        QTest::mouseClick(editor->cmdImage, Qt::LeftButton);
        QVERIFY(editor->PhotoFileName().isEmpty());
        // What is shown is what OK keeps.
        QCOMPARE(editor->Image1->Picture().size(), QSize(40, 20));
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QCOMPARE(StoredPhoto(key), before);
    }

    void anErrorOnOkWritesNothing() {
        const int key = AddGarment(QStringLiteral("Boots"));
        const QString photo = file(QStringLiteral("boots.jpg"), JpegBytes(50, 50));
        frmEdit editor;
        editor.pbRegim = QStringLiteral("Cloth");
        editor.pbKey = key;
        bool stayedOpen = false;
        // this is captured because loadPhoto uses the test's dialog script, the same one running
        // this modal window.
        drive<frmEdit>(*dialogs_, [photo, &stayedOpen, this](frmEdit* e) {
            QTest::keyClicks(e->Text1, QStringLiteral(" renamed"));
            typeInto(e->cmbCategory, QStringLiteral("Footwear"));
            typeInto(e->cmbLocation, QStringLiteral("Porch"));
            loadPhoto(e, photo);
            // The file goes away before OK: it can no longer be stored.
            QFile::remove(photo);
            QTest::mouseClick(e->OKButton, Qt::LeftButton);
            // After the message the user can choose another photo or cancel.
            stayedOpen = e->isVisible() && !e->pbOk;
            QTest::mouseClick(e->CancelButton, Qt::LeftButton);
        });
        editor.ShowModal();
        QVERIFY(!editor.pbOk);
        QVERIFY(editor.isHidden());
        QCOMPARE(dialogs_->messages.size(), 1);
        QVERIFY(dialogs_->lastMessage().contains(QStringLiteral("boots.jpg")));
        QVERIFY(stayedOpen);
        QCOMPARE(garmentValue(key, "Cloth").toString(), QStringLiteral("Boots"));
        // Footwear and Porch were typed but never added, so a failed OK writes none of the new
        // entries.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Category")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Location")), 0);
    }

    // The database refuses the garment's write (a trigger stands in for a locked or read-only
    // file): the entries typed in for it are not left behind, and the editor stays open with
    // everything typed, so the same OK can save it once the database takes writes again.
    void refusedWriteKeepsTheEditorOpen_data() {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("refused"); // the table whose write the database refuses
        QTest::newRow("new garment") << true << QStringLiteral("Cloth");
        QTest::newRow("edited garment") << false << QStringLiteral("Cloth");
        // The picture goes with the row: a refused picture leaves the garment unwritten too.
        QTest::newRow("new garment, picture refused") << true << QStringLiteral("ClothImage");
        QTest::newRow("edited garment, picture refused") << false << QStringLiteral("ClothImage");
    }
    void refusedWriteKeepsTheEditorOpen() {
        QFETCH(bool, isNew);
        QFETCH(QString, refused);
        const int coats = AddLookup(QStringLiteral("Category"), QStringLiteral("Coats"));
        const QByteArray before = JpegBytes(40, 20);
        const int existing = isNew ? 0 : AddGarment(QStringLiteral("Old parka"), coats, 0, before);
        const QByteArray jpeg = JpegOfSize(80, 60, 100000);
        // Picks which statement the trigger blocks: an UPDATE only for an edited garment's Cloth
        // row, otherwise an INSERT. An edited garment with ClothImage refused gets INSERT, since
        // its picture write is checked as an insert.
        const QString refusedWrite = isNew || refused != QStringLiteral("Cloth") ? QStringLiteral("INSERT")
                                                                                 : QStringLiteral("UPDATE");
        // The trigger name includes the statement kind, so the DROP below finds it from
        // refusedWrite alone.
        Execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON %2 BEGIN "
                               "SELECT RAISE(ABORT, 'The garments cannot be written'); END")
                    .arg(refusedWrite, refused));
        const auto editor = openEditor(isNew, existing, coats);
        // The old name is cleared first so the typed name is not appended to it.
        editor->Text1->clear();
        QTest::keyClicks(editor->Text1, QStringLiteral("Parka"));
        typeInto(editor->cmbCategory, QStringLiteral("Outerwear"));
        typeInto(editor->cmbLocation, QStringLiteral("Cellar"));
        editor->txtCost->setText(QStringLiteral("99"));
        loadPhoto(editor.get(), file(QStringLiteral("parka.jpg"), jpeg));
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);

        QCOMPARE(dialogs_->messages.size(), 1);
        QVERIFY(dialogs_->lastMessage().contains(QStringLiteral("The garments cannot be written")));
        QVERIFY(editor->isVisible());
        QVERIFY(!editor->pbOk);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Cloth")), isNew ? 0 : 1);
        // Only Coats remains: Outerwear and Cellar, added for the refused write, were not kept.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Category")), 1);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Location")), 0);
        if (!isNew) {
            QCOMPARE(garmentValue(existing, "Cloth").toString(), QStringLiteral("Old parka"));
            QCOMPARE(StoredPhoto(existing), before);
        }
        QCOMPARE(editor->Text1->text(), QStringLiteral("Parka"));
        QCOMPARE(editor->cmbCategory->currentText(), QStringLiteral("Outerwear"));
        QCOMPARE(editor->txtCost->text(), QStringLiteral("99"));
        // The chosen photo file is still remembered for the next OK.
        QVERIFY(!editor->PhotoFileName().isEmpty());

        // The failed try leaves nothing in the row: the blank entry keeps the stored category and
        // the photo is stored once.
        Execute(QStringLiteral("DROP TRIGGER refuse_%1").arg(refusedWrite));
        // The blank entry is chosen before the retry: a new garment then gets category 0, and an
        // edited one keeps Coats.
        choose(editor->cmbCategory, QStringLiteral("    "));
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QVERIFY(editor->pbOk);
        QCOMPARE(dialogs_->messages.size(), 1);
        const int key = isNew ? maxGarmentKey() : existing;
        QCOMPARE(editor->pbKey, key);
        QCOMPARE(garmentValue(key, "Cloth").toString(), QStringLiteral("Parka"));
        QCOMPARE(garmentValue(key, "CategoryKey").toInt(), isNew ? 0 : coats);
        QCOMPARE(editor->pbCategory, isNew ? 0 : coats);
        const int cellar = Count(QStringLiteral("SELECT PKey FROM Location WHERE Location='Cellar'"));
        QCOMPARE(garmentValue(key, "LocationKey").toInt(), cellar);
        // Cellar exists once, so the two tries did not add it twice.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Location")), 1);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Category")), 1);
        QCOMPARE(garmentValue(key, "Cost").toDouble(), 99.0);
        QCOMPARE(StoredPhoto(key), jpeg);
    }

    void editButtonsOpenTheListEditor() {
        AddLookup(QStringLiteral("Category"), QStringLiteral("Coats"));
        // The list editor's left position is read from its own settings section, in twips.
        WriteIni(SettingsFilePath(), QStringLiteral("CategoryEdit"), QStringLiteral("MainLeft"),
                 QStringLiteral("3000"));
        const auto editor = openEditor(true);
        // The blank entry: the list editor opens in Add new.
        bool opened = false;
        int editorTop = 0;
        int editorLeft = 0;
        drive<frmEdit>(*dialogs_, [&](frmEdit* e) {
            // With the blank entry chosen, the nested editor opens for a new Category in add mode.
            opened = e->pbRegim == QLatin1String("Category") && e->pbNew && e->pbAdd;
            editorTop = e->y();
            editorLeft = e->x();
            QTest::keyClicks(e->Text1, QStringLiteral("Hats"));
            QTest::mouseClick(e->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(editor->cmdEditCat, Qt::LeftButton);
        QVERIFY(opened);
        // The nested editor's top lines up with the edit button, mapped into the garment editor
        // and offset by the editor's own y.
        QCOMPARE(editorTop, editor->y() + editor->cmdEditCat->mapTo(editor.get(), QPoint()).y());
        QCOMPARE(editorLeft, platform::TwipsToPixelsX(3000));
        QCOMPARE(editor->cmbCategory->itemText(0), QStringLiteral("    "));
        // After the nested save the list is refilled: the blank entry is still first and the new
        // entry is chosen.
        QCOMPARE(editor->cmbCategory->currentText(), QStringLiteral("Hats"));
        QVERIFY(Count(QStringLiteral("SELECT count(*) FROM Category WHERE Category='Hats'")) == 1);

        // A chosen entry: the options are offered; Delete removes it and the blank entry is chosen.
        choose(editor->cmbCategory, QStringLiteral("Coats"));
        drive<frmEdit>(*dialogs_, [](frmEdit* e) {
            QCOMPARE(e->Label1->text(), QStringLiteral("Coats"));
            // The third option is the Delete choice offered for a chosen entry.
            QTest::mouseClick(e->Option1[2], Qt::LeftButton);
            QTest::mouseClick(e->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(editor->cmdEditCat, Qt::LeftButton);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Category WHERE Category='Coats'")), 0);
        // The deleted entry is gone, so the blank entry at index 0 is chosen.
        QCOMPARE(editor->cmbCategory->currentIndex(), 0);

        // Locations the same way; a typed text counts as no chosen entry.
        typeInto(editor->cmbLocation, QStringLiteral("Typed"));
        drive<frmEdit>(*dialogs_, [](frmEdit* e) {
            QVERIFY(e->pbNew);
            QCOMPARE(e->pbRegim, QStringLiteral("Location"));
            QTest::keyClicks(e->Text1, QStringLiteral("Attic"));
            QTest::mouseClick(e->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(editor->cmdEditLoc, Qt::LeftButton);
        QCOMPARE(editor->cmbLocation->currentText(), QStringLiteral("Attic"));
        // Three windows went through the dialog script, one for each edit button click.
        QCOMPARE(dialogs_->dialogs.size(), 3);
    }

    void helpOpensTheEditorsPage() {
        QStringList topics;
        // The help handler is replaced to record the topics asked for instead of showing them.
        platform::SetHelpHandler([&topics](const QString& t) { topics.append(t); });
        const auto editor = openEditor(true);
        QTest::mouseClick(editor->cmdHelp, Qt::LeftButton);
        // The handler is restored before the checks, since a failed QCOMPARE returns at once and
        // would leave the recorder in place.
        platform::SetHelpHandler({});
        QCOMPARE(topics, QStringList({QStringLiteral("garment-editor.html")}));
        // HelpTopicFor gives the topic F1 would open from a child control; it is the same page as
        // the Help button's.
        QCOMPARE(HelpTopicFor(editor->cmbCategory), QStringLiteral("garment-editor.html")); // F1
    }

    // The garment list drives the editor: the filters follow the saved garment.

    void newGarmentUnderAFilter() {
        const int shirts = AddLookup(QStringLiteral("Category"), QStringLiteral("Shirts"));
        AddLookup(QStringLiteral("Category"), QStringLiteral("Trousers"));
        AddGarment(QStringLiteral("Old shirt"), shirts);
        frmClothes list;
        list.Load();
        list.show();
        // Setting the list's category filter makes the new garment editor open with that category
        // chosen.
        choose(list.cmbCategory, QStringLiteral("Shirts"));
        QString preselected;
        drive<frmEdit>(*dialogs_, [&preselected](frmEdit* e) {
            preselected = e->cmbCategory->currentText();
            QTest::keyClicks(e->Text1, QStringLiteral("Cargo pants"));
            // The garment is saved under a different category than the filter.
            choose(e->cmbCategory, QStringLiteral("Trousers"));
            QTest::mouseClick(e->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(list.cmdNew, Qt::LeftButton);
        QCOMPARE(preselected, QStringLiteral("Shirts"));
        // The filter switched to the new garment's category, which is the current row.
        QCOMPARE(list.cmbCategory->currentText(), QStringLiteral("Trousers"));
        // Column 1 of the grid holds the garment name, and the current row is the new garment.
        QCOMPARE(list.DataGrid1->TextMatrix(list.DataGrid1->Row(), 1), QStringLiteral("Cargo pants"));
        QCOMPARE(list.lblName->text(), QStringLiteral("Cargo pants"));
        // tekKey is the key of the list's current garment.
        QCOMPARE(list.tekKey, maxGarmentKey());
    }

    void newGarmentWithoutAFilter() {
        for (int i = 0; i < 5; ++i)
            AddGarment(QStringLiteral("G%1").arg(i));
        frmClothes list;
        list.Load();
        list.show();
        list.DataGrid1->SetRow(2);
        // -2 is not a valid index, so a value never set cannot pass as 0.
        int preselected = -2;
        drive<frmEdit>(*dialogs_, [&preselected](frmEdit* e) {
            preselected = e->cmbCategory->currentIndex();
            QTest::keyClicks(e->Text1, QStringLiteral("Newest"));
            typeInto(e->cmbCategory, QStringLiteral("Bags"));
            QTest::mouseClick(e->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(list.cmdNew, Qt::LeftButton);
        QCOMPARE(preselected, 0);
        // No filter was set, so none is set now; the new garment is current.
        QCOMPARE(list.cmbCategory->currentText(), kAll);
        // The grid has one row before the garments: six garments give 7 rows, with the newest at
        // row 6.
        QCOMPARE(list.DataGrid1->Rows(), 7);
        QCOMPARE(list.DataGrid1->Row(), 6);
        QCOMPARE(list.lblName->text(), QStringLiteral("Newest"));
        // Column 2 holds the category, here the one typed and added.
        QCOMPARE(list.DataGrid1->TextMatrix(6, 2), QStringLiteral("Bags"));

        // An editor left without a name keeps the row that was current.
        list.DataGrid1->SetRow(3);
        // OK with no name is refused and the editor stays open; only Cancel closes it.
        drive<frmEdit>(*dialogs_, [](frmEdit* e) {
            QTest::mouseClick(e->OKButton, Qt::LeftButton);
            QVERIFY(e->isVisible());
            QTest::mouseClick(e->CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(list.cmdNew, Qt::LeftButton);
        // The row chosen before opening the editor is still current, and no row was added.
        QCOMPARE(list.DataGrid1->Row(), 3);
        QCOMPARE(list.DataGrid1->Rows(), 7);
    }

    void editingUnderAFilterSwitchesIt() {
        const int shirts = AddLookup(QStringLiteral("Category"), QStringLiteral("Shirts"));
        const int wardrobe = AddLookup(QStringLiteral("Location"), QStringLiteral("Wardrobe"));
        AddGarment(QStringLiteral("Flannel"), shirts, wardrobe);
        const int polo = AddGarment(QStringLiteral("Polo"), shirts, wardrobe);
        frmClothes list;
        list.Load();
        list.show();
        choose(list.cmbCategory, QStringLiteral("Shirts"));
        choose(list.cmbLocation, QStringLiteral("Wardrobe"));
        // Row 2 is the second garment under both filters, Polo, as the tekKey check confirms.
        list.DataGrid1->SetRow(2);
        QCOMPARE(list.tekKey, polo);
        int editedKey = 0;
        drive<frmEdit>(*dialogs_, [&editedKey](frmEdit* e) {
            editedKey = e->pbKey;
            typeInto(e->cmbCategory, QStringLiteral("Sportswear"));
            QTest::mouseClick(e->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(list.cmdEditC, Qt::LeftButton);
        QCOMPARE(editedKey, polo);
        // The category filter moved to the newly typed category, while the location filter was
        // unchanged.
        QCOMPARE(list.cmbCategory->currentText(), QStringLiteral("Sportswear"));
        QCOMPARE(list.cmbLocation->currentText(), QStringLiteral("Wardrobe"));
        // Under the new filter only Polo is listed, after the first row.
        QCOMPARE(list.DataGrid1->Rows(), 2);
        QCOMPARE(list.DataGrid1->TextMatrix(1, 1), QStringLiteral("Polo"));
        QCOMPARE(list.lblName->text(), QStringLiteral("Polo"));

        // Cancel changes nothing in the list.
        drive<frmEdit>(*dialogs_, [](frmEdit* e) { QTest::mouseClick(e->CancelButton, Qt::LeftButton); });
        QTest::mouseClick(list.cmdEditC, Qt::LeftButton);
        QCOMPARE(list.cmbCategory->currentText(), QStringLiteral("Sportswear"));
    }
};

// QTEST_MAIN builds the application object and runs every private slot, pairing each with its
// _data rows.
QTEST_MAIN(TestEditGarment)
#include "tst_frmEdit_garment.moc"
