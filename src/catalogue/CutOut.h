#pragma once
// Removing the background of a garment photo: OpenCV's GrabCut, seeded with the photo's border as
// background and its centre as probable foreground, run on a copy of at most CutOutWorkSide pixels
// (its time grows with the pixels and the outline gains little above it) for a few rounds within a
// time budget; the mask found there is scaled back to the photo and fitted to the photo's own edges
// with a guided filter, so the garment's outline is sharp and soft where the photo's is.
#include <QImage>

inline constexpr int CutOutWorkSide = 320;

// The photo with its background transparent (ARGB32, the photo's size). Throws AppError when no
// garment can be told from the background (nothing, or everything, would be kept).
QImage RemoveBackground(const QImage& photo);
