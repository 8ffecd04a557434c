/*
 * Builds a fresh data home and installation folder from two temporary directories. It points
 * XDG_DATA_HOME, the platform's installation folder and the globals DataPath, CaptionText and
 * SplashClosed at this test's state. On request it seeds both folders with the build's pristine
 * files. The destructor only clears the installation folder setting, and the temporary directories
 * go away with their members.
 */
#include "TestFolders.h"

#include "platform/AppGlobals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestFolders::TestFolders(bool withPristine) {
    qputenv("XDG_DATA_HOME", home_.path().toUtf8());
    platform::SetInstallFolder(install_.path());
    QDir().mkpath(dataPath());
    DataPath = dataPath();
    // Sets every caption entry to an empty string.
    CaptionText.fill(QString());
    SplashClosed = true;
    if (withPristine) {
        for (const char* name : {"closetry.mdb", "closetry.ini", "captions.ini"}) {
            const QString n = QString::fromLatin1(name);
            QFile::copy(pristineFolder() + QLatin1Char('/') + n, install_.path() + QLatin1Char('/') + n);
        }
        QFile::copy(pristineFolder() + QStringLiteral("/closetry.mdb"), databasePath());
        // Gives the owner read and write rights on the copied database, whatever rights the source
        // file had.
        QFile(databasePath()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TestFolders::~TestFolders() { platform::SetInstallFolder(QString()); }

QString TestFolders::dataPath() const {
    // The data folder is named after the installation folder (see DataFolder()).
    return home_.path() + QLatin1Char('/') + QFileInfo(install_.path()).fileName();
}
QString TestFolders::databasePath() const { return dataPath() + QStringLiteral("/closetry.mdb"); }
QString TestFolders::iniPath() const { return dataPath() + QStringLiteral("/closetry.ini"); }
QString TestFolders::captionsPath() const { return dataPath() + QStringLiteral("/captions.ini"); }

QString TestFolders::pristineFolder() { return qEnvironmentVariable("BZE_APP_DIR"); }
QString TestFolders::sourceFile(const QString& relative) {
    return qEnvironmentVariable("BZE_SOURCE_DIR") + QLatin1Char('/') + relative;
}
