#pragma once
// Photo-like pictures made on the spot for the picture tests and benchmarks: a garment on a plain
// background, with texture, shading and sensor noise, and where the garment lies.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>

namespace synthetic {

struct GarmentPhoto {
    QImage photo; // RGB32
    QImage mask;  // Grayscale8: 255 where the garment is
};

// A T-shirt outline filling most of a width x height frame.
inline QPainterPath ShirtOutline(int width, int height) {
    const double w = width, h = height;
    QPainterPath path;
    path.moveTo(0.38 * w, 0.14 * h);
    path.quadTo(0.5 * w, 0.22 * h, 0.62 * w, 0.14 * h); // neckline
    path.lineTo(0.80 * w, 0.20 * h);
    path.lineTo(0.88 * w, 0.40 * h); // right sleeve
    path.lineTo(0.76 * w, 0.44 * h);
    path.lineTo(0.72 * w, 0.36 * h);
    path.lineTo(0.72 * w, 0.86 * h); // right side
    path.lineTo(0.28 * w, 0.86 * h); // hem
    path.lineTo(0.28 * w, 0.36 * h);
    path.lineTo(0.24 * w, 0.44 * h);
    path.lineTo(0.12 * w, 0.40 * h); // left sleeve
    path.lineTo(0.20 * w, 0.20 * h);
    path.closeSubpath();
    return path;
}

// A striped shirt on a light, slightly shaded wall. The same seed gives the same photo.
inline GarmentPhoto Garment(int width, int height, quint32 seed = 7) {
    GarmentPhoto result;
    result.photo = QImage(width, height, QImage::Format_RGB32);
    result.mask = QImage(width, height, QImage::Format_Grayscale8);
    result.mask.fill(0);
    const QPainterPath shirt = ShirtOutline(width, height);
    {
        QPainter painter(&result.photo);
        QLinearGradient wall(0, 0, 0, height);
        wall.setColorAt(0, QColor(238, 236, 230));
        wall.setColorAt(1, QColor(214, 212, 206));
        painter.fillRect(result.photo.rect(), wall);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(shirt);
        painter.fillRect(result.photo.rect(), QColor(36, 72, 150));
        const int stripe = std::max(4, height / 40);
        for (int y = 0; y < height; y += 2 * stripe)
            painter.fillRect(0, y, width, stripe / 2, QColor(200, 60, 50));
        QLinearGradient shade(0, 0, width, 0);
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 90));
        painter.fillRect(result.photo.rect(), shade);
    }
    {
        QPainter painter(&result.mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(shirt, Qt::white);
    }
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = static_cast<int>(random.bounded(13)) - 6;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                           std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    return result;
}

// Of the garment, the share whose alpha is at least half; of the rest, the share below half.
struct CutOutScore {
    double garmentKept = 0;
    double backgroundRemoved = 0;
};
inline CutOutScore Score(const QImage& cutOut, const QImage& mask) {
    const QImage alpha = cutOut.convertToFormat(QImage::Format_ARGB32);
    const QImage truth = mask.scaled(alpha.size());
    qint64 garment = 0, kept = 0, background = 0, removed = 0;
    for (int y = 0; y < alpha.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
        const uchar* m = truth.constScanLine(y);
        for (int x = 0; x < alpha.width(); ++x) {
            const bool opaque = qAlpha(a[x]) >= 128;
            if (m[x] >= 128) {
                ++garment;
                kept += opaque ? 1 : 0;
            } else {
                ++background;
                removed += opaque ? 0 : 1;
            }
        }
    }
    CutOutScore score;
    score.garmentKept = garment ? static_cast<double>(kept) / garment : 0;
    score.backgroundRemoved = background ? static_cast<double>(removed) / background : 0;
    return score;
}

} // namespace synthetic
