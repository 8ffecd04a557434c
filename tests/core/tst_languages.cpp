/*
 * Checks the shipped translation files and how the program applies them. Each non-English captions
 * file is compared key by key with the English captions.ini, using a parser separate from the
 * program's. Each file is then read back through LoadCaptions. InstallLanguage must load Qt's own
 * translated texts and the default QLocale for the file's Language code, and undo both when no
 * usable code is found. cleanup resets these global states after every test.
 */
#include "core/Captions.h"
#include "core/Languages.h"
#include "core/Module1.h"
#include "platform/AppGlobals.h"

#include "CoreFixtures.h"
#include "TestFolders.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The shipped captions file of a language, as the build placed it.
QString shippedFile(const QString& code) {
    // English lives in captions.ini, and every other language in captions.<code>.ini; for example,
    // "de" gives captions.de.ini.
    const QString name = code == u"en"_s ? u"captions.ini"_s : u"captions.%1.ini"_s.arg(code);
    return TestFolders::pristineFolder() + QLatin1Char('/') + name;
}

// The keys and values of a file's [Captions] section, read straight from its bytes as UTF-8
// (independently of the program's reader).
QMap<QString, QString> captionsSection(const QString& path) {
    QMap<QString, QString> entries;
    bool inSection = false;
    // Only lines inside [Captions] count. A line is taken when it has at least one character
    // before '=' and does not start with ';', so "=x" and comment lines are skipped.
    for (const QString& raw : QString::fromUtf8(readFile(path)).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line == u"[Captions]"_s;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inSection && eq > 0 && !line.startsWith(QLatin1Char(';')))
            entries.insert(line.left(eq), line.mid(eq + 1));
    }
    return entries;
}

