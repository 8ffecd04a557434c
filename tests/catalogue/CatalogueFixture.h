#pragma once
// Test data for the garment catalogue: picture files of exact sizes, and garments, lookup entries,
// sets and wear dates written straight into the test's database.
#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

class ScriptedDialogs;
class TestFolders;

// The base of the catalogue's test classes: every test case gets fresh data and installation
// folders (with the pristine database) and scripted dialogs.
class CatalogueTestCase : public QObject {
    Q_OBJECT
public:
    CatalogueTestCase();
    ~CatalogueTestCase() override;

protected:
    std::unique_ptr<TestFolders> folders_;
    std::unique_ptr<ScriptedDialogs> dialogs_;

protected slots:
    void init();
    void cleanup();
};

namespace fixture {

// A picture: left half red, right half blue, top-left pixel green, so position and proportions show.
QImage TestPicture(int width, int height);
// The picture as a JPEG file's bytes.
QByteArray JpegBytes(int width, int height, int quality = 90);
// A JPEG made exactly `size` bytes long with comment segments (it still decodes to the same picture).
QByteArray JpegOfSize(int width, int height, qint64 size);
// Any picture format Qt writes ("PNG", "BMP", "GIF", ...).
QByteArray PictureBytes(int width, int height, const char* format);
// A 1 x 1 red GIF (Qt reads GIF but does not write it).
QByteArray TinyGif();
// A valid baseline greyscale JPEG header and scan for a huge uniform picture (a few bytes per
// 8 x 8 block, so 30000 x 30000 pixels make a file of a few megabytes).
QByteArray HugeUniformJpeg(int width, int height);

// Writes bytes to a file (created or replaced); returns the path.
QString WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

// Straight SQL on the test's database (DataPath), bypassing the windows.
void Execute(const QString& sql, const QVariantList& values = {});
QVariant Scalar(const QString& sql);
int Count(const QString& sql);
int AddLookup(const QString& table, const QString& name);
int AddGarment(const QString& name, int categoryKey = 0, int locationKey = 0, const QByteArray& photo = {});
int AddSet(const QString& name, const QList<int>& garments, const QList<QDate>& wearDates = {});
QByteArray StoredPhoto(int garmentKey);

} // namespace fixture
