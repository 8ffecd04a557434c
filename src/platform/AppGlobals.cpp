/*
 * Defines the program-wide values and answers for the program's folders, title and version; the
 * install folder is the executable's folder unless an override was set.
 */
#include "platform/AppGlobals.h"

#include <QCoreApplication>
#include <QDir>

QString DataPath;
std::array<QString, 41> CaptionText;
bool SplashClosed = false;

namespace platform {
namespace {
QString& installOverride() {
    static QString folder;
    return folder;
}
} // namespace

QString AppTitle() { return QStringLiteral("Brisken Zuzaror Ezezezeru"); }

QString InstallFolder() {
    if (!installOverride().isEmpty())
        return installOverride();
    return QCoreApplication::applicationDirPath();
}

void SetInstallFolder(const QString& folder) { installOverride() = folder; }

QString XdgDataHome() {
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored, so a value such as "data" falls back to
    // .local/share in the home folder.
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString VersionText() {
    return QStringLiteral("%1.%2.%3").arg(BZE_VERSION_MAJOR).arg(BZE_VERSION_MINOR).arg(BZE_VERSION_PATCH);
}

} // namespace platform

QString ReadRegistryValue(const QString& path) {
    static const QString appData =
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\AppData");
    // Only the application-data path, matched without regard to case, gets an answer; every other
    // path gives a null string.
    if (path.compare(appData, Qt::CaseInsensitive) == 0)
        return platform::XdgDataHome();
    return QString();
}
