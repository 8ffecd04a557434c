// The help: the pages beside the program (every window's page there, every link leading
// somewhere), the viewer (topics, contents, links, back and forward), F1 in any window, and the
// desktop entry that puts the program in the desktop's menu.
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include "core/HelpViewer.h"
#include "platform/AppGlobals.h"
#include "platform/Dialogs.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QMap>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The help folder in the source tree, which the build's copy is compared against.
QString sourceHelp() { return TestFolders::sourceFile(QStringLiteral("resources/help")); }

// Reads the whole file as UTF-8, or returns an empty string if the file cannot be opened.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Only the names of .html files in the folder, sorted by name.
QStringList htmlPages(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

// The topics the windows of the program open.
const QStringList windowTopics{
    QStringLiteral("index.html"),          QStringLiteral("main.html"),       QStringLiteral("composition.html"),
    QStringLiteral("wearlog.html"),        QStringLiteral("clothes.html"),    QStringLiteral("garment-editor.html"),
    QStringLiteral("set-editor.html"),     QStringLiteral("lookup-editor.html"), QStringLiteral("filter.html"),
    QStringLiteral("preview.html"),        QStringLiteral("settings.html"),   QStringLiteral("about.html"),
    QStringLiteral("backup.html"),         QStringLiteral("questions.html")};

// Returns the current viewer instance; the tests check that it is not null after help is opened.
HelpViewer* viewer() { return HelpViewer::instance(); }

} // namespace

class TestPreviewHelp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buildHoldsTheSourcePages();
    void everyWindowHasItsPage_data();
    void everyWindowHasItsPage();
    void everyPageHasATitleAndItsLinksLeadSomewhere();
    void contentsListEveryPage();
    void showHelpOpensTheViewerAtTheTopic();
    void linksNavigateAndBackReturns();
    void webLinksGoToTheDesktop();
    void missingPageSaysSo();
    void f1OpensThePageOfTheWindow_data();
    void f1OpensThePageOfTheWindow();
    void f1InAMessageBoxOpensTheQuestionsPage();
    void viewerOpensOverAModalWindow();
    void desktopEntryPointsAtTheInstalledProgram();

private:
    std::unique_ptr<ScriptedDialogs> dialogs_;
};

// Installed once, before any test runs.
void TestPreviewHelp::initTestCase() { InstallHelpViewer(); }

void TestPreviewHelp::init() {
    // The build's installation folder, with the help pages the build put there.
    platform::SetInstallFolder(TestFolders::pristineFolder());
    dialogs_ = std::make_unique<ScriptedDialogs>();
}

void TestPreviewHelp::cleanup() {
    // The viewer is deleted after each test, so the next test that opens help gets a new one.
    delete viewer();
    dialogs_.reset();
    // Clearing the install folder keeps one test's folder from carrying over into the next.
    platform::SetInstallFolder(QString());
}

void TestPreviewHelp::buildHoldsTheSourcePages() {
    const QStringList pages = QDir(sourceHelp()).entryList(QDir::Files, QDir::Name);
    QVERIFY(pages.size() > 10);
    // The installed help holds exactly the source files, and each file has identical text.
    QCOMPARE(QDir(HelpFolder()).entryList(QDir::Files, QDir::Name), pages);
    for (const QString& page : pages)
        QCOMPARE(readText(HelpFolder() + QLatin1Char('/') + page), readText(sourceHelp() + QLatin1Char('/') + page));
}

void TestPreviewHelp::everyWindowHasItsPage_data() {
    QTest::addColumn<QString>("topic");
    // One row per topic, named after the topic.
    for (const QString& topic : windowTopics)
        QTest::newRow(qPrintable(topic)) << topic;
}

void TestPreviewHelp::everyWindowHasItsPage() {
    QFETCH(QString, topic);
    QVERIFY(QFileInfo(HelpFolder() + QLatin1Char('/') + topic).isFile());
}

void TestPreviewHelp::everyPageHasATitleAndItsLinksLeadSomewhere() {
    static const QRegularExpression title(QStringLiteral("<title>([^<]+)</title>"));
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    const QStringList pages = htmlPages(HelpFolder());
    for (const QString& page : pages) {
        const QString html = readText(HelpFolder() + QLatin1Char('/') + page);
        // Every page needs a non-blank <title>.
        QVERIFY2(!title.match(html).captured(1).trimmed().isEmpty(), qPrintable(page));
        for (auto it = href.globalMatch(html); it.hasNext();) {
            // The #fragment is cut off, so "page.html#part" is checked as "page.html".
            const QString target = it.next().captured(1).section(QLatin1Char('#'), 0, 0);
            // Targets containing ':' name a scheme and are not files here. Empty targets, left by
            // a bare "#anchor", point into the same page.
            if (target.contains(QLatin1Char(':')) || target.isEmpty())
                continue;
            QVERIFY2(QFileInfo(HelpFolder() + QLatin1Char('/') + target).isFile(),
                     qPrintable(page + QStringLiteral(" -> ") + target));
        }
    }
}

