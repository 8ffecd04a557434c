// jpegenc's reader of every other picture format, through Qt's image readers. Loaded on demand so
// that jpegenc starts without Qt when its input is a PGM or PPM file.
#include "QtPicture.h"

#include "jpeg/PictureSurface.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

extern "C" jpeg::DrawingSurface* JpegencReadPicture(const char* path, int* width, int* height, std::string* error) {
    static int argc = 1;
    static char name[] = "jpegenc";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        new QCoreApplication(argc, argv); // image plugins are found through the application
    QImageReader reader(QFile::decodeName(path));
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        *error = reader.errorString().toStdString();
        return nullptr;
    }
    *width = picture.width();
    *height = picture.height();
    return new jpeg::PictureSurface(picture);
}
