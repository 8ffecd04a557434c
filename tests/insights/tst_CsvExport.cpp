// The CSV export: exact headers and rows on the hand-worked wardrobe, RFC 4180 quoting read back
// by an independent reader, UTF-8 and "." decimals whatever the locale, and a file written whole
// or not at all.
#include "InsightsFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include "insights/CsvExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace insights_fixture;

namespace {

// A file that cannot be opened reads as empty bytes, so the comparisons that follow fail instead
// of aborting.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On failure these macros record the error and return from this helper only; the calling test
// carries on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Reads RFC 4180 text: fields split by commas, records by CR LF; a quoted field may hold commas,
// line breaks and doubled quotes.
QList<QStringList> ParseCsv(const QString& text) {
    // Text after the last CR LF is never added, so the last record counts only when the text ends
    // in CR LF. A lone LF outside quotes stays in the field.
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one, so "The ""good"" one" reads back as
            // The "good" one.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            // A quote outside quoting starts quoting, even in the middle of a field; the quote
            // itself is not kept.
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

// The names of the files in a folder, to see that a failed write leaves nothing behind.
QStringList FilesIn(const QString& folder) {
    // Hidden files are listed too, so a leftover hidden temporary file would show up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void csvField_data();
    void csvField();
    void exactRows_data();
    void exactRows();
    void quotedFieldsReadBack_data();
    void quotedFieldsReadBack();
    void fileIsUtf8WithDotDecimalsInAnyLocale();
    void unreadableCatalogueLeavesTheFileAsItWas();
    void failedWriteLeavesTheFileAsItWas();
    void missingFolderWritesNothing();
    void commandLine();
    void fileMenuFlow();

private:
    QString Export(ExportKind kind);

    std::unique_ptr<TestFolders> folders_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<QTemporaryDir> out_;
    Wardrobe w_;
};

void TestCsvExport::init() {
    // The wardrobe is made only after the folders, dialogs and output folder exist.
    folders_ = std::make_unique<TestFolders>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    out_ = std::make_unique<QTemporaryDir>();
    w_ = MakeWardrobe();
}

void TestCsvExport::cleanup() {
    // fileIsUtf8WithDotDecimalsInAnyLocale sets German as the default locale, so it is put back to
    // C here before later tests run.
    QLocale::setDefault(QLocale::c());
    dialogs_.reset();
    folders_.reset();
    out_.reset();
}

QString TestCsvExport::Export(ExportKind kind) {
    // The file is named after the kind, e.g. garments.csv for Garments, which is the name
    // fileIsUtf8WithDotDecimalsInAnyLocale reads.
    const QString path = out_->filePath(ExportKindName(kind) + QStringLiteral(".csv"));
    QString error;
    // A failed export only warns; the caller then gets whatever file is there, or an empty string
    // if none.
    if (!ExportCsv(kind, path, &error))
        qWarning("%s", qPrintable(error));
    return QString::fromUtf8(ReadAll(path));
}

void TestCsvExport::csvField_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << QStringLiteral("Linen shirt") << QStringLiteral("Linen shirt");
    // A null value gives an empty field, without quotes.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("comma") << QStringLiteral("Shirt, blue") << QStringLiteral("\"Shirt, blue\"");
    QTest::newRow("quotes") << QStringLiteral("The \"good\" one") << QStringLiteral("\"The \"\"good\"\" one\"");
    QTest::newRow("line feed") << QStringLiteral("two\nlines") << QStringLiteral("\"two\nlines\"");
    QTest::newRow("carriage return") << QStringLiteral("two\r\nlines") << QStringLiteral("\"two\r\nlines\"");
    // Apostrophes and semicolons are left unquoted.
    QTest::newRow("apostrophe and semicolon") << QStringLiteral("Bob's; mine") << QStringLiteral("Bob's; mine");
}

void TestCsvExport::csvField() {
    QFETCH(QString, value);
    QFETCH(QString, field);
    QCOMPARE(CsvField(value), field);
}

void TestCsvExport::exactRows_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("garments")
        << int(ExportKind::Garments)
        << QStringList{
               QStringLiteral("Key,Garment,Category,Location,Cost,Purchased,Sets,Dressed,Days worn,Last worn,Cost per wear"),
               QStringLiteral("1,Linen shirt,Shirts,Wardrobe,30,2023-05-02,1,5,2,2025-03-10,15.00"),
               QStringLiteral("2,Brogues,Shoes,Attic,100,2024-01-15,2,7,3,2025-03-10,33.33"),
               QStringLiteral("3,Scarf,,,,,1,2,2,2025-03-10,"),
               QStringLiteral("4,Ёлка jumper,Shirts,Wardrobe,45.5,,1,0,0,,"),
               QStringLiteral("5,Hat,,,20,,0,0,0,,")};
    QTest::newRow("sets")
        << int(ExportKind::Sets)
        << QStringList{QStringLiteral("Key,Set,Destination,Weather,Temperature,Garments,Days worn,Last worn,Comments"),
                       QStringLiteral("1,Office day,Office,Sun,Warm,Linen shirt; Linen shirt; Brogues,2,2025-03-10,"),
                       QStringLiteral("2,Rainy party,Party,Rain,Cold,Brogues; Scarf,2,2025-03-10,Bring an umbrella"),
                       QStringLiteral("3,Never worn,Office,Rain,,Ёлка jumper,0,,")};
    // Every entry of the sets that exist, plans included; "someday" is no date.
    QTest::newRow("wearlog") << int(ExportKind::WearLog)
                             << QStringList{QStringLiteral("Date,Set key,Set"),
                                            QStringLiteral("2025-02-20,2,Rainy party"),
                                            QStringLiteral("2025-03-01,1,Office day"),
                                            QStringLiteral("2025-03-10,1,Office day"),
                                            QStringLiteral("2025-03-10,1,Office day"),
                                            QStringLiteral("2025-03-10,2,Rainy party"),
                                            QStringLiteral("2025-04-01,1,Office day")};
}