// A standard button's text as Qt's own dialogs show it.
QString yesButtonText() {
    // A button box built fresh picks up the Qt translation installed at that moment, so its Yes
    // text shows which language InstallLanguage applied.
    QDialogButtonBox box(QDialogButtonBox::Yes);
    return box.button(QDialogButtonBox::Yes)->text();
}

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        // Leave Qt's texts and the locale as a start without a language has them.
        CaptionText.fill(QString());
        TestFolders folders(false);
        // Calling InstallLanguage again in fresh test folders takes back whatever language the
        // test applied, the way noLanguageKeepsQtsOwnTexts shows.
        InstallLanguage();
    }

    void everyLanguageFileHasEveryCaption_data() {
        QTest::addColumn<QString>("code");
        // English is the reference file, so it gets no row of its own.
        for (const Language& language : ShippedLanguages())
            if (language.code != u"en"_s)
                QTest::newRow(qPrintable(language.code)) << language.code;
    }
    void everyLanguageFileHasEveryCaption() {
        QFETCH(QString, code);
        const QByteArray bytes = readFile(shippedFile(code));
        QVERIFY(!bytes.isEmpty());
        QVERIFY(bytes.isValidUtf8());
        const QMap<QString, QString> english = captionsSection(shippedFile(u"en"_s));
        const QMap<QString, QString> translated = captionsSection(shippedFile(code));
        // English has 41 entries. A translation must have each of them plus its Language line,
        // making 42.
        QCOMPARE(english.size(), 41);
        for (auto it = english.begin(); it != english.end(); ++it) {
            QVERIFY2(translated.contains(it.key()), qPrintable(it.key()));
            // A text the program has is translated; a number it leaves empty stays empty.
            QCOMPARE(translated.value(it.key()).isEmpty(), it.value().isEmpty());
        }
        QCOMPARE(translated.value(u"Language"_s), code);
        QCOMPARE(translated.size(), english.size() + 1);
        // CaptionsLanguage must read the same code from the Language line.
        QCOMPARE(CaptionsLanguage(shippedFile(code)), code);
    }

    void languageFilesReadBackThroughTheProgram_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("de") << u"de"_s << 34 << u"Über das Programm"_s;
        // The French text ends in a no-break space before '?', which the reader has to keep.
        QTest::newRow("fr") << u"fr"_s << 37 << u"Voulez-vous vraiment supprimer cet enregistrement\u00a0?"_s;
        QTest::newRow("es") << u"es"_s << 38 << u"¿Seguro que desea quitar esta prenda del conjunto?"_s;
        QTest::newRow("ru") << u"ru"_s << 36
                            << u"Ваш гардероб в виде каталога: записывайте вещи с фотографиями, составляйте "
                               "комплекты и отмечайте, когда вы их надевали."_s;
    }
    void languageFilesReadBackThroughTheProgram() {
        QFETCH(QString, code);
        QFETCH(int, index);
        QFETCH(QString, text);
        TestFolders folders(false);
        QVERIFY(QFile::copy(shippedFile(code), folders.captionsPath()));
        // LoadCaptions fills CaptionText from the captions file in the test folders.
        LoadCaptions();
        QCOMPARE(CaptionText[size_t(index)], text);
        // Every entry reads back whole: none is cut by the reader's length limit or mangled.
        const QMap<QString, QString> entries = captionsSection(shippedFile(code));
        // Every slot is compared with the raw Name<i> value. A number the file does not list must
        // load as an empty string.
        for (int i = 0; i < int(CaptionText.size()); ++i)
            QCOMPARE(CaptionText[size_t(i)], entries.value(u"Name"_s + QString::number(i)));
        // Caption returns the loaded text rather than the built-in one.
        QVERIFY(Caption(0) != BuiltInCaption(0));
    }

    void languageAppliesQtTextsAndLocale_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("yes");
        QTest::newRow("de") << u"de"_s << int(QLocale::German) << u"&Ja"_s;
        QTest::newRow("fr") << u"fr"_s << int(QLocale::French) << u"&Oui"_s;
        QTest::newRow("es") << u"es"_s << int(QLocale::Spanish) << u"&Sí"_s;
        QTest::newRow("ru") << u"ru"_s << int(QLocale::Russian) << u"&Да"_s;
    }
    void languageAppliesQtTextsAndLocale() {
        QFETCH(QString, code);
        QFETCH(int, language);
        QFETCH(QString, yes);
        TestFolders folders(false);
        QVERIFY(QFile::copy(shippedFile(code), folders.captionsPath()));
        // InstallLanguage returns the code it applied.
        QCOMPARE(InstallLanguage(), code);
        QCOMPARE(yesButtonText(), yes);
        QCOMPARE(int(QLocale().language()), language);
        // Month names shown with the default locale are the language's own.
        QCOMPARE(QLocale().toString(QDate(2024, 3, 9), u"MMMM"_s), QLocale(code).monthName(3));
    }

    void noLanguageKeepsQtsOwnTexts_data() {
        QTest::addColumn<QByteArray>("captions");
        // An empty value means the English file is copied in, "-" means no file is written, and
        // anything else is written byte for byte.
        QTest::newRow("English file") << QByteArray();
        QTest::newRow("no captions file") << QByteArray("-");
        QTest::newRow("a code Qt does not know") << QByteArray("[Captions]\nLanguage=zz-nonsense\n");
        // A Language line before any section header is not taken as the file's language.
        QTest::newRow("language outside the section") << QByteArray("Language=de\n[Captions]\nName0=x\n");
    }
    void noLanguageKeepsQtsOwnTexts() {
        QFETCH(QByteArray, captions);
        TestFolders folders(false);
        // A language applied before is taken back.
        QVERIFY(QFile::copy(shippedFile(u"de"_s), folders.captionsPath()));
        QCOMPARE(InstallLanguage(), u"de"_s);
        QFile::remove(folders.captionsPath());
        if (captions.isEmpty())
            QVERIFY(QFile::copy(shippedFile(u"en"_s), folders.captionsPath()));
        else if (captions != "-")
            writeFile(folders.captionsPath(), captions);
        QCOMPARE(InstallLanguage(), QString());
        QCOMPARE(yesButtonText(), u"&Yes"_s);
        // The default locale is set back to the system's.
        QCOMPARE(QLocale(), QLocale::system());
    }
};

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
