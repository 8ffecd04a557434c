/*
 * Exercises ReadIni and WriteIni against real files in a temporary folder. Each test writes raw
 * bytes with the write helper, calls the routines, and compares the returned text or the exact
 * bytes left on disk. init makes a fresh ScriptedDialogs before every test, so message boxes
 * raised by failed writes are recorded rather than shown. cleanup clears any limit set through
 * platform::testing::SetWriteLimit. That keeps one test's simulated short writes from reaching the
 * next. The last two tests check that a failed write leaves the old file whole and is reported in
 * one box.
 */
#include "platform/FileWrite.h"
#include "platform/ModuleIni.h"

#include "ScriptedDialogs.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// Reads a whole file by absolute path and gives an empty array when it cannot be opened; it serves
// files outside dir_, which read() cannot reach.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// dir_ is one temporary folder for the object's whole life, so files from earlier tests stay in it
// and each test picks its own file name.
class TestIni : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Joins a bare file name onto the temporary folder with a forward slash;
    // backslashPathsNameTheSameFile later swaps that slash to test the other separator.
    QString path(const QString& n) const { return dir_.path() + QLatin1Char('/') + n; }
    // Replaces the file's whole contents with the given raw bytes, so tests control line ends,
    // encodings and a missing final line end exactly; a failing QVERIFY here returns from this
    // helper only, not from the calling test.
    void write(const QString& n, const QByteArray& bytes) {
        QFile f(path(n));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives the raw bytes of a file in the temporary folder, empty if it cannot be opened, so
    // comparisons see exactly what WriteIni left.
    QByteArray read(const QString& n) {
        QFile f(path(n));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Recreated for each test in init(); the failure tests count its recorded messages to see how
    // many boxes a failed write raised.
    std::unique_ptr<ScriptedDialogs> dialogs_;

private slots:
    void init() { dialogs_ = std::make_unique<ScriptedDialogs>(); }
    void cleanup() {
        // The limit is cleared before anything else, because a test that stops midway would
        // otherwise leave writes cut short for every later test.
        platform::testing::SetWriteLimit({});
        dialogs_.reset();
    }

    void readCases_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // One file with a key before any section, a line without '=', a comment, padded and quoted
        // values, an empty value and the same key in two sections, all with CRLF line ends; each
        // row below reads one key of it.
        const QByteArray f = "stray=outside\r\n"
                             "junk line without equals\r\n"
                             "; comment=not a key\r\n"
                             "[ClosetryMain]\r\n"
                             "MainTop=123\r\n"
                             "  Spaced Key  =  padded value  \r\n"
                             "Quoted=\"with quotes\"\r\n"
                             "Empty=\r\n"
                             "[Other]\r\n"
                             "MainTop=999\r\n";
        QTest::newRow("plain") << f << "ClosetryMain" << "MainTop" << "123";
        QTest::newRow("case of section and key") << f << "closetrymain" << "MAINTOP" << "123";
        QTest::newRow("blanks trimmed") << f << "ClosetryMain" << "Spaced Key" << "padded value";
        QTest::newRow("quotes removed") << f << "ClosetryMain" << "Quoted" << "with quotes";
        // The key exists with nothing after '=', so the result is an empty string and not the
        // default 'dflt'.
        QTest::newRow("empty value is not the default") << f << "ClosetryMain" << "Empty" << "";
        QTest::newRow("other section") << f << "Other" << "MainTop" << "999";
        // Passing an empty section name does not reach keys written before the first header.
        QTest::newRow("key outside sections ignored") << f << "" << "stray" << "dflt";
        QTest::newRow("missing key") << f << "ClosetryMain" << "Nope" << "dflt";
        QTest::newRow("missing section") << f << "Nowhere" << "MainTop" << "dflt";
        // A line starting with ';' is not parsed as a key named '; comment'.
        QTest::newRow("comment is not a key") << f << "ClosetryMain" << "; comment" << "dflt";
        QTest::newRow("LF only") << QByteArray("[S]\nK=v\n") << "S" << "K" << "v";
        // The last line has no line end and still yields its value.
        QTest::newRow("no final line end") << QByteArray("[S]\nK=last") << "S" << "K" << "last";
        QTest::newRow("UTF-8") << QByteArray("[S]\nK=Jäckchen ’日本’\n") << "S" << "K"
                               << QString::fromUtf8("Jäckchen ’日本’");
    }
    void readCases() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        write(QStringLiteral("r.ini"), file);
        // Every row overwrites the same r.ini; 'dflt' is the default that the missing cases expect
        // back.
        QCOMPARE(ReadIni(path(QStringLiteral("r.ini")), section, key, QStringLiteral("dflt")), expected);
    }

    // A 250-character value comes back cut to 199 characters.
    void longValueCutTo199() {
        const QString v(250, QLatin1Char('x'));
        write(QStringLiteral("long.ini"), "[S]\nK=" + v.toLatin1() + "\n");
        QCOMPARE(ReadIni(path(QStringLiteral("long.ini")), QStringLiteral("S"), QStringLiteral("K"), {}).size(), 199);
        // A long default is cut the same way: it goes through the same buffer.
        QCOMPARE(ReadIni(path(QStringLiteral("long.ini")), QStringLiteral("S"), QStringLiteral("X"), v).size(), 199);
    }

    void missingFileGivesDefault() {
        QCOMPARE(ReadIni(path(QStringLiteral("absent.ini")), QStringLiteral("S"), QStringLiteral("K"),
                         QStringLiteral("500")),
                 QStringLiteral("500"));
        // A file in a folder that does not exist also gives the default, here the empty one.
        QCOMPARE(ReadIni(QStringLiteral("/nonexistent/dir/x.ini"), QStringLiteral("S"), QStringLiteral("K"), {}),
                 QString());
    }

    void backslashPathsNameTheSameFile() {
        write(QStringLiteral("bs.ini"), "[S]\nK=1\n");
        QString p = path(QStringLiteral("bs.ini"));
        // Only the last '/' becomes a backslash, so the file name stays intact and ReadIni has to
        // take '\\' as a separator to find the file.
        p.replace(p.lastIndexOf(QLatin1Char('/')), 1, QLatin1Char('\\'));
        QCOMPARE(ReadIni(p, QStringLiteral("S"), QStringLiteral("K"), {}), QStringLiteral("1"));
    }

    // Writing to a missing file creates it, a section not yet present is appended with its header,
    // and a new file gets CRLF line ends, as the expected bytes show.
    void writeCreatesFileAndSection() {
        const QString p = path(QStringLiteral("new.ini"));
        QVERIFY(WriteIni(p, QStringLiteral("Captions"), QStringLiteral("Name0"), QStringLiteral("New set")));
        QVERIFY(WriteIni(p, QStringLiteral("Captions"), QStringLiteral("Name1"), QStringLiteral("Edit")));
        QVERIFY(WriteIni(p, QStringLiteral("Other"), QStringLiteral("A"), QStringLiteral("b")));
        QCOMPARE(read(QStringLiteral("new.ini")), QByteArray("[Captions]\r\nName0=New set\r\nName1=Edit\r\n[Other]\r\nA=b\r\n"));
    }

    // The file uses LF line ends, has a duplicate key differing only in case, a blank line before
    // the next section and no final line end; the writes below must keep all of that.
    void writeReplacesInPlaceAndKeepsOtherLines() {
        const QByteArray before = "; my settings\n"
                                  "junk\n"
                                  "[ClosetryMain]\n"
                                  "MainTop=1\n"
                                  "maintop=shadowed\n"
                                  "MainLeft=2\n"
                                  "\n"
                                  "[Next]\n"
                                  "X=y";
        write(QStringLiteral("w.ini"), before);
        const QString p = path(QStringLiteral("w.ini"));
        // Section and key are matched regardless of case; the first matching line is rewritten
        // with the key spelled as passed, giving MAINTOP=77, and the lower-case duplicate stays as
        // it was.
        QVERIFY(WriteIni(p, QStringLiteral("closetrymain"), QStringLiteral("MAINTOP"), QStringLiteral("77")));
        // A new key goes after the section's last key line, MainLeft, and before the blank line
        // that precedes the next section.
        QVERIFY(WriteIni(p, QStringLiteral("ClosetryMain"), QStringLiteral("MainWidth"), QStringLiteral("10780")));
        // Appending to the last section adds the missing line end after X=y first, keeping the
        // file's LF style.
        QVERIFY(WriteIni(p, QStringLiteral("Next"), QStringLiteral("Z"), QStringLiteral("w")));
        QCOMPARE(read(QStringLiteral("w.ini")), QByteArray("; my settings\n"
                                                           "junk\n"
                                                           "[ClosetryMain]\n"
                                                           "MAINTOP=77\n"
                                                           "maintop=shadowed\n"
                                                           "MainLeft=2\n"
                                                           "MainWidth=10780\n"
                                                           "\n"
                                                           "[Next]\n"
                                                           "X=y\n"
                                                           "Z=w\n"));
        // Reading takes the first matching line, so the rewritten value wins over the 'shadowed'
        // one.
        QCOMPARE(ReadIni(p, QStringLiteral("ClosetryMain"), QStringLiteral("MainTop"), {}), QStringLiteral("77"));
    }

    void otherEncodingsSurviveAWrite() {
        // A translation saved in a single-byte code page: it reads as that code page, and writing
        // another key leaves every other byte as it was.
        const QByteArray before = "[Captions]\r\nName0=Caf\xe9\r\nName1=x\r\n";
        write(QStringLiteral("ansi.ini"), before);
        const QString p = path(QStringLiteral("ansi.ini"));
        QCOMPARE(ReadIni(p, QStringLiteral("Captions"), QStringLiteral("Name0"), {}), QString::fromUtf8("Café"));
        // The new value is stored in the file's own single-byte encoding and not as UTF-8, as the
        // expected bytes show.
        QVERIFY(WriteIni(p, QStringLiteral("Captions"), QStringLiteral("Name1"), QString::fromUtf8("Thé")));
        QCOMPARE(read(QStringLiteral("ansi.ini")), QByteArray("[Captions]\r\nName0=Caf\xe9\r\nName1=Th\xe9\r\n"));

        // A UTF-8 file with a byte-order mark: the first section is found and the mark is kept.
        write(QStringLiteral("bom.ini"), "\xEF\xBB\xBF[S]\nK=\xC3\xA9t\xC3\xA9\n");
        const QString b = path(QStringLiteral("bom.ini"));
        QCOMPARE(ReadIni(b, QStringLiteral("S"), QStringLiteral("K"), {}), QString::fromUtf8("été"));
        // The mark and the other key's bytes stay, and the new value is stored as UTF-8 like the
        // rest of the file.
        QVERIFY(WriteIni(b, QStringLiteral("S"), QStringLiteral("L"), QString::fromUtf8("日本")));
        QCOMPARE(read(QStringLiteral("bom.ini")), QByteArray("\xEF\xBB\xBF[S]\nK=\xC3\xA9t\xC3\xA9\nL=\xE6\x97\xA5\xE6\x9C\xAC\n"));
    }

    // Checks only that writing to a read-only file does no harm: the expected value depends on
    // whether the file is still writable, since some users can write despite these permissions.
    void readOnlyFileIsNotACrash() {
        const QString p = path(QStringLiteral("ro.ini"));
        write(QStringLiteral("ro.ini"), "[S]\nK=1\n");
        QFile::setPermissions(p, QFileDevice::ReadOwner);
        // The return value is not checked here; the read below decides what happened.
        WriteIni(p, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2"));
        QCOMPARE(ReadIni(p, QStringLiteral("S"), QStringLiteral("K"), {}),
                 QFileInfo(p).isWritable() ? QStringLiteral("2") : QStringLiteral("1"));
        // A file whose folder does not exist cannot be created, so the write reports failure.
        QVERIFY(!WriteIni(QStringLiteral("/nonexistent/dir/x.ini"), QStringLiteral("S"), QStringLiteral("K"),
                          QStringLiteral("v")));
    }

    void shortWriteKeepsTheFile_data() {
        QTest::addColumn<QString>("reaching"); // what of each write reaches the disk
        QTest::newRow("nothing") << QStringLiteral("nothing");
        QTest::newRow("a few bytes") << QStringLiteral("few");
        QTest::newRow("all but the last byte") << QStringLiteral("all but one");
        QTest::newRow("the write fails") << QStringLiteral("error");
    }
    void shortWriteKeepsTheFile() {
        QFETCH(QString, reaching);
        QTemporaryDir folder;
        const QString p = folder.filePath(QStringLiteral("closetry.ini"));
        const QByteArray before = "[ClosetryMain]\r\nMainTop=1\r\nBackup=/home/me/closetry.bkp\r\n";
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
        f.close();
        // Write-limit hook: given a file and the byte count about to be written, it returns how
        // many bytes reach the disk, or -1 for an error; 'all but one' turns a 60-byte write into
        // 59.
        const auto limit = [reaching](const QString&, qint64 size) -> qint64 {
            if (reaching == QLatin1String("nothing"))
                return 0;
            if (reaching == QLatin1String("few"))
                return 5;
            return reaching == QLatin1String("error") ? -1 : size - 1;
        };
        platform::testing::SetWriteLimit(limit);
        // Both writes fail, the second for a key not yet in the file; neither may change the file.
        QVERIFY(!WriteIni(p, QStringLiteral("ClosetryMain"), QStringLiteral("MainTop"), QStringLiteral("2")));
        QVERIFY(
            !WriteIni(p, QStringLiteral("ClosetryMain"), QStringLiteral("MainLeft"), QStringLiteral("3")));
        QCOMPARE(Contents(p), before);
        // No leftover temporary or backup file may stay beside the settings file, hidden ones
        // included.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("closetry.ini")});
        // One box names the file, not one for every value that was lost.
        QCOMPARE(dialogs_->messages.size(), 1);
        QVERIFY2(dialogs_->lastMessage().contains(QDir::toNativeSeparators(p)),
                 qPrintable(dialogs_->lastMessage()));
        QCOMPARE(dialogs_->messages[0].style & 0x70, int(platform::vbExclamation));

        // A later action, with room again, writes the value; one after it that fails is told again.
        QCoreApplication::processEvents();
        platform::testing::SetWriteLimit({});
        QVERIFY(WriteIni(p, QStringLiteral("ClosetryMain"), QStringLiteral("MainTop"), QStringLiteral("2")));
        QCOMPARE(ReadIni(p, QStringLiteral("ClosetryMain"), QStringLiteral("MainTop"), {}),
                 QStringLiteral("2"));
        // The good contents are kept so the next check can show that a failed write leaves them
        // unchanged.
        const QByteArray written = Contents(p);
        platform::testing::SetWriteLimit(limit);
        QVERIFY(!WriteIni(p, QStringLiteral("ClosetryMain"), QStringLiteral("MainTop"), QStringLiteral("4")));
        QCOMPARE(Contents(p), written);
        // The second failure comes after events were processed, so it raises its own box instead
        // of being folded into the first.
        QCOMPARE(dialogs_->messages.size(), 2);
        QCoreApplication::processEvents();
    }

    // The same on a real disk that has no room left.
    void fullDiskKeepsTheFile() {
        // A 64 KiB file system; the test is skipped where none can be mounted.
        SmallDisk disk(64 * 1024);
        if (!disk.mounted())
            QSKIP("No small file system can be mounted here.");
        const QString p = disk.filePath(QStringLiteral("captions.ini"));
        QByteArray before = "[Captions]\r\n";
        // 41 caption lines, Name0 to Name40, so the file already takes up some of the small disk.
        for (int i = 0; i <= 40; ++i)
            before += "Name" + QByteArray::number(i) + "=caption " + QByteArray::number(i) + "\r\n";
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
        f.close();
        disk.fill(0);
        // A 6000-character value makes the new file much larger than the old one, so it cannot fit
        // on the full disk.
        QVERIFY(!WriteIni(p, QStringLiteral("Captions"), QStringLiteral("Name36"),
                          QString(6000, QLatin1Char('x'))));
        // The original bytes must still be there: the failed write may leave the file neither
        // truncated nor half-written.
        QCOMPARE(Contents(p), before);
        QCOMPARE(dialogs_->messages.size(), 1);
        QVERIFY(dialogs_->lastMessage().contains(QStringLiteral("captions.ini")));
    }
};

QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
