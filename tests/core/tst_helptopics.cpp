// Every help page the program's code names (Help buttons, "helpTopic" properties, the pages by
// window name) is one of the pages installed beside the program: a misnamed topic would open the
// viewer's "not installed" notice.
#include "TestFolders.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class TestHelpTopics : public QObject {
    Q_OBJECT
private slots:
    void everyTopicNamedInTheCodeIsInstalled();
};

void TestHelpTopics::everyTopicNamedInTheCodeIsInstalled() {
    static const QRegularExpression topic(QStringLiteral(R"re("([\w-]+\.html)(?:#[\w-]*)?")re"));
    QStringList named, missing;
    QDirIterator sources(TestFolders::sourceFile(QStringLiteral("src")),
                         {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile file(sources.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        int line = 0;
        for (const QByteArray& text : file.readAll().split('\n')) {
            ++line;
            for (auto it = topic.globalMatch(QString::fromUtf8(text)); it.hasNext();) {
                const QString page = it.next().captured(1);
                named << page;
                if (!QFile::exists(TestFolders::pristineFolder() + QStringLiteral("/help/") + page))
                    missing << QStringLiteral("%1:%2 %3").arg(file.fileName()).arg(line).arg(page);
            }
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    // The scan sees the code: the main window's page and the editors' pages are named there.
    for (const char* page : {"main.html", "garment-editor.html", "lookup-editor.html", "clothes.html"})
        QVERIFY2(named.contains(QLatin1String(page)), page);
}

QTEST_MAIN(TestHelpTopics)
#include "tst_helptopics.moc"
