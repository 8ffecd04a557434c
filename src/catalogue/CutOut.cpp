#include "catalogue/CutOut.h"

#include "platform/AppError.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

constexpr int kIterations = 5;

// The picture's pixels as an 8-bit, 3-channel matrix (blue, green, red), a deep copy.
cv::Mat ToMat(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                       static_cast<size_t>(rgb.bytesPerLine()));
    return view.clone();
}

// Background along the border, probable foreground in the centre, probable background between.
cv::Mat SeedMask(const cv::Size& size) {
    cv::Mat mask(size, CV_8UC1, cv::Scalar(cv::GC_PR_BGD));
    const int band = std::max(2, std::min(size.width, size.height) / 30);
    mask.rowRange(0, band).setTo(cv::GC_BGD);
    mask.rowRange(size.height - band, size.height).setTo(cv::GC_BGD);
    mask.colRange(0, band).setTo(cv::GC_BGD);
    mask.colRange(size.width - band, size.width).setTo(cv::GC_BGD);
    const cv::Rect centre(size.width / 4, size.height / 5, size.width / 2, size.height * 3 / 5);
    mask(centre).setTo(cv::GC_PR_FGD);
    return mask;
}

} // namespace

QImage RemoveBackground(const QImage& photo) {
    if (photo.isNull() || photo.width() < 16 || photo.height() < 16)
        throw AppError(481, QStringLiteral("The photo is too small to find the garment in."));
    const QImage opaque = photo.convertToFormat(QImage::Format_RGB32);
    const QImage work = opaque.width() > CutOutWorkSide || opaque.height() > CutOutWorkSide
                            ? opaque.scaled(CutOutWorkSide, CutOutWorkSide, Qt::KeepAspectRatio,
                                            Qt::SmoothTransformation)
                            : opaque;
    const cv::Mat pixels = ToMat(work);
    cv::Mat mask = SeedMask(pixels.size());
    cv::Mat backgroundModel, foregroundModel;
    try {
        cv::grabCut(pixels, mask, cv::Rect(), backgroundModel, foregroundModel, kIterations,
                    cv::GC_INIT_WITH_MASK);
    } catch (const cv::Exception& e) {
        throw AppError(481, QStringLiteral("The background could not be removed: ") +
                                QString::fromStdString(e.what()));
    }

    // Foreground as 0 / 255, small specks and holes closed, then a soft edge.
    cv::Mat alpha = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
    cv::morphologyEx(alpha, alpha, cv::MORPH_OPEN, kernel);
    cv::morphologyEx(alpha, alpha, cv::MORPH_CLOSE, kernel);
    const double kept = cv::countNonZero(alpha) / static_cast<double>(alpha.total());
    if (kept < 0.01 || kept > 0.98)
        throw AppError(481, QStringLiteral("No garment could be told from the background of this photo."));
    cv::GaussianBlur(alpha, alpha, cv::Size(3, 3), 0);
    cv::Mat full;
    cv::resize(alpha, full, cv::Size(opaque.width(), opaque.height()), 0, 0, cv::INTER_LINEAR);

    QImage cut = opaque.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < cut.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(cut.scanLine(y));
        const uchar* a = full.ptr<uchar>(y);
        for (int x = 0; x < cut.width(); ++x)
            line[x] = (line[x] & 0x00FFFFFFu) | (static_cast<QRgb>(a[x]) << 24);
    }
    return cut;
}
