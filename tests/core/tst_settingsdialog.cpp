/*
 * Drives frmSettings, the dialog that lists the 39 captions, each as a Label3 label with its
 * built-in text beside an editable Text1 box. On OK it writes every box to the captions file and
 * asks for a restart. Choosing a shipped language asks first, then keeps the user's file as
 * captions.ini.bak and copies the language's file over captions.ini, and the boxes show the new
 * texts. The helpers install the shipped files, pick a language by keyboard and empty a box, and
 * OwnTextsFixture starts from a captions file of the user's own. The last test runs LoadCaptions
 * as a next start and checks the splash and about windows.
 */
#include "core/Captions.h"
#include "core/Languages.h"
#include "core/Module1.h"
#include "core/frmAbout.h"
#include "core/frmSettings.h"
#include "core/frmSplash.h"
#include "platform/ModuleIni.h"

#include "CoreFixtures.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QString nameKey(int i) {
    return QStringLiteral("Name") + QString::number(i);
}

// "<missing>" tells an absent key apart from a key stored with an empty value.
QString stored(const QString& file, int i) {
    return ReadIni(file, QStringLiteral("Captions"), nameKey(i), QStringLiteral("<missing>"));
}

// Every key of the file's Captions section.
QStringList storedKeys(const QString& file) {
    // Every line containing '=' counts, in file order, so comparing with Name0 to Name38 checks
    // both the set of keys and their order.
    QStringList keys;
    for (const QByteArray& line : readFile(file).split('\n'))
        if (line.contains('='))
            keys.append(QString::fromUtf8(line.left(line.indexOf('='))));
    return keys;
}

// The shipped captions files, as the build placed them, in the test's installation folder.
void installLanguageFiles(const TestFolders& /*folders*/) {
    for (const Language& language : ShippedLanguages()) {
        // Each file is copied from the pristine folder under the name LanguageFilePath uses, into
        // the place LanguageFilePath points to.
        const QString name = QFileInfo(LanguageFilePath(language.code)).fileName();
        QFile::copy(TestFolders::pristineFolder() + QLatin1Char('/') + name, LanguageFilePath(language.code));
    }
}

// Picks a language in the dialog's list and presses the button that applies it.
void chooseLanguage(frmSettings& dlg, const QString& code) {
    // findData gives -1 for a code the list does not hold, and the check below then fails.
    const int index = dlg.cmbLanguage->findData(code);
    QVERIFY(index >= 0);
    dlg.cmbLanguage->setFocus();
    // The selection moves one arrow key at a time, through keyboard input as a user's would,
    // rather than through setCurrentIndex.
    while (dlg.cmbLanguage->currentIndex() != index)
        QTest::keyClick(dlg.cmbLanguage, dlg.cmbLanguage->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    // The apply button is enabled only while the list shows a language other than the current one.
    QVERIFY(dlg.cmdLanguage->isEnabled());
    QTest::mouseClick(dlg.cmdLanguage, Qt::LeftButton);
}

// This file uses CRLF endings and is later compared byte for byte, so any rewrite of it shows.
const QByteArray kOwnTexts = "[Captions]\r\nName0=Mein Set\r\nName13=Neu!\r\n";

// A captions file of the user's own in the data folder, the shipped languages (unless told
// otherwise) in the installation folder, and the message boxes answered.
struct OwnTextsFixture {
    // Passing false leaves the shipped files out, for the case where the language file cannot be
    // read.
    explicit OwnTextsFixture(bool shippedFiles = true) {
        if (shippedFiles)
            installLanguageFiles(folders);
        writeFile(folders.captionsPath(), kOwnTexts);
    }
    QString backupPath() const { return folders.captionsPath() + QStringLiteral(".bak"); }
    // Members are built in declaration order, so the folders and the scripted dialogs exist before
    // the constructor body writes the files.
    TestFolders folders{false};
    ScriptedDialogs dialogs;
};

// Select-all followed by Delete empties both the one-line boxes and the multi-line introduction
// box.
void clearBox(QWidget* box) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
}
} // namespace

