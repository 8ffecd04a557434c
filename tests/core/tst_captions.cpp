/*
 * Tests the caption overrides and the settings reader against the shipped files. CaptionText holds
 * the user's texts by index. ApplyCaption writes one of them onto a widget, action or menu, and
 * CaptionOr falls back to a given text. BuiltInCaption is compared both with fixed texts and with
 * the pristine captions.ini. The pristine settings file is parsed by hand and checked against the
 * list of known SettingKey entries and their defaults. Reads and writes then go through a settings
 * file in the test folders.
 */
#include "core/Captions.h"
#include "core/Settings.h"
#include "platform/AppGlobals.h"
#include "platform/ModuleIni.h"

#include "CoreFixtures.h"
#include "TestFolders.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestCaptionsAndSettings : public QObject {
    Q_OBJECT
private slots:
    // init runs before every test function, and each data row counts as its own run, so an
    // override set by one row never leaks into the next.
    void init() { CaptionText.fill(QString()); }

    void applyCaption_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty keeps the built-in text") << u""_s << u"&New"_s;
        QTest::newRow("blank keeps the built-in text") << u"  \t "_s << u"&New"_s;
        QTest::newRow("entry replaces it") << u"&Neu"_s << u"&Neu"_s;
    }
    void applyCaption() {
        QFETCH(QString, entry);
        QFETCH(QString, shown);
        CaptionText[13] = entry;
        QPushButton button(QStringLiteral("&New"));
        QLabel label(QStringLiteral("&New"));
        QGroupBox group(QStringLiteral("&New"));
        QAction action(QStringLiteral("&New"));
        QMenu menu(QStringLiteral("&New"));
        QWidget window;
        window.setWindowTitle(QStringLiteral("&New"));
        // An entry that trims to nothing counts as none. For example, "  \t " trims to "", so
        // every ApplyCaption call reports false and "&New" stays.
        const bool replaced = !entry.trimmed().isEmpty();
        // The six objects cover button text, label text, group box title, action text, menu title
        // and window title. Each must report the same result.
        for (QObject* o : std::initializer_list<QObject*>{&button, &label, &group, &action, &menu, &window})
            QCOMPARE(ApplyCaption(o, 13), replaced);
        QCOMPARE(button.text(), shown);
        QCOMPARE(label.text(), shown);
        QCOMPARE(group.title(), shown);
        QCOMPARE(action.text(), shown);
        QCOMPARE(menu.title(), shown);
        QCOMPARE(window.windowTitle(), shown);
        QCOMPARE(CaptionOr(13, QStringLiteral("&New")), shown);
        // An index of 41 and a null object both make ApplyCaption report false.
        QVERIFY(!ApplyCaption(&button, 41));
        QVERIFY(!ApplyCaption(nullptr, 13));
    }

    void builtInTexts() {
        QCOMPARE(BuiltInCaption(0), QStringLiteral("New set"));
        // Index 32 has no built-in text. Indexes 39 and -1 fall outside the table, and both give
        // an empty string.
        QCOMPARE(BuiltInCaption(32), QString());
        // Caption 35 follows ProductName() rather than a fixed string.
        QCOMPARE(BuiltInCaption(35), ProductName());
        QCOMPARE(BuiltInCaption(38), QStringLiteral("Are you sure you want to exclude this garment?"));
        QCOMPARE(BuiltInCaption(39), QString());
        QCOMPARE(BuiltInCaption(-1), QString());
        // The pristine captions file carries the same texts.
        for (int i = 0; i <= 38; ++i)
            QCOMPARE(ReadIni(TestFolders::pristineFolder() + QStringLiteral("/captions.ini"),
                             QStringLiteral("Captions"), QStringLiteral("Name") + QString::number(i),
                             QStringLiteral("<missing>")),
                     BuiltInCaption(i));
    }

    // Every key of the pristine settings file is one the program knows, with the same default.
    void pristineSettingsMatchTheKeys() {
        // The list holds 22 fixed keys. The two loops below add 5 main grid columns and 6 cloth
        // grid columns, giving 33 known keys.
        QList<SettingKey> known{
            keys::MainTop,         keys::MainLeft,     keys::MainHeight,      keys::MainWidth,
            keys::MainState,       keys::Grid1Width,   keys::Grid2Width,      keys::Picture1Height,
            keys::MainDestination, keys::MainWeather,  keys::MainTemperature, keys::Backup,
            keys::PreviewTop,      keys::PreviewLeft,  keys::PreviewHeight,   keys::PreviewWidth,
            keys::ClothTop,        keys::ClothLeft,    keys::ClothHeight,     keys::ClothWidth,
            keys::ClothCategory,   keys::ClothLocation};
        for (int c = 0; c < 5; ++c)
            known.append(keys::MainGridCol(c));
        for (int c = 0; c < 6; ++c)
            known.append(keys::ClothGridCol(c));
        const QString pristine = TestFolders::pristineFolder() + QStringLiteral("/closetry.ini");
        QString section;
        int seen = 0;
        // This is a hand parser, independent of the program's reader. A header line sets the
        // current section, and lines without '=' (such as blank lines) are skipped.
        for (const QByteArray& raw : readFile(pristine).split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                // For "[ClosetryMain]", indexOf(']') is 13, so mid(1, 12) yields "ClosetryMain".
                section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
                continue;
            }
            if (!line.contains(QLatin1Char('=')))
                continue;
            // Only the first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
            const QString key = line.left(line.indexOf(QLatin1Char('=')));
            const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
            const auto match = std::find_if(known.begin(), known.end(), [&](const SettingKey& k) {
                return section == QLatin1String(k.section) && key == QLatin1String(k.key);
            });
            // The failure message names the unknown entry as section/key.
            QVERIFY2(match != known.end(), qPrintable(section + QLatin1Char('/') + key));
            QCOMPARE(value, QLatin1String(match->defaultValue));
            ++seen;
        }
        // This stops a missing or empty pristine file from passing with nothing checked.
        QVERIFY(seen > 0);
    }

    void settingsReadWrite() {
        TestFolders folders(false);
        // No file: the defaults.
        QCOMPARE(ReadSettingLong(keys::MainWidth), 10780);
        QCOMPARE(ReadSetting(keys::Backup), QStringLiteral("c:\\closetry.bkp"));
        QCOMPARE(ReadSettingLong(keys::ClothGridCol(1)), 2600);
        QCOMPARE(ReadEditorPosition(QStringLiteral("Cloth"), keys::EditorTop), 1500);

        QVERIFY(WriteSetting(keys::MainWidth, 12000));
        // A value that is not a number is accepted on write. It reads back as 0 through
        // ReadSettingLong.
        QVERIFY(WriteSetting(keys::ClothTop, QStringLiteral("not a number")));
        // Editor positions are kept per editor name, so the same EditorLeft key holds 300 for
        // Category and 700 for Cloth.
        QVERIFY(WriteEditorPosition(QStringLiteral("Category"), keys::EditorLeft, 300));
        QVERIFY(WriteEditorPosition(QStringLiteral("Cloth"), keys::EditorLeft, 700));
        QCOMPARE(ReadSettingLong(keys::MainWidth), 12000);
        QCOMPARE(ReadSettingLong(keys::ClothTop), 0);
        // Same key, other section.
        QCOMPARE(ReadSettingLong(keys::MainTop), 500);
        QCOMPARE(ReadEditorPosition(QStringLiteral("Category"), keys::EditorLeft), 300);
        QCOMPARE(ReadEditorPosition(QStringLiteral("Cloth"), keys::EditorLeft), 700);
        const QByteArray file = readFile(folders.iniPath());
        // Main window values land in [ClosetryMain], and each editor gets its own section named
        // after it with "Edit" appended.
        QVERIFY(file.contains("[ClosetryMain]"));
        QVERIFY(file.contains("[CategoryEdit]"));
        QVERIFY(file.contains("[ClothEdit]"));
    }
};

QTEST_MAIN(TestCaptionsAndSettings)
#include "tst_captions.moc"
