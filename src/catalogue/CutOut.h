#pragma once
// Removing the background of a garment photo: OpenCV's GrabCut, seeded with the photo's border as
// background and its centre as probable foreground, run on a copy of at most CutOutWorkSide pixels
// (the time grows with the pixels, the outline hardly gains above it); the mask found there is
// smoothed and scaled back to the photo, so the garment's edge is soft rather than stepped.
#include <QImage>

inline constexpr int CutOutWorkSide = 400;

// The photo with its background transparent (ARGB32, the photo's size). Throws AppError when no
// garment can be told from the background (nothing, or everything, would be kept).
QImage RemoveBackground(const QImage& photo);
