#include "catalogue/CutOut.h"

#include "platform/AppError.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>

namespace {

// GrabCut alternates colour models and a graph cut; the cut mostly settles within a few rounds, but
// on busy pictures one round can take long, so the rounds stop at a time budget as well.
constexpr int kMaxRounds = 5;
constexpr auto kRoundBudget = std::chrono::milliseconds(700);
// The share of the work picture's pixels whose label may still change when the cut counts as settled.
constexpr double kSettled = 0.002;
// The guided filter that fits the scaled-up mask to the photo's own edges: window radius (pixels of
// the photo, per 1000 pixels of its longer side) and regularisation (intensities 0 to 1).
constexpr double kEdgeRadiusPer1000 = 6.0;
constexpr double kEdgeEpsilon = 1e-3;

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

cv::Mat Foreground(const cv::Mat& mask) {
    return (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
}

// Runs GrabCut round by round on the seeded mask until it settles, the rounds run out or the time does.
void Segment(const cv::Mat& pixels, cv::Mat& mask) {
    cv::Mat backgroundModel, foregroundModel;
    const auto start = std::chrono::steady_clock::now();
    cv::Mat before = Foreground(mask);
    for (int round = 0; round < kMaxRounds; ++round) {
        cv::grabCut(pixels, mask, cv::Rect(), backgroundModel, foregroundModel, 1,
                    round == 0 ? cv::GC_INIT_WITH_MASK : cv::GC_EVAL);
        cv::Mat after = Foreground(mask);
        const double changed = cv::countNonZero(after != before) / static_cast<double>(mask.total());
        if (round > 0 && changed < kSettled)
            break;
        if (std::chrono::steady_clock::now() - start > kRoundBudget)
            break;
        before = after;
    }
}

// He, Sun and Tang's guided filter: the alpha (0..1) made to follow the edges of the grey guide (0..1).
cv::Mat FollowEdges(const cv::Mat& alpha, const cv::Mat& guide, int radius) {
    const cv::Size window(2 * radius + 1, 2 * radius + 1);
    const auto mean = [&window](const cv::Mat& m) {
        cv::Mat out;
        cv::boxFilter(m, out, CV_32F, window);
        return out;
    };
    const cv::Mat meanGuide = mean(guide);
    const cv::Mat meanAlpha = mean(alpha);
    const cv::Mat variance = mean(guide.mul(guide)) - meanGuide.mul(meanGuide);
    const cv::Mat covariance = mean(guide.mul(alpha)) - meanGuide.mul(meanAlpha);
    const cv::Mat a = covariance / (variance + kEdgeEpsilon);
    const cv::Mat b = meanAlpha - a.mul(meanGuide);
    return mean(a).mul(guide) + mean(b);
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
    try {
        Segment(pixels, mask);
    } catch (const cv::Exception& e) {
        throw AppError(481, QStringLiteral("The background could not be removed: ") +
                                QString::fromStdString(e.what()));
    }

    // Foreground as 0 / 255, small specks and holes closed.
    cv::Mat alpha = Foreground(mask);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
    cv::morphologyEx(alpha, alpha, cv::MORPH_OPEN, kernel);
    cv::morphologyEx(alpha, alpha, cv::MORPH_CLOSE, kernel);
    const double kept = cv::countNonZero(alpha) / static_cast<double>(alpha.total());
    if (kept < 0.01 || kept > 0.98)
        throw AppError(481, QStringLiteral("No garment could be told from the background of this photo."));
    // Scaled up to the photo, then fitted to the photo's edges, which the work picture had too few
    // pixels to follow.
    cv::Mat coarse;
    alpha.convertTo(coarse, CV_32F, 1.0 / 255);
    cv::Mat scaledUp;
    cv::resize(coarse, scaledUp, cv::Size(opaque.width(), opaque.height()), 0, 0, cv::INTER_LINEAR);
    cv::Mat grey;
    cv::cvtColor(ToMat(opaque), grey, cv::COLOR_RGB2GRAY);
    grey.convertTo(grey, CV_32F, 1.0 / 255);
    const int radius = std::max(2, static_cast<int>(std::max(opaque.width(), opaque.height()) *
                                                    kEdgeRadiusPer1000 / 1000.0));
    cv::Mat full;
    FollowEdges(scaledUp, grey, radius).convertTo(full, CV_8U, 255.0); // saturates to 0..255

    QImage cut = opaque.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < cut.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(cut.scanLine(y));
        const uchar* a = full.ptr<uchar>(y);
        for (int x = 0; x < cut.width(); ++x)
            line[x] = (line[x] & 0x00FFFFFFu) | (static_cast<QRgb>(a[x]) << 24);
    }
    return cut;
}