void TestPreviewHelp::contentsListEveryPage() {
    const QList<QPair<QString, QString>> contents = HelpContents();
    QVERIFY(!contents.isEmpty());
    // The contents open with the index page under the name "Contents".
    QCOMPARE(contents.first(), qMakePair(QStringLiteral("index.html"), QStringLiteral("Contents")));
    QStringList listed;
    for (const auto& [file, name] : contents) {
        QVERIFY2(!name.isEmpty(), qPrintable(file));
        // A file listed twice fails here, naming the file.
        QVERIFY2(!listed.contains(file), qPrintable(file));
        listed.append(file);
    }
    listed.sort();
    // Sorted, the listed files must match the help folder's pages exactly, so no page is left out.
    QCOMPARE(listed, htmlPages(HelpFolder()));
}

void TestPreviewHelp::showHelpOpensTheViewerAtTheTopic() {
    platform::ShowHelp(QStringLiteral("preview.html"));
    QVERIFY(viewer());
    QVERIFY(viewer()->isVisible());
    QCOMPARE(viewer()->currentTopic(), QStringLiteral("preview.html"));
    QVERIFY(viewer()->browser()->toPlainText().contains(QStringLiteral("Preview and printing")));
    QVERIFY(viewer()->contents()->currentItem());
    // Each contents item holds its file name under Qt::UserRole, and the current item follows the
    // topic shown.
    QCOMPARE(viewer()->contents()->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("preview.html"));
    QCOMPARE(viewer()->contents()->count(), int(htmlPages(HelpFolder()).size()));

    // The same viewer shows the next topic; a page from the contents list opens on a click.
    platform::ShowHelp(QStringLiteral("filter.html#top"));
    QCOMPARE(viewer()->currentTopic(), QStringLiteral("filter.html"));
    QListWidget* list = viewer()->contents();
    const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("Backup and restore"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // Emitting itemClicked directly stands for a click on the item.
    emit list->itemClicked(found.first());
    QCOMPARE(viewer()->currentTopic(), QStringLiteral("backup.html"));
}

void TestPreviewHelp::linksNavigateAndBackReturns() {
    platform::ShowHelp(QStringLiteral("index.html"));
    auto* back = viewer()->findChild<QToolButton*>(QStringLiteral("back"));
    auto* forward = viewer()->findChild<QToolButton*>(QStringLiteral("forward"));
    auto* home = viewer()->findChild<QToolButton*>(QStringLiteral("home"));
    // Back is disabled until there is history.
    QVERIFY(!back->isEnabled());
    emit viewer()->browser()->anchorClicked(QUrl(QStringLiteral("main.html")));
    QCOMPARE(viewer()->currentTopic(), QStringLiteral("main.html"));
    emit viewer()->browser()->anchorClicked(QUrl(QStringLiteral("preview.html")));
    QCOMPARE(viewer()->currentTopic(), QStringLiteral("preview.html"));
    QVERIFY(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(viewer()->currentTopic(), QStringLiteral("main.html"));
    // After going back, Forward becomes enabled.
    QVERIFY(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(viewer()->currentTopic(), QStringLiteral("preview.html"));
    // Home returns to index.html.
    QTest::mouseClick(home, Qt::LeftButton);
    QCOMPARE(viewer()->currentTopic(), QStringLiteral("index.html"));
}

void TestPreviewHelp::webLinksGoToTheDesktop() {
    platform::ShowHelp(QStringLiteral("about.html"));
    emit viewer()->browser()->anchorClicked(QUrl(QStringLiteral("https://example.org/wardrobe")));
    // Links with a scheme go to ScriptedDialogs, which records them in opened, and the viewer
    // stays on its page.
    QCOMPARE(dialogs_->opened, QStringList{QStringLiteral("https://example.org/wardrobe")});
    QCOMPARE(viewer()->currentTopic(), QStringLiteral("about.html"));
}

void TestPreviewHelp::missingPageSaysSo() {
    QTemporaryDir empty;
    // An empty folder means no help page can be found.
    platform::SetInstallFolder(empty.path());
    platform::ShowHelp(QStringLiteral("main.html"));
    QVERIFY(viewer()->isVisible());
    // The viewer still opens, with no current topic, and its text names the missing page.
    QCOMPARE(viewer()->currentTopic(), QString());
    const QString text = viewer()->browser()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("main.html")));
    QVERIFY(text.contains(QStringLiteral("not installed")));
}

void TestPreviewHelp::f1OpensThePageOfTheWindow_data() {
    QTest::addColumn<QString>("windowName");
    QTest::addColumn<QString>("windowTopic");
    QTest::addColumn<QString>("controlTopic");
    QTest::addColumn<QString>("expected");
    // The columns are: the window's object name, its helpTopic property, the helpTopic of the
    // panel holding the edit, and the expected topic.
    QTest::newRow("window's property") << u"frmSomething"_s << u"set-editor.html"_s << u""_s << u"set-editor.html"_s;
    QTest::newRow("known window name") << u"frmClothes"_s << u""_s << u""_s << u"clothes.html"_s;
    QTest::newRow("property wins over the name") << u"frmEdit"_s << u"lookup-editor.html"_s << u""_s << u"lookup-editor.html"_s;
    // The property is set on the edit's parent panel and wins over the window. The lookup is
    // therefore expected to climb from the focused control through its parents.
    QTest::newRow("control's own page") << u"MainForm"_s << u""_s << u"wearlog.html"_s << u"wearlog.html"_s;
    // A window with neither a property nor a known name falls back to index.html.
    QTest::newRow("unknown window") << u"frmUnknown"_s << u""_s << u""_s << u"index.html"_s;
}

void TestPreviewHelp::f1OpensThePageOfTheWindow() {
    QFETCH(QString, windowName);
    QFETCH(QString, windowTopic);
    QFETCH(QString, controlTopic);
    QFETCH(QString, expected);
    QDialog window;
    window.setObjectName(windowName);
    if (!windowTopic.isEmpty())
        window.setProperty("helpTopic", windowTopic);
    auto* panel = new QWidget(&window);
    auto* edit = new QLineEdit(panel);
    if (!controlTopic.isEmpty())
        panel->setProperty("helpTopic", controlTopic);
    window.show();
    // F1 is pressed in the focused edit, not on the window itself.
    QTest::keyClick(edit, Qt::Key_F1);
    QVERIFY(viewer());
    QCOMPARE(viewer()->currentTopic(), expected);
    // Other keys reach the control as before.
    QTest::keyClicks(edit, QStringLiteral("ok"));
    QCOMPARE(edit->text(), QStringLiteral("ok"));
}

void TestPreviewHelp::f1InAMessageBoxOpensTheQuestionsPage() {
    QDialog window;
    window.setProperty("helpTopic", QStringLiteral("main.html"));
    window.show();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Delete"), QStringLiteral("Sure?"),
                    QMessageBox::Yes | QMessageBox::No, &window);
    box.show();
    // F1 in a message box opens questions.html, not the owner window's main.html.
    QTest::keyClick(box.button(QMessageBox::No), Qt::Key_F1);
    QCOMPARE(viewer()->currentTopic(), QStringLiteral("questions.html"));
    // The box stays open.
    QVERIFY(box.isVisible());
}

