#include "core/Module1.h"

#include "core/AppIcon.h"
#include "core/Boxes.h"
#include "core/Captions.h"
#include "core/HelpViewer.h"
#include "core/Languages.h"
#include "core/frmAbout.h"
#include "core/frmSettings.h"
#include "core/frmSplash.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"
#include "platform/Dialogs.h"
#include "platform/FileWrite.h"
#include "platform/ModuleIni.h"
#include "platform/ScreenColours.h"
#include "platform/SingleInstance.h"
#include "storage/DataAccess.h"
#include "storage/DatabaseFile.h"
#include "storage/Schema.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>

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

// A second copy of the program on the same data folder would mix its changes with the first one's.
bool takeDataFolder() {
    const platform::FolderLock lock = platform::LockDataFolder(DataPath);
    if (!lock.otherCopy)
        return true;
    QString owner;
    if (lock.ownerPid > 0)
        owner = lock.ownerHost.isEmpty()
                    ? QStringLiteral(" (process %1)").arg(lock.ownerPid)
                    : QStringLiteral(" (process %1 on %2)").arg(lock.ownerPid).arg(lock.ownerHost);
    platform::MsgBox(
        QStringLiteral("The program is already running on the data folder \"%1\"%2.\n\n"
                       "Two copies at once would mix their changes to the catalogue, so this one "
                       "ends now. Switch to the copy that is running.")
            .arg(QDir::toNativeSeparators(DataPath), owner),
        platform::vbExclamation);
    return false;
}

// A safety copy kept by a restore: "closetry_" + yymmddhhnnss (+ "_2", "_3", ...) + ".mdb".
struct SafetyCopy {
    QString path;
    QDateTime made;
    int number = 1;
};

QList<SafetyCopy> safetyCopiesNewestFirst() {
    static const QRegularExpression name(QStringLiteral(R"(^closetry_(\d{12})(?:_(\d+))?\.mdb$)"));
    QList<SafetyCopy> copies;
    const QDir folder(DataPath);
    for (const QString& file : folder.entryList({QStringLiteral("closetry_*.mdb")}, QDir::Files)) {
        const QRegularExpressionMatch m = name.match(file);
        if (!m.hasMatch())
            continue;
        const QDateTime made =
            QDateTime::fromString(QStringLiteral("20") + m.captured(1), QStringLiteral("yyyyMMddHHmmss"));
        const int number = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
        copies.append({folder.filePath(file), made, number});
    }
    std::sort(copies.begin(), copies.end(), [](const SafetyCopy& a, const SafetyCopy& b) {
        return a.made != b.made ? a.made > b.made : a.number > b.number;
    });
    return copies;
}

QString describeCopy(const SafetyCopy& copy) {
    return QStringLiteral("\"%1\" (kept %2)")
        .arg(QFileInfo(copy.path).fileName(), copy.made.toString(QStringLiteral("dd MMM yyyy hh:mm:ss")));
}

// A restore interrupted before it had put the backup in place (or a database moved away by hand)
// leaves safety copies and no database. Starting empty would hide the catalogue from the user.
// False when the program cannot go on.
bool offerSafetyCopy() {
    const QString database = DatabasePath();
    const QList<SafetyCopy> copies = safetyCopiesNewestFirst();
    if (QFileInfo::exists(database) || copies.isEmpty())
        return true;
    const QString missing =
        QStringLiteral("The data file \"%1\" is missing, but the data folder holds safety "
                       "copies of it kept by restores; a restore may have been interrupted.")
            .arg(QDir::toNativeSeparators(database));
    const auto sound = std::find_if(copies.begin(), copies.end(), [](const SafetyCopy& copy) {
        return storage::CheckDatabaseFile(copy.path, storage::CheckDepth::Thorough).ok();
    });
    if (sound == copies.end())
        return platform::MsgBox(missing +
                                    QStringLiteral("\n\nNone of them is sound (the newest is %1). Start "
                                                   "with an empty catalogue? The safety copies stay as "
                                                   "they are.\n\nNo: end the program now.")
                                        .arg(describeCopy(copies.first())),
                                platform::vbYesNo | platform::vbExclamation) == platform::vbYes;
    const int answer =
        platform::MsgBox(missing + QStringLiteral("\n\nPut the newest sound one, %1, back in its "
                                                  "place? The safety copy itself stays as it "
                                                  "is.\n\nNo: start with an empty catalogue.")
                                       .arg(describeCopy(*sound)),
                         platform::vbYesNo | platform::vbQuestion);
    if (answer != platform::vbYes)
        return true;
    try {
        storage::CopyDatabaseFile(sound->path, database);
        return true;
    } catch (const AppError& e) {
        platform::MsgBox(e.description() + QStringLiteral("\n\nThe program ends now; the safety copies are "
                                                          "unchanged."),
                         platform::vbCritical);
        return false;
    }
}

