#pragma once
// The high-resolution pictures of garments (table ClothImage), one per garment at most.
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
    // Drops the garment's picture, if any.
    static void Remove(int garmentKey);
};