void TestPreviewHelp::viewerOpensOverAModalWindow() {
    // While a modal window runs, the viewer is its child window, so it is not blocked by it; it
    // goes when that window goes, and the next help opens a new one.
    QPointer<HelpViewer> opened;
    QWidget* owner = nullptr;
    {
        QDialog modal;
        modal.setObjectName(QStringLiteral("frmFilter"));
        // exec() blocks, so the key press and the checks run from the dialog's own event loop once
        // it starts.
        QTimer::singleShot(0, &modal, [&] {
            QTest::keyClick(&modal, Qt::Key_F1);
            opened = viewer();
            owner = opened ? opened->parentWidget() : nullptr;
            // accept() ends exec() with Accepted.
            modal.accept();
        });
        QCOMPARE(modal.exec(), int(QDialog::Accepted));
        QVERIFY(opened);
        QCOMPARE(owner, static_cast<QWidget*>(&modal));
        QCOMPARE(opened->currentTopic(), QStringLiteral("filter.html"));
        QVERIFY(opened->isWindow());
    }
    // The QPointer is null once the modal dialog is destroyed at the end of the block, so the
    // viewer went with it.
    QVERIFY(!opened);
    platform::ShowHelp(QStringLiteral("main.html"));
    QVERIFY(viewer());
    QCOMPARE(viewer()->currentTopic(), QStringLiteral("main.html"));
}

void TestPreviewHelp::desktopEntryPointsAtTheInstalledProgram() {
    const QString text = readText(TestFolders::sourceFile(QStringLiteral("resources/brisken-zuzaror-ezezezeru.desktop")));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
    QMap<QString, QString> entry;
    // Each line is split at its first '=', with everything after it, including any later '=', kept
    // as the value.
    for (const QString& line : lines.mid(1))
        entry.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(entry.value(QStringLiteral("Name")), platform::AppTitle());
    // The command on the PATH, handed the file opened from the file manager.
    QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("brisken-zuzaror-ezezezeru %f"));
    // Categories is a ';'-separated list that must include Office.
    QVERIFY(entry.value(QStringLiteral("Categories")).split(QLatin1Char(';')).contains(QStringLiteral("Office")));
    const QString icon = entry.value(QStringLiteral("Icon"));
    QCOMPARE(icon, QStringLiteral("brisken-zuzaror-ezezezeru"));
    // The PNG icon named in the entry must be 256 by 256 pixels with an alpha channel, and an SVG
    // of the same name must exist.
    const QImage png(TestFolders::sourceFile(QStringLiteral("resources/icons/") + icon + QStringLiteral(".png")));
    QCOMPARE(png.size(), QSize(256, 256));
    QVERIFY(png.hasAlphaChannel());
    const QString svg = readText(TestFolders::sourceFile(QStringLiteral("resources/icons/") + icon + QStringLiteral(".svg")));
    QVERIFY(svg.contains(QStringLiteral("<svg")));
}

QTEST_MAIN(TestPreviewHelp)
#include "tst_preview_help.moc"