class TestSettingsDialog : public QObject {
    Q_OBJECT
private slots:
    void noCaptionsFileShowsBuiltInTextsAndOkWritesAll() {
        TestFolders folders(false);
        ScriptedDialogs dialogs;
        frmSettings dlg;
        QCOMPARE(dlg.Label3.size(), 39);
        QCOMPARE(dlg.Text1.size(), 39);
        QCOMPARE(dlg.lblProgramCaption->text(), QStringLiteral("Program's caption"));
        QCOMPARE(dlg.lblNewCaption->text(), QStringLiteral("New caption"));
        for (int i = 0; i < 39; ++i) {
            QCOMPARE(dlg.BoxText(i), BuiltInCaption(i));
            // Row 32, whose built-in text is empty, is left out of the label check.
            if (i != 32)
                QCOMPARE(dlg.Label3[i]->text(), BuiltInCaption(i));
        }
        QCOMPARE(dlg.BoxText(37), QStringLiteral("Are you sure you want to delete this record?"));

        dlg.show();
        QTest::mouseClick(dlg.OKbutton, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // OK shows exactly one message, the restart notice.
        QCOMPARE(dialogs.lastMessage(), QStringLiteral("You have to close and run the program again"));
        QCOMPARE(dialogs.messages.size(), 1);

        QStringList expectedKeys;
        for (int i = 0; i < 39; ++i) {
            expectedKeys.append(nameKey(i));
            QCOMPARE(stored(folders.captionsPath(), i), BuiltInCaption(i));
        }
        // The written file holds Name0 to Name38 in order and no other key.
        QCOMPARE(storedKeys(folders.captionsPath()), expectedKeys);
    }

    void loadsTheFileWithBuiltInDefaults() {
        TestFolders folders(false);
        writeCaptions(folders.captionsPath(),
                      {{0, QStringLiteral("Neues Set")}, {38, QStringLiteral("Sicher?")}});
        frmSettings dlg;
        QCOMPARE(dlg.BoxText(0), QStringLiteral("Neues Set"));
        QCOMPARE(dlg.BoxText(38), QStringLiteral("Sicher?"));
        QCOMPARE(dlg.BoxText(1), QStringLiteral("Edit"));
        QCOMPARE(dlg.Label3[0]->text(), QStringLiteral("New set"));
    }

    void okStoresEachBox_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed"); // "\n" is typed as Enter
        QTest::addColumn<QString>("expected");
        QTest::newRow("cleared box gets its built-in text") << 5 << u""_s << u"Show only for"_s;
        QTest::newRow("blank box gets its built-in text") << 13 << u"   "_s << u"New"_s;
        QTest::newRow("translation") << 13 << u"Neu"_s << u"Neu"_s;
        // Caption 32 has no built-in text, so a cleared box is stored empty.
        QTest::newRow("unused number stays empty") << 32 << u""_s << u""_s;
        QTest::newRow("multi-line introduction")
            << 36 << u"Line one\nLine two\n\nend"_s << u"Line one Line two  end"_s;
        QTest::newRow("cleared introduction") << 36 << u""_s << u"Introduction"_s;
    }
    void okStoresEachBox() {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        TestFolders folders(false);
        ScriptedDialogs dialogs;
        // "before" in the file shows that OK rewrote the value rather than leaving it.
        writeCaptions(folders.captionsPath(), {{index, QStringLiteral("before")}});
        frmSettings dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QWidget* box = dlg.Text1[index];
        clearBox(box);
        QCOMPARE(dlg.BoxText(index), QString());
        const QStringList lines = typed.split(QLatin1Char('\n'));
        for (int l = 0; l < lines.size(); ++l) {
            if (l > 0)
                QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClicks(box, lines[l]);
        }
        QVERIFY(dlg.isVisible()); // Enter in the introduction is a line break, not OK
        QTest::mouseClick(dlg.OKbutton, Qt::LeftButton);
        QCOMPARE(stored(folders.captionsPath(), index), expected);
        // No stored value may hold a raw line break.
        QVERIFY(!readFile(folders.captionsPath()).contains("Line two\n"));
        QCOMPARE(dlg.BoxText(index), expected);
    }

    void pastedLineBreaksNeverSplitAValue() {
        TestFolders folders(false);
        ScriptedDialogs dialogs;
        frmSettings dlg;
        // A CRLF pair, a lone CR and a lone LF each become one space: "first\r\nsecond\rthird" is
        // stored as "first second third".
        dlg.SetBoxText(36, QStringLiteral("first\r\nsecond\rthird"));
        dlg.SetBoxText(3, QStringLiteral("Alle\nKleider"));
        QTest::mouseClick(dlg.OKbutton, Qt::LeftButton);
        QCOMPARE(stored(folders.captionsPath(), 36), QStringLiteral("first second third"));
        QCOMPARE(stored(folders.captionsPath(), 3), QStringLiteral("Alle Kleider"));
        // Still exactly 39 keys, so no pasted break split a value onto a line of its own.
        QCOMPARE(storedKeys(folders.captionsPath()).size(), 39);
    }

