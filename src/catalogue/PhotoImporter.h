#pragma once
// Photos taken in as new garments without the editor: each picture becomes a garment named after
// its file, with the photo column made as the garment editor makes it and the high-resolution copy
// beside it, both in one transaction. Used by the garment list (several files, a folder, files
// dropped, a pasted picture) and by the command line (--import-photos).
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;
class QWidget;

class PhotoImporter {
public:
    // Where new garments go: the category and location keys (0: none).
    PhotoImporter(int categoryKey = 0, int locationKey = 0);

    // The garment's name for a picture file: the file's name without its folder and last suffix.
    static QString GarmentName(const QString& file);
    // The files among paths to import: files as given, each folder replaced by the picture files
    // in it (by name, not its subfolders). Order is kept.
    static QStringList PictureFiles(const QStringList& paths);

    // Imports one picture file; returns the new garment's key. Throws AppError when the file is not
    // a readable picture or the garment cannot be stored (nothing is then added).
    int ImportFile(const QString& file) const;
    // Imports a picture that has no file (pasted) under the given name.
    int ImportPicture(const QImage& picture, const QString& name) const;

    struct Outcome {
        QList<int> keys;     // the garments added, in the order of the files
        QStringList refused; // one line per file refused: "<file>: <reason>"
        bool cancelled = false;
    };
    // Imports the files one after another. progress (when given) is called after each file with the
    // number done; returning false stops before the next file (what was imported stays).
    Outcome ImportFiles(const QStringList& files, const std::function<bool(int done)>& progress = {}) const;
    // The same with a progress dialog (Cancel stops) over the parent window.
    Outcome ImportFilesShowingProgress(const QStringList& files, QWidget* parent) const;

private:
    int categoryKey_;
    int locationKey_;
};

// The command line's --import-photos FILE...: prepares the data folder and the database as start-up
// does, imports every file as a garment, and writes one line on err for each file refused.
// Returns the exit status: 0 when every file was imported, 1 when some were refused (the others
// are imported), 2 when nothing could be imported at all (no file given, no usable data folder).
int ImportPhotosFromCommandLine(const QStringList& files, QTextStream& err);
