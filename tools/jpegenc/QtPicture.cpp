// jpegenc's reader of every other picture format, through Qt's image readers. Loaded on demand so
// that jpegenc starts without Qt when its input is a PGM or PPM file.
#include "QtPicture.h"

#include "jpeg/PictureSurface.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

#include <cstdio>

extern "C" jpeg::DrawingSurface* JpegencReadPicture(const char* path, int* width, int* height, char* error,
                                                    std::size_t errorSize) {
    static int argc = 1;
    static char name[] = "jpegenc";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        new QCoreApplication(argc, argv); // image plugins are found through the application
    QImageReader reader(QFile::decodeName(path));
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        std::snprintf(error, errorSize, "%s", reader.errorString().toLocal8Bit().constData());
        return nullptr;
    }
    *width = picture.width();
    *height = picture.height();
    return new jpeg::PictureSurface(picture);
}

extern "C" void JpegencFreePicture(jpeg::DrawingSurface* picture) {
    delete picture;
}