    void unwritableCaptionsFileKeepsTheDialogOpen() {
        TestFolders folders(false);
        ScriptedDialogs dialogs;
        // A folder where the file should be: no write can succeed, whoever runs the test.
        QVERIFY(QDir().mkpath(folders.captionsPath()));
        frmSettings dlg;
        dlg.show();
        // The typed text is added after the built-in "New", giving "New Neu".
        QTest::keyClicks(dlg.Text1[13], QStringLiteral(" Neu"));
        QTest::mouseClick(dlg.OKbutton, Qt::LeftButton);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.lastMessage().contains(QStringLiteral("could not be written")));
        QVERIFY(dialogs.lastMessage().contains(folders.captionsPath()));
        // On a failed write the restart notice is not shown, the dialog stays open and the box
        // keeps its text.
        QVERIFY(!dialogs.lastMessage().contains(QStringLiteral("run the program again")));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.BoxText(13), QStringLiteral("New Neu"));

        // Once the file can be written, OK saves the same texts.
        QVERIFY(QDir(folders.captionsPath()).removeRecursively());
        // A second OK with the same texts now succeeds.
        QTest::mouseClick(dlg.OKbutton, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dialogs.lastMessage(), QStringLiteral("You have to close and run the program again"));
        QCOMPARE(stored(folders.captionsPath(), 13), QStringLiteral("New Neu"));
    }

    void cancelWritesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key") << true;
    }
    void cancelWritesNothing() {
        QFETCH(bool, escape);
        TestFolders folders(false);
        ScriptedDialogs dialogs;
        // LF endings are used here, and the file must come back byte for byte.
        writeFile(folders.captionsPath(), "[Captions]\nName0=Neues Set\n");
        frmSettings dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClicks(dlg.Text1[0], QStringLiteral(" changed"));
        if (escape)
            QTest::keyClick(dlg.Text1[0], Qt::Key_Escape);
        else
            QTest::mouseClick(dlg.CancelButton, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(readFile(folders.captionsPath()), QByteArray("[Captions]\nName0=Neues Set\n"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void keyboardUse() {
        TestFolders folders(false);
        ScriptedDialogs dialogs;
        frmSettings dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // The first box has the focus once the dialog is shown.
        QCOMPARE(QApplication::focusWidget(), dlg.Text1[0]);
        // Tab walks down the list, through the introduction box, to OK.
        for (int i = 1; i < 39; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), dlg.Text1[i]);
        }
        // The list scrolled with the focus.
        QVERIFY(dlg.scrollArea->verticalScrollBar()->value() > 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dlg.OKbutton);

        // Enter in a one-line box is OK.
        dlg.Text1[2]->setFocus();
        QTest::keyClicks(dlg.Text1[2], QStringLiteral("!"));
        // Enter in a one-line box accepts the dialog. The added "!" makes caption 2 "Delete!".
        QTest::keyClick(dlg.Text1[2], Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(stored(folders.captionsPath(), 2), QStringLiteral("Delete!"));
    }

    void fitsSmallScreens() {
        TestFolders folders(false);
        frmSettings dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The whole frame stays at most 728 pixels tall, which is 768 minus 40.
        QVERIFY(dlg.frameGeometry().height() <= 768 - 40);
        // A positive scroll maximum means the list is taller than its view and has to scroll.
        QVERIFY(dlg.scrollArea->verticalScrollBar()->maximum() > 0);
        // The widest texts are readable: labels wrap instead of being cut.
        QVERIFY(dlg.Label3[38]->wordWrap());
    }

    void choosingALanguageReplacesTheCaptionsFile_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");     // a caption to look at
        QTest::addColumn<QString>("text"); // its text in that language
        QTest::newRow("German") << u"de"_s << u"Deutsch"_s << 2 << u"Löschen"_s;
        QTest::newRow("French") << u"fr"_s << u"Français"_s << 34 << u"À propos du programme"_s;
        QTest::newRow("Spanish") << u"es"_s << u"Español"_s << 10 << u"Añadir prenda"_s;
        QTest::newRow("Russian") << u"ru"_s << u"Русский"_s << 3 << u"Вся одежда"_s;
    }
    void choosingALanguageReplacesTheCaptionsFile() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, text);
        OwnTextsFixture f;
        TestFolders& folders = f.folders;
        ScriptedDialogs& dialogs = f.dialogs;
        frmSettings dlg;
        dlg.show();
        // The user's file names no language, so the list starts on English and the apply button is
        // off.
        QCOMPARE(dlg.cmbLanguage->currentData().toString(), u"en"_s);
        QVERIFY(!dlg.cmdLanguage->isEnabled());

        // The answer is queued before the click, so the confirmation box gets Yes.
        dialogs.answer(platform::vbYes);
        chooseLanguage(dlg, code);
        // The first message is the question and the second is the notice.
        QCOMPARE(dialogs.messages.size(), 2);
        const platform::MessageRequest& question = dialogs.messages.first();
        // The low three bits of the style give the button set, which must be Yes/No.
        QCOMPARE(question.style & 7, int(platform::vbYesNo));
        QVERIFY(question.style & platform::vbQuestion);
        QVERIFY(question.prompt.contains(name));
        QVERIFY(question.prompt.contains(u"captions.ini.bak"_s));
        QVERIFY(dialogs.lastMessage().contains(u"next start"_s));
        QVERIFY(dialogs.lastMessage().contains(u"captions.ini.bak"_s));

        // The captions file now equals the shipped file byte for byte, and the backup equals the
        // user's file.
        QCOMPARE(readFile(folders.captionsPath()), readFile(LanguageFilePath(code)));
        QCOMPARE(readFile(f.backupPath()), kOwnTexts);
        // The boxes show the new texts, so OK keeps them; the list shows the new language.
        QCOMPARE(dlg.BoxText(index), text);
        QCOMPARE(dlg.cmbLanguage->currentData().toString(), code);
        QVERIFY(!dlg.cmdLanguage->isEnabled());
        QVERIFY(dlg.isVisible());
        QTest::mouseClick(dlg.OKbutton, Qt::LeftButton);
        QCOMPARE(stored(folders.captionsPath(), index), text);
        QCOMPARE(CaptionsLanguage(folders.captionsPath()), code);
        // Nothing changes in this run; the next start reads the new texts.
        QCOMPARE(Caption(index), BuiltInCaption(index));
        // LoadCaptions stands in for the next start.
        LoadCaptions();
        QCOMPARE(Caption(index), text);
    }

    void answeringNoChangesNothing() {
        OwnTextsFixture f;
        TestFolders& folders = f.folders;
        ScriptedDialogs& dialogs = f.dialogs;
        frmSettings dlg;
        dlg.show();
        QTest::keyClicks(dlg.Text1[1], QStringLiteral(" typed"));
        // This time the confirmation box gets No.
        dialogs.answer(platform::vbNo);
        chooseLanguage(dlg, u"ru"_s);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.lastMessage().contains(u"not saved"_s)); // the typing would be dropped
        QCOMPARE(readFile(folders.captionsPath()), kOwnTexts);
        QVERIFY(!QFile::exists(f.backupPath()));
        // After No, the typed text, the list and the files are all left as they were.
        QCOMPARE(dlg.BoxText(1), u"Edit typed"_s);
        QCOMPARE(dlg.cmbLanguage->currentData().toString(), u"en"_s);
        QVERIFY(dlg.isVisible());
    }

    void changingLanguagesTwiceKeepsTheUsersOwnTexts() {
        OwnTextsFixture f;
        TestFolders& folders = f.folders;
        ScriptedDialogs& dialogs = f.dialogs;
        frmSettings dlg;
        dialogs.answer(platform::vbYes);
        chooseLanguage(dlg, u"de"_s);
        dialogs.answer(platform::vbYes);
        chooseLanguage(dlg, u"fr"_s);
        // The German file was a shipped one left as it was: the copy still holds the user's texts.
        QCOMPARE(readFile(folders.captionsPath()), readFile(LanguageFilePath(u"fr"_s)));
        QCOMPARE(readFile(f.backupPath()), kOwnTexts);
        // A second change does not mention the backup, because the backup keeps the user's first
        // file.
        QVERIFY(!dialogs.lastMessage().contains(u"captions.ini.bak"_s));
        QVERIFY(dialogs.lastMessage().contains(u"next start"_s));
        // Back to English: the program's own file, which names no language.
        dialogs.answer(platform::vbYes);
        // Choosing English copies the English file and still leaves the backup alone.
        chooseLanguage(dlg, u"en"_s);
        QCOMPARE(readFile(folders.captionsPath()), readFile(LanguageFilePath(u"en"_s)));
        QCOMPARE(readFile(f.backupPath()), kOwnTexts);
        QCOMPARE(dlg.cmbLanguage->currentData().toString(), u"en"_s);
    }

    void aLanguageThatCannotBeAppliedChangesNothing_data() {
        QTest::addColumn<bool>("shippedFiles");
        QTest::addColumn<QString>("error");
        // In this row the backup cannot be written, so the captions file is not replaced.
        QTest::newRow("copy of the user's texts not writable") << true << u"cannot be kept"_s;
        // With no shipped files, reading the language file fails before anything is copied.
        QTest::newRow("language file missing") << false << u"cannot be read"_s;
    }
    void aLanguageThatCannotBeAppliedChangesNothing() {
        QFETCH(bool, shippedFiles);
        QFETCH(QString, error);
        OwnTextsFixture f(shippedFiles);
        TestFolders& folders = f.folders;
        ScriptedDialogs& dialogs = f.dialogs;
        // A folder where the copy should go: no write can succeed, whoever runs the test.
        QVERIFY(QDir().mkpath(f.backupPath()));
        frmSettings dlg;
        dlg.show();
        dialogs.answer(platform::vbYes);
        chooseLanguage(dlg, u"es"_s);
        // The messages are the question, then the error; no restart notice follows.
        QCOMPARE(dialogs.messages.size(), 2);
        QVERIFY(dialogs.lastMessage().contains(error));
        QVERIFY(!dialogs.lastMessage().contains(u"next start"_s));
        QCOMPARE(readFile(folders.captionsPath()), kOwnTexts);
        QCOMPARE(dlg.cmbLanguage->currentData().toString(), u"en"_s);
        // The boxes keep the user's texts, such as "Mein Set" for caption 0.
        QCOMPARE(dlg.BoxText(0), u"Mein Set"_s);
        QVERIFY(dlg.isVisible());
    }

    void aLanguageOfTheUsersOwnIsShown() {
        TestFolders folders(false);
        installLanguageFiles(folders);
        // The file names "it", a language that is not shipped.
        writeFile(folders.captionsPath(), "[Captions]\nLanguage=it\nName0=Nuovo completo\n");
        frmSettings dlg;
        QCOMPARE(dlg.cmbLanguage->currentData().toString(), u"it"_s);
        // The list adds an entry for the file's own code and selects it.
        QCOMPARE(dlg.cmbLanguage->currentText(), u"italiano"_s);
        // The extra entry does not come ahead of "de", which stays at index 1.
        QCOMPARE(dlg.cmbLanguage->findData(u"de"_s), 1);
        // OK keeps the language line of the file.
        ScriptedDialogs dialogs;
        QTest::mouseClick(dlg.OKbutton, Qt::LeftButton);
        QCOMPARE(CaptionsLanguage(folders.captionsPath()), u"it"_s);
    }

    void translationTakesEffectAtNextStart() {
        TestFolders folders(false);
        ScriptedDialogs dialogs;
        {
            // The block destroys the dialog after OK, before the captions are read.
            frmSettings dlg;
            dlg.SetBoxText(35, QStringLiteral("Garderobe für Anlässe"));
            dlg.SetBoxText(36, QStringLiteral("Kleidung katalogisieren,\nSets zusammenstellen."));
            QTest::mouseClick(dlg.OKbutton, Qt::LeftButton);
        }
        // Nothing changes in this run.
        QCOMPARE(Caption(35), QStringLiteral("Brisken's Zuzaror Ezezezeru"));

        LoadCaptions(); // the next start
        frmSplash splash;
        // The splash window shows caption 35 as its name line.
        QCOMPARE(splash.lblTransName->text(), QStringLiteral("Garderobe für Anlässe"));
        // The splash window shows caption 36 with its line break stored as a space.
        QCOMPARE(splash.lblCompanyProduct->text(),
                 QStringLiteral("Kleidung katalogisieren, Sets zusammenstellen."));
        frmAbout about;
        // The about window shows caption 35 as its description.
        QCOMPARE(about.lblDescription->text(), QStringLiteral("Garderobe für Anlässe"));
        // The untouched boxes were written with their built-in texts, so caption 0 loads as "New
        // set".
        QCOMPARE(Caption(0), QStringLiteral("New set"));
    }
};

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
