#include "controls/ImageControl.h"

#include "platform/Twips.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

namespace {
int toPixelsX(double twips) {
    return int(std::lround(twips / platform::TwipsPerPixelX()));
}
int toPixelsY(double twips) {
    return int(std::lround(twips / platform::TwipsPerPixelY()));
}
} // namespace

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {}

void ImageControl::SetLeft(double twips) {
    Move(twips, top_, width_, height_);
}
void ImageControl::SetTop(double twips) {
    Move(left_, twips, width_, height_);
}
void ImageControl::SetWidth(double twips) {
    Move(left_, top_, twips, height_);
}
void ImageControl::SetHeight(double twips) {
    Move(left_, top_, width_, twips);
}

void ImageControl::Move(double left, double top, double width, double height) {
    left_ = left;
    top_ = top;
    width_ = std::max(0.0, width);
    height_ = std::max(0.0, height);
    applyGeometry();
}

void ImageControl::applyGeometry() {
    const int x = toPixelsX(left_);
    const int y = toPixelsY(top_);
    setGeometry(x, y, toPixelsX(left_ + width_) - x, toPixelsY(top_ + height_) - y);
}

void ImageControl::SetStretch(bool on) {
    stretch_ = on;
    if (!on)
        sizeToPicture();
    scaled_ = QPixmap();
    update();
}

void ImageControl::sizeToPicture() {
    if (HasPicture())
        Move(left_, top_, NaturalWidth(), NaturalHeight());
}

void ImageControl::SetPicture(const QImage& picture) {
    picture_ = picture;
    if (!picture_.isNull()) {
        // A format the painter draws without converting on every paint.
        picture_.convertTo(picture_.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                      : QImage::Format_RGB32);
    }
    scaled_ = QPixmap();
    if (!stretch_)
        sizeToPicture();
    update();
}

bool ImageControl::LoadPicture(const QString& filePath) {
    const QImage image = ReadPicture(filePath);
    if (image.isNull())
        return false;
    SetPicture(image);
    return true;
}

double ImageControl::NaturalWidth() const {
    return picture_.width() * platform::TwipsPerPixelX();
}
double ImageControl::NaturalHeight() const {
    return picture_.height() * platform::TwipsPerPixelY();
}