void TestCsvExport::exactRows() {
    QFETCH(int, kind);
    QFETCH(QStringList, lines);
    // The expected rows begin at key 1, so the insert order is checked first.
    QCOMPARE(w_.linen, 1);
    QCOMPARE(w_.officeDay, 1);
    const QString path = out_->filePath(QStringLiteral("out.csv"));
    // ExportRows is given kToday, so the 01 Apr 2025 wear is a plan: Brogues have 3 days, and 100
    // / 3 = 33.33.
    const QList<QStringList> rows = ExportRows(ExportKind(kind), kToday);
    QStringList joined;
    for (const QStringList& row : rows)
        joined << row.join(u',');
    QCOMPARE(joined, lines);
    // The file holds the same, each line ended by CR LF.
    QString error;
    QVERIFY2(ExportCsv(ExportKind(kind), path, &error), qPrintable(error));
    const QString text = QString::fromUtf8(ReadAll(path));
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    // Only the header is compared with the file, plus the count of CR LF endings: 6 for garments,
    // 4 for sets, 7 for the wear log.
    QCOMPARE(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).first(), lines.first());
    QCOMPARE(text.count(QStringLiteral("\r\n")), lines.size());
}

void TestCsvExport::quotedFieldsReadBack_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("comma") << QStringLiteral("Shirt, blue");
    QTest::newRow("quotes") << QStringLiteral("The \"good\" one");
    QTest::newRow("line break") << QStringLiteral("two\nlines");
    QTest::newRow("all of them") << QStringLiteral("\"a\",\r\nb\"");
    QTest::newRow("leading blanks") << QStringLiteral("  spaced  ");
}

void TestCsvExport::quotedFieldsReadBack() {
    QFETCH(QString, name);
    // Adds a garment and a set both named with the test text, holding it and Hat, worn on 14 Mar
    // 2025.
    const int garment = AddGarment(name, 12.0);
    const int set = AddSet(name, 0, 0, 0, name);
    Place(set, garment);
    Place(set, w_.hat);
    Wear(set, Day(2025, 3, 14));

    const QList<QStringList> garments = ParseCsv(Export(ExportKind::Garments));
    // Header, five wardrobe garments and this one: 7 records.
    QCOMPARE(garments.size(), 7);
    QCOMPARE(garments.last().size(), 11);
    QCOMPARE(garments.last().at(1), name);

    const QList<QStringList> sets = ParseCsv(Export(ExportKind::Sets));
    // Header, three wardrobe sets and the new one. The set that is gone has no Kit row and is not
    // among them.
    QCOMPARE(sets.size(), 5);
    QCOMPARE(sets.last().size(), 9);
    QCOMPARE(sets.last().at(1), name);
    // The set's garments are joined with "; " in the order they were placed.
    QCOMPARE(sets.last().at(5), name + QStringLiteral("; Hat"));
    QCOMPARE(sets.last().at(8), name);

    const QList<QStringList> log = ParseCsv(Export(ExportKind::WearLog));
    // After the header, the 20 Feb, 01 Mar and three 10 Mar rows, the 14 Mar entry is record 6; 01
    // Apr follows it.
    QCOMPARE(log.at(6), QStringList({QStringLiteral("2025-03-14"), QString::number(set), name}));
}

void TestCsvExport::fileIsUtf8WithDotDecimalsInAnyLocale() {
    // German writes decimals with a comma, so finding 45.5 shows the export ignores the default
    // locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Export(ExportKind::Garments);
    const QByteArray written = ReadAll(out_->filePath(QStringLiteral("garments.csv")));
    // No byte-order mark: the header is the first thing in the file.
    QVERIFY(written.startsWith("Key,Garment,"));
    // Compared as raw bytes, so this checks the encoding of the file itself, not the decoded text.
    QVERIFY(written.contains("4,\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0 jumper,Shirts,Wardrobe,45.5,"));
    // Brogues: 100 over 4 days, the plan of 01 Apr 2025 being past by now.
    QVERIFY(written.contains(",25.00\r\n"));
}

