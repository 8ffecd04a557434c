#include "core/Module1.h"

#include "core/AppIcon.h"
#include "core/Captions.h"
#include "core/HelpViewer.h"
#include "core/Languages.h"
#include "core/frmAbout.h"
#include "core/frmSettings.h"
#include "core/frmSplash.h"
#include "platform/AppGlobals.h"
#include "platform/Dialogs.h"
#include "platform/ModuleIni.h"
#include "storage/Schema.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>

namespace {

const QString kAppDataValue = QStringLiteral(
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\AppData");
const QString kFallbackFolderName = QStringLiteral("Brisken Zuzaror Ezezezeru");

QString inData(const char* name) {
    return DataPath + QLatin1Char('/') + QLatin1String(name);
}
QString inInstall(const char* name) {
    return platform::InstallFolder() + QLatin1Char('/') + QLatin1String(name);
}

// Copies a pristine file into the data folder. The copy must be writable by its owner even when the
// installed original is read-only.
bool copyPristine(const QString& from, const QString& to) {
    if (!QFile::copy(from, to))
        return false;
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool dataFolderUsable(const QString& folder) {
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

// The stand-in main window of a build that has no set list: the program's title, its settings and
// About box, and nothing else.
QWidget* plainMainWindow() {
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("MainForm"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(platform::AppTitle());
    window->setWindowIcon(AppIcon());

    QMenu* file = window->menuBar()->addMenu(QStringLiteral("&File"));
    ApplyCaption(file, 29);
    QAction* settings = file->addAction(QStringLiteral("&Settings"));
    ApplyCaption(settings, 31);
    QObject::connect(settings, &QAction::triggered, window, [window] {
        frmSettings dialog(window);
        platform::ExecDialog(&dialog);
    });
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("&Close"));
    ApplyCaption(close, 30);
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);

    QMenu* help = window->menuBar()->addMenu(QStringLiteral("&Help"));
    ApplyCaption(help, 4);
    QAction* about = help->addAction(QStringLiteral("&About program"));
    ApplyCaption(about, 34);
    QObject::connect(about, &QAction::triggered, window, [window] {
        frmAbout dialog(window);
        platform::ExecDialog(&dialog);
    });

    auto* title = new QLabel(Caption(35), window);
    title->setAlignment(Qt::AlignCenter);
    title->setEnabled(false);
    window->setCentralWidget(title);
    window->resize(900, 620);
    return window;
}

} // namespace

bool InitVisualStyles() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return false;
    bool ok = true;
    // One look on every desktop: Fusion with its own light palette, whatever the desktop's theme.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
        QPalette palette = fusion->standardPalette();
        palette.setColor(QPalette::Highlight, QColor(0x2f, 0x7d, 0xb8));
        palette.setColor(QPalette::Link, QColor(0x1f, 0x6f, 0xb0));
        QApplication::setPalette(palette);
    } else {
        ok = false;
    }
    // Themed icons come from the desktop's theme when it has one, else from the stock themes.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    QApplication::setWindowIcon(AppIcon());
    return ok;
}

QString LastPathPart(const QString& path) {
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(slash + 1);
}

QString DataFolder() {
    const QString appData = ReadRegistryValue(kAppDataValue);
    QString name = LastPathPart(platform::InstallFolder()).trimmed();
    if (name.isEmpty())
        name = kFallbackFolderName;
    if (appData.isEmpty())
        return QString();
    const QString folder = appData + QLatin1Char('/') + name;
    // The data home itself may be missing on a new account, so the whole path is made.
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

void CopyPristineFiles() {
    if (!QFileInfo::exists(inData("closetry.mdb"))) {
        const QString mdb = inInstall("closetry.mdb");
        const QString ddb = inInstall("closetry.ddb");
        const QString& pristine = QFileInfo::exists(mdb) ? mdb : ddb;
        if (QFileInfo::exists(pristine)) {
            copyPristine(pristine, inData("closetry.mdb"));
            platform::WaitSeconds(1);
        }
    }
    if (!QFileInfo::exists(inData("closetry.ini")) && QFileInfo::exists(inInstall("closetry.ini"))) {
        copyPristine(inInstall("closetry.ini"), inData("closetry.ini"));
        platform::WaitSeconds(1);
    }
    if (!QFileInfo::exists(inData("captions.ini")) && QFileInfo::exists(inInstall("captions.ini")))
        copyPristine(inInstall("captions.ini"), inData("captions.ini"));
}

void LoadCaptions() {
    CaptionText.fill(QString());
    if (!QFileInfo::exists(CaptionsFilePath()))
        return;
    for (int i = 0; i < int(CaptionText.size()); ++i)
        CaptionText[size_t(i)] = ReadIni(CaptionsFilePath(), QStringLiteral("Captions"),
                                         QStringLiteral("Name") + QString::number(i), QString());
}

void Main(const std::function<QWidget*()>& createMainWindow) {
    InitVisualStyles();
    DataPath = DataFolder();
    if (!dataFolderUsable(DataPath)) {
        const QString shown = DataPath.isEmpty() ? platform::XdgDataHome() : DataPath;
        platform::MsgBox(
            QStringLiteral("The data folder \"%1\" cannot be created or written to.\n\n"
                           "The program keeps its catalogue there and cannot run without it. "
                           "Check the folder's permissions and free space, then start the program "
                           "again.")
                .arg(QDir::toNativeSeparators(shown)),
            platform::vbCritical);
        // Main returns before the event loop starts; end it as soon as it does.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        return;
    }
    // The help pages beside the program answer F1 and the Help buttons.
    InstallHelpViewer();
    CopyPristineFiles();
    UpgradeSchema();
    LoadCaptions();
    // Qt's own texts and the display of dates follow the language the captions file names.
    InstallLanguage();

    SplashClosed = false;
    auto* splash = new frmSplash;
    splash->show();
    QCoreApplication::processEvents();

    QWidget* mainWindow = createMainWindow ? createMainWindow() : plainMainWindow();
    mainWindow->show();
    // The splash stays in front of the main window until it closes, even where no window manager
    // keeps topmost windows on top, and takes the key that closes it.
    splash->raise();
    splash->activateWindow();
}
