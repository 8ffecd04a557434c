#pragma once
// The high-resolution pictures of garments (table ClothImage), one per garment at most, and the
// photo each cut-out was made from (table ClothImageOriginal), kept for "Restore original".
#include <QByteArray>

#include <optional>

struct GarmentImage {
    QByteArray bytes; // JPEG, or PNG with transparency when cutOut
    int width = 0;
    int height = 0;
    bool cutOut = false;
};

class GarmentImageStore {
public:
    // The garment's picture; nullopt when it has none (garments from before pictures were kept).
    static std::optional<GarmentImage> Load(int garmentKey);
    // Replaces the garment's picture (AppError when the database refuses).
    static void Save(int garmentKey, const GarmentImage& image);
    // Replaces the garment's picture and what is kept of its original, in one transaction: with an
    // original, the picture is a cut-out of it; without, any original kept before is dropped.
    static void Save(int garmentKey, const GarmentImage& image, const std::optional<GarmentImage>& original);
    // Drops the garment's picture and its kept original, if any.
    static void Remove(int garmentKey);
    // The photo the garment's cut-out was made from; nullopt when the picture is no cut-out.
    static std::optional<GarmentImage> LoadOriginal(int garmentKey);
};