void TestCsvExport::unreadableCatalogueLeavesTheFileAsItWas() {
    const QString path = out_->filePath(QStringLiteral("garments.csv"));
    WriteAll(path, "the earlier export\r\n");
    // With the database file gone, the export cannot read its data.
    QVERIFY(QFile::remove(folders_->databasePath()));
    QString error;
    QVERIFY(!ExportCsv(ExportKind::Garments, path, &error));
    QVERIFY2(error.contains(QStringLiteral("could not be read")), qPrintable(error));
    QCOMPARE(ReadAll(path), QByteArray("the earlier export\r\n"));
    // Only the earlier file remains: no partial or temporary file was left.
    QCOMPARE(FilesIn(out_->path()), QStringList{QStringLiteral("garments.csv")});
}

void TestCsvExport::failedWriteLeavesTheFileAsItWas() {
    // Adds 2000 garments with long names, so the CSV is far beyond the 4 KB limit set below.
    Insert(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                          "INSERT INTO Cloth (Cloth, Cost) SELECT 'Garment number ' || i || ' with a long name', 10.0 "
                          "FROM n"));
    const QString path = out_->filePath(QStringLiteral("garments.csv"));
    WriteAll(path, "the earlier export\r\n");

    // Files of this process may not grow beyond 4 KB: the write fails part way.
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going over RLIMIT_FSIZE sends SIGXFSZ, which ends the process by default. Ignoring it makes
    // the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = ExportCsv(ExportKind::Garments, path, &error);
    // The limit and the handler are put back before any check, so a failing check cannot leave
    // them in place for later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!ok);
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(ReadAll(path), QByteArray("the earlier export\r\n"));
    QCOMPARE(FilesIn(out_->path()), QStringList{QStringLiteral("garments.csv")});
    // Without the limit the same export succeeds.
    QVERIFY2(ExportCsv(ExportKind::Garments, path, &error), qPrintable(error));
    // Header, 5 wardrobe garments and 2000 added: 2006 records.
    QCOMPARE(ParseCsv(QString::fromUtf8(ReadAll(path))).size(), 2006);
}

void TestCsvExport::missingFolderWritesNothing() {
    // The folder does not exist, so the file cannot be created there.
    const QString path = out_->filePath(QStringLiteral("no such folder/sets.csv"));
    QString error;
    QVERIFY(!ExportCsv(ExportKind::Sets, path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestCsvExport::commandLine() {
    const QString path = out_->filePath(QStringLiteral("log.csv"));
    // Exit code 0 means the export succeeded.
    QCOMPARE(ExportFromCommandLine(QStringLiteral("wearlog"), path), 0);
    QVERIFY(ReadAll(path).startsWith("Date,Set key,Set\r\n"));
    // An unknown kind name gives 2, as does an empty path; a database that cannot be read gives 1.
    QCOMPARE(ExportFromCommandLine(QStringLiteral("outfits"), path), 2);
    QCOMPARE(ExportFromCommandLine(QStringLiteral("sets"), QString()), 2);
    QVERIFY(QFile::remove(folders_->databasePath()));
    QCOMPARE(ExportFromCommandLine(QStringLiteral("sets"), out_->filePath(QStringLiteral("sets.csv"))), 1);
    QVERIFY(!QFile::exists(out_->filePath(QStringLiteral("sets.csv"))));
    // Nothing was asked of the user.
    QVERIFY(dialogs_->messages.isEmpty());
    QVERIFY(dialogs_->fileRequests.isEmpty());
}

void TestCsvExport::fileMenuFlow() {
    const QString path = out_->filePath(QStringLiteral("chosen.csv"));
    // The scripted dialogs will answer the next file request with this path.
    dialogs_->chooseFile(path);
    QVERIFY(ExportCsvInteractive(ExportKind::Sets, nullptr));
    QCOMPARE(dialogs_->fileRequests.size(), 1);
    // A save dialog is asked for, with csv as its default suffix.
    QCOMPARE(dialogs_->fileRequests.first().mode, platform::FileDialogRequest::Save);
    QCOMPARE(dialogs_->fileRequests.first().defaultSuffix, QStringLiteral("csv"));
    QVERIFY(ReadAll(path).startsWith("Key,Set,"));
    // On success the user is told, and the message names the chosen file.
    QVERIFY(dialogs_->lastMessage().contains(QStringLiteral("chosen.csv")));

    // Cancelled: nothing written, nothing said.
    dialogs_->messages.clear();
    // The next file request is cancelled.
    dialogs_->cancelFile();
    QVERIFY(!ExportCsvInteractive(ExportKind::Garments, nullptr));
    QVERIFY(dialogs_->messages.isEmpty());

    // A failure is told.
    dialogs_->chooseFile(out_->filePath(QStringLiteral("missing/garments.csv")));
    QVERIFY(!ExportCsvInteractive(ExportKind::Garments, nullptr));
    QCOMPARE(dialogs_->messages.size(), 1);
    // The failure is reported with the exclamation style bit set.
    QCOMPARE(dialogs_->messages.first().style & platform::vbExclamation, int(platform::vbExclamation));
}

QTEST_MAIN(TestCsvExport)
#include "tst_CsvExport.moc"
