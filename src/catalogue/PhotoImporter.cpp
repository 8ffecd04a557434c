/*
 * Takes pictures in as new garments. PictureFiles expands folders into their picture files in
 * natural name order; ImportFiles calls ImportFile on each and collects either the new key or a
 * refusal line. ImportFile decodes the upright photo once and builds both the photo column bytes
 * and the high-resolution copy from it before GarmentStore::Add stores them. The progress dialog
 * and the command line both end in ImportFiles; the command line first prepares the data folder
 * and the schema.
 */
#include "catalogue/PhotoImporter.h"

#include "platform/AppError.h"
#include "catalogue/GarmentStore.h"
#include "catalogue/PictureCopy.h"
#include "core/Module1.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"
#include "storage/Schema.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTextStream>
#include <exception>

namespace {

// Names in the order a person reads them: "photo 2" before "photo 10", letters without regard to case.
bool NaturalLess(const QString& a, const QString& b) {
    // i and j move apart because digit runs of different lengths are consumed whole.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype iEnd = i, jEnd = j;
            while (iEnd < a.size() && a.at(iEnd).isDigit())
                ++iEnd;
            while (jEnd < b.size() && b.at(jEnd).isDigit())
                ++jEnd;
            // Leading zeros are dropped so that "007" and "7" compare as equal numbers; then the
            // shorter run is the smaller number ("9" before "10"), and runs of equal length
            // compare digit by digit.
            const QString left = a.mid(i, iEnd - i).remove(QRegularExpression(QStringLiteral("^0+")));
            const QString right = b.mid(j, jEnd - j).remove(QRegularExpression(QStringLiteral("^0+")));
            if (left.size() != right.size())
                return left.size() < right.size();
            if (const int c = left.compare(right); c != 0)
                return c < 0;
            i = iEnd;
            j = jEnd;
            continue;
        }
        // Case folding makes "A" and "a" equal; other characters compare by code unit.
        const QChar x = a.at(i).toCaseFolded(), y = b.at(j).toCaseFolded();
        if (x != y)
            return x < y;
        ++i;
        ++j;
    }
    // When one name runs out, the one with fewer characters left is less: "photo" before "photo
    // 2". Equal remainders, as for "a01" and "a1", are less neither way, so the sort treats them
    // as equal.
    return a.size() - i < b.size() - j;
}

} // namespace

PhotoImporter::PhotoImporter(int categoryKey, int locationKey)
    : categoryKey_(categoryKey), locationKey_(locationKey) {}

QString PhotoImporter::GarmentName(const QString& file) {
    const QFileInfo info(file);
    const QString name = info.completeBaseName().trimmed();
    // A name such as ".jpg" has an empty complete base name, so the whole file name is used.
    return name.isEmpty() ? info.fileName().trimmed() : name;
}

QStringList PhotoImporter::PictureFiles(const QStringList& paths) {
    QStringList patterns;
    // The patterns follow the formats the installed image readers take, as "*.png"; IgnoreCase
    // below also matches "*.PNG".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // Anything not a folder is kept as given, even a missing file or one of another type;
        // ImportFile refuses it later and it appears among the refusals.
        if (!info.isDir()) {
            files << path;
            continue;
        }
        // Only readable files directly in the folder; NoSort because NaturalLess orders them next.
        QStringList inFolder =
            QDir(path).entryList(patterns, QDir::Files | QDir::Readable, QDir::NoSort | QDir::IgnoreCase);
        std::sort(inFolder.begin(), inFolder.end(), NaturalLess);
        for (const QString& name : inFolder)
            files << QDir(path).filePath(name);
    }
    return files;
}

int PhotoImporter::ImportFile(const QString& file) const {
    const QFileInfo info(file);
    if (!info.exists() || info.isDir())
        throw AppError(53, QStringLiteral("no such file"));
    // Decoded once: the same upright picture feeds both the photo column and the high-resolution
    // copy.
    const QImage upright = ReadUprightPhoto(file);
    if (upright.isNull())
        throw AppError(481, info.isReadable() ? QStringLiteral("not a picture that can be read")
                                              : QStringLiteral("the file cannot be read"));
    GarmentStore::NewGarment garment;
    garment.name = GarmentName(file);
    garment.categoryKey = categoryKey_;
    garment.locationKey = locationKey_;
    garment.photo = PartPhotoBytes(file, upright);
    garment.picture = MakeHighResolutionCopy(upright);
    return GarmentStore::Add(garment);
}