// What stops the database from being used, and what the user can do about it.
QStringList databaseProblem(const storage::FileVerdict& verdict) {
    const QString putBackup = QStringLiteral(
        "Move the file elsewhere (keep it: it may still be repaired), then copy a backup file (*.bkp) to "
        "this place under the name closetry.mdb. With no file there, the program starts with an empty "
        "catalogue.");
    switch (verdict.fault) {
    case storage::FileFault::Missing:
        return {QStringLiteral("The file does not exist, and the installation folder \"%1\" holds no empty "
                               "catalogue (closetry.mdb or closetry.ddb) to start a new one with.")
                    .arg(QDir::toNativeSeparators(platform::InstallFolder())),
                QStringLiteral("Copy a backup file (*.bkp) to this place under the name closetry.mdb, or "
                               "install the program again.")};
    case storage::FileFault::Folder:
        return {QStringLiteral("A folder has the name of the data file."),
                QStringLiteral("Move or rename that folder, then start the program again.")};
    case storage::FileFault::Empty:
        return {QStringLiteral("The file is empty."), putBackup};
    case storage::FileFault::NotDatabase:
        return {QStringLiteral("The file is not a database."), putBackup};
    case storage::FileFault::NotOurs:
        return {QStringLiteral("The file is not a database of this program."), putBackup};
    case storage::FileFault::Damaged:
        return {QStringLiteral("The file is damaged."), putBackup};
    case storage::FileFault::WrongPassword:
        return {QStringLiteral("The file is protected with another password than this program's."),
                putBackup};
    case storage::FileFault::Locked:
        return {QStringLiteral("Another program has locked the file."),
                QStringLiteral("Close the program that uses it (a database tool, for example), then start "
                               "this program again.")};
    case storage::FileFault::Unreadable:
    case storage::FileFault::None:
        break;
    }
    return {QStringLiteral("The file cannot be opened or read."),
            QStringLiteral("Check the file's permissions and the disk, then start the program again.")};
}

// One message for a database the program cannot work with, instead of an error from every window
// that reads it. False when the program cannot go on.
bool databaseUsable() {
    const QString database = DatabasePath();
    const storage::FileVerdict verdict = storage::CheckDatabaseFile(database, storage::CheckDepth::Opening);
    if (verdict.ok())
        return true;
    const QStringList problem = databaseProblem(verdict);
    QString text = QStringLiteral("The catalogue cannot be opened.\n\nFile: %1\n%2")
                       .arg(QDir::toNativeSeparators(database), problem[0]);
    if (verdict.fault != storage::FileFault::Missing && verdict.fault != storage::FileFault::Folder)
        text += QStringLiteral("\nDetails: ") + verdict.detail;
    text += QStringLiteral("\n\n") + problem[1];
    const QList<SafetyCopy> copies = safetyCopiesNewestFirst();
    if (!copies.isEmpty())
        text += QStringLiteral(" The data folder also holds safety copies kept by restores; the newest is ") +
                describeCopy(copies.first()) + QLatin1Char('.');
    text += QStringLiteral("\n\nThe program ends now.");
    platform::MsgBox(text, platform::vbCritical);
    return false;
}

// What a restore that a kill or a power failure stopped leaves in the data folder: its copy of the
// backup that never got the database's name, and a safety copy that is still a second name of the
// database itself rather than a file of its own.
void removeLeftoverCopies() {
    for (const QString& path : storage::LeftoverCopies(DatabasePath()))
        QFile::remove(path);
    for (const SafetyCopy& copy : safetyCopiesNewestFirst())
        if (platform::IsSameFile(copy.path, DatabasePath()))
            QFile::remove(copy.path);
}

} // namespace

bool InitVisualStyles() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return false;
    bool ok = true;
    // One look on every desktop: Fusion, in the desktop's colours where its theme gives them (a
    // dark scheme stays dark) and in Fusion's own light palette elsewhere.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
        if (!platform::IsDarkPalette(QApplication::palette())) {
            QPalette palette = QApplication::palette();
            palette.setColor(QPalette::Highlight, QColor(0x2f, 0x7d, 0xb8));
            palette.setColor(QPalette::Link, QColor(0x1f, 0x6f, 0xb0));
            QApplication::setPalette(palette);
        }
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

bool Main(const std::function<QWidget*()>& createMainWindow) {
    InitVisualStyles();
    InstallStorageErrorBox();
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
        return false;
    }
    if (!takeDataFolder())
        return false;
    // The help pages beside the program answer F1 and the Help buttons.
    InstallHelpViewer();
    removeLeftoverCopies();
    if (!offerSafetyCopy())
        return false;
    CopyPristineFiles();
    if (!databaseUsable())
        return false;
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
    return true;
}