namespace {

// True unless the bytes are a JPEG file that ends before its end-of-image marker: a header-only or
// truncated file, which a decoder fills with grey instead of failing.
bool JpegComplete(const QByteArray& data) {
    const auto byte = [&data](qsizetype i) { return static_cast<unsigned char>(data[i]); };
    if (data.size() < 2 || byte(0) != 0xFF || byte(1) != 0xD8)
        return true; // not a JPEG file
    qsizetype at = 2;
    while (at + 1 < data.size()) {
        if (byte(at) != 0xFF)
            return false;
        const unsigned char marker = byte(at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 3 >= data.size())
            return false;
        const qsizetype length = (qsizetype(byte(at + 2)) << 8) | byte(at + 3);
        if (length < 2)
            return false;
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data runs to the next marker that is neither a stuffed zero nor a restart.
        while (at + 1 < data.size() &&
               !(byte(at) == 0xFF && byte(at + 1) != 0x00 && !(byte(at + 1) >= 0xD0 && byte(at + 1) <= 0xD7)))
            ++at;
    }
    return false;
}

// True when a JPEG file holds an Exif segment (APP1 starting "Exif") before its image data.
bool JpegHasExif(const QByteArray& data) {
    const auto byte = [&data](qsizetype i) { return static_cast<unsigned char>(data[i]); };
    qsizetype at = 2;
    while (at + 3 < data.size() && byte(at) == 0xFF) {
        const unsigned char marker = byte(at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return false;
        const qsizetype length = (qsizetype(byte(at + 2)) << 8) | byte(at + 3);
        if (marker == 0xE1 && length >= 8 && data.mid(at + 4, 6) == QByteArray("Exif\0\0", 6))
            return true;
        at += 2 + length;
    }
    // A file whose segments cannot be followed is left to the reader to judge.
    return true;
}

} // namespace

QImage ImageControl::ReadPicture(const QString& filePath, int maxSide) {
    if (filePath.isEmpty())
        return {};
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ReadPictureData(file.readAll(), maxSide);
}

namespace {

// A reader over the bytes of a picture file. The format is told by content, since the photo files
// the program writes itself have no picture suffix: JPEG and PNG by their first bytes (asking every
// image plugin would take far longer than reading the header), anything else by the plugins. A
// photo is turned upright by its orientation.
class BytesReader {
public:
    explicit BytesReader(const QByteArray& data) {
        buffer_.setData(data);
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
        if (data.startsWith("\xFF\xD8\xFF"))
            reader_.setFormat("jpeg");
        else if (data.startsWith("\x89PNG\r\n\x1A\n"))
            reader_.setFormat("png");
        else
            reader_.setDecideFormatFromContent(true);
        // Only a JPEG with Exif data can say it lies on its side: the photos the program encodes
        // itself have none, and looking for the orientation costs a fifth of decoding them.
        reader_.setAutoTransform(!data.startsWith("\xFF\xD8\xFF") || JpegHasExif(data));
    }
    QImageReader& reader() { return reader_; }

private:
    QBuffer buffer_;
    QImageReader reader_;
};

// The size a picture is held at: its upright size, fitted into the square of MaxPicturePixels
// when larger.
QSize HeldSize(QImageReader& reader) {
    QSize size = reader.size();
    if (!size.isValid())
        return {};
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    const int most = ImageControl::MaxPicturePixels;
    if (size.width() > most || size.height() > most)
        size = size.scaled(most, most, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return size;
}

} // namespace

QImage ImageControl::DecodePicture(const QByteArray& data) {
    return ReadPictureData(data, MaxPicturePixels);
}

QImage ImageControl::ReadPictureData(const QByteArray& data, int maxSide) {
    return ReadPictureData(data, [maxSide](const QSize&) { return maxSide; });
}

QImage ImageControl::ReadPictureData(const QByteArray& data, const std::function<int(const QSize&)>& maxSideFor) {
    if (data.isEmpty() || !JpegComplete(data))
        return {};
    BytesReader bytes(data);
    QImageReader& reader = bytes.reader();
    const QSize size = reader.size();
    int maxSide = std::max(maxSideFor(HeldSize(reader)), 1);
    QSize target;
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) {
        target = size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        // A JPEG decodes fastest at 1/2, 1/4 or 1/8 of its size; the rest of the way is a smooth
        // scale below. The reader takes such a size exactly when told that speed comes first.
        int denominator = 1;
        while (denominator < 8 && size.width() / (denominator * 2) >= target.width() &&
               size.height() / (denominator * 2) >= target.height())
            denominator *= 2;
        if (denominator > 1 && reader.format() == "jpeg") {
            reader.setQuality(49);
            reader.setScaledSize(QSize(size.width() / denominator, size.height() / denominator));
        } else {
            reader.setScaledSize(target);
        }
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {};
    if (image.width() > maxSide || image.height() > maxSide) {
        image = image.scaled(image.size().scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QSize ImageControl::PictureSize(const QByteArray& data) {
    if (data.isEmpty() || !JpegComplete(data))
        return {};
    BytesReader bytes(data);
    if (!bytes.reader().canRead())
        return {};
    return HeldSize(bytes.reader());
}

void ImageControl::paintEvent(QPaintEvent*) {
    if (picture_.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    if (!stretch_) {
        painter.drawImage(0, 0, picture_);
        return;
    }
    if (scaled_.size() != size()) {
        scaled_ =
            QPixmap::fromImage(picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    painter.drawPixmap(0, 0, scaled_);
}

void ImageControl::resizeEvent(QResizeEvent* event) {
    if (event->size() != event->oldSize())
        scaled_ = QPixmap();
    QWidget::resizeEvent(event);
}