int PhotoImporter::ImportPicture(const QImage& picture, const QString& name) const {
    if (picture.isNull())
        throw AppError(481, QStringLiteral("There is no picture to import."));
    GarmentStore::NewGarment garment;
    garment.name = name;
    garment.categoryKey = categoryKey_;
    garment.locationKey = locationKey_;
    // With no file to keep, the photo column is always re-encoded.
    garment.photo = PartPhotoBytes(picture);
    garment.picture = MakeHighResolutionCopy(picture);
    return GarmentStore::Add(garment);
}

PhotoImporter::Outcome PhotoImporter::ImportFiles(const QStringList& files,
                                                  const std::function<bool(int)>& progress) const {
    Outcome outcome;
    for (int i = 0; i < files.size(); ++i) {
        // Each file is tried on its own; a refusal is recorded and the loop goes on to the next.
        try {
            outcome.keys << ImportFile(files.at(i));
        } catch (const std::exception& e) {
            // ErrorText gives the reason for any std::exception; native separators show the path
            // as the platform writes it.
            outcome.refused << QDir::toNativeSeparators(files.at(i)) + QStringLiteral(": ") + ErrorText(e);
        }
        // progress gets the number of files handled, refused ones included. A false after the last
        // file does not set cancelled, since nothing was left to skip; with 3 files, a false at
        // done = 2 sets cancelled and leaves the third untouched.
        if (progress && !progress(i + 1) && i + 1 < files.size()) {
            outcome.cancelled = true;
            break;
        }
    }
    return outcome;
}

PhotoImporter::Outcome PhotoImporter::ImportFilesShowingProgress(const QStringList& files, QWidget* parent) const {
    QProgressDialog dialog(QStringLiteral("Importing photos..."), QStringLiteral("Cancel"), 0,
                           static_cast<int>(files.size()), parent);
    dialog.setObjectName(QStringLiteral("importProgress"));
    dialog.setWindowTitle(QStringLiteral("New garments"));
    dialog.setWindowModality(Qt::WindowModal);
    // The dialog shows only once the import looks set to last longer than 400 ms.
    dialog.setMinimumDuration(400);
    // Neither auto close nor auto reset, so reaching the maximum neither hides nor resets the
    // dialog before ImportFiles returns.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(0);
    // The dialog and the list are captured by reference; both outlive the call.
    return ImportFiles(files, [&dialog, &files](int done) {
        dialog.setLabelText(QStringLiteral("Imported %1 of %2 photos").arg(done).arg(files.size()));
        dialog.setValue(done);
        // Keeps the window answering (Cancel among others) between two photos.
        QCoreApplication::processEvents();
        return !dialog.wasCanceled();
    });
}

int ImportPhotosFromCommandLine(const QStringList& files, QTextStream& err) {
    // No file at all is a usage error: status 2, with nothing done.
    if (files.isEmpty()) {
        err << "--import-photos: no file given\n";
        err.flush();
        return 2;
    }
    try {
        // A DataPath already set is kept; otherwise the default data folder is used.
        if (DataPath.isEmpty())
            DataPath = DataFolder();
        if (DataPath.isEmpty() || !QFileInfo(DataPath).isWritable())
            throw AppError(75, QStringLiteral("the data folder cannot be used: ") + DataPath);
        // The catalogue file is checked after CopyPristineFiles and before UpgradeSchema, as at
        // start-up.
        CopyPristineFiles();
        if (!QFileInfo::exists(DataPath + QStringLiteral("/closetry.mdb")))
            throw AppError(53, QStringLiteral("there is no catalogue in ") + DataPath);
        UpgradeSchema();
    } catch (const std::exception& e) {
        err << "--import-photos: " << ErrorText(e) << '\n';
        err.flush();
        return 2;
    }
    // A default importer: new garments get no category and no location. Folders among the
    // arguments are expanded.
    const PhotoImporter::Outcome outcome = PhotoImporter().ImportFiles(PhotoImporter::PictureFiles(files));
    for (const QString& line : outcome.refused)
        err << line << '\n';
    err.flush();
    // Once preparation succeeds the status is 1 when any file was refused and 0 otherwise, never
    // 2.
    return outcome.refused.isEmpty() ? 0 : 1;
}
