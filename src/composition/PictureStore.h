#pragma once
// The garments' pictures as the canvas and the preview read them: for a whole set in one go, the
// stored pictures (Cloth.Photo) and which garments have a high-resolution copy (table ClothImage),
// without touching the copies themselves (only the length of each, kept in its record's header);
// a copy is read when it is decoded. Every routine throws AppError when the database refuses.
#include "catalogue/GarmentImageStore.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

struct SetPictures {
    QHash<int, QByteArray> stored;  // the stored picture of each garment that has one
    QHash<int, qint64> copyLengths; // the length in bytes of the copy of each garment that has one
};

class PictureStore {
public:
    // The pictures of the garments of the set, by garment key.
    static SetPictures OfSet(int setKey);
    // The length of the garment's copy; 0 when it has none.
    static qint64 CopyLength(int garmentKey);
    // The garment's copy; its size is that of the picture the bytes hold (0 when they hold none).
    static std::optional<GarmentImage> ReadCopy(int garmentKey);
};
