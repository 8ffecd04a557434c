#pragma once
// A private data home and installation folder for one test case: sets XDG_DATA_HOME, the
// installation folder and DataPath, and restores nothing else. Create one per test case (init()).
#include <QString>
#include <QTemporaryDir>

class TestFolders {
public:
    // withPristine: copy the build's pristine files (closetry.mdb, closetry.ini, captions.ini)
    // into the installation folder, and the database into the data folder.
    explicit TestFolders(bool withPristine = true);
    ~TestFolders();

    QString dataHome() const { return home_.path(); }
    QString installFolder() const { return install_.path(); }
    QString dataPath() const;          // the data folder the program uses
    QString databasePath() const;      // dataPath() + "/closetry.mdb"
    QString iniPath() const;           // dataPath() + "/closetry.ini"
    QString captionsPath() const;      // dataPath() + "/captions.ini"

    // The build's installation folder with the pristine files (BZE_APP_DIR).
    static QString pristineFolder();
    // A file of the source tree (BZE_SOURCE_DIR + "/" + relative).
    static QString sourceFile(const QString& relative);

private:
    QTemporaryDir home_;
    QTemporaryDir install_;
};
